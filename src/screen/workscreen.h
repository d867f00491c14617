#pragma once

#include "ui/panel.h"
#include "project/frame.h"
#include "project/owninglist.h"
#include "project/project.h"
#include "screenpick.h"
#include "tools.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPoint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMenu;
class QPainter;
class QScrollArea;
class QTabBar;
class QTimer;
class QToolBar;
class QWidget;
class TActions;
class TDocument;
class TDrawingControl;
class TInfoLine;
class TPixel;
class TProject;

// The virtual screen: holds the current project, shows its picture in three
// modes with one mouse tool each, and plays the animation preview.
class TWorkScreen : public TPanel, private TToolHost {
    Q_OBJECT
    // Kept in the settings.
    Q_PROPERTY(int Zoom READ Zoom WRITE SetZoom)
public:
    enum TToolKind { tkNone, tkSelection, tkFill, tkPreview };

    // Shows the document's project, whichever it is, and follows its changes.
    TWorkScreen(TPanelHost* main, TDocument& document, TLogSink& log);
    ~TWorkScreen() override;

    TProject* Project() const;

    // The main window's commands for the tool bar, the tools' pop-up menus
    // and the pop-up menu of an empty screen; the fill tool's dialog.
    void SetActions(const TActions* actions, TFillPrompt* fillPrompt);

    QTabBar* Tabs() const { return FTabs; }
    QWidget* PB() const;
    QScrollArea* ASB() const { return FASB; }
    QToolBar* ToolBar() const { return FToolBar; }
    TBaseTool* Tool() const { return FTool.get(); }
    QMenu* CurrentPopupMenu() const;
    qint32 LastDownX() const { return FLastDownX; }
    qint32 LastDownY() const { return FLastDownY; }

    void SelectTool(TToolKind kind);
    // Until cleared (null), the pick takes the drawing control's mouse and
    // keys and draws over the picture; the one before it is dropped.
    void SetPick(TScreenPick* pick);
    TScreenPick* Pick() const { return FPick; }
    void ShowToolActions(bool visible);
    void TabsChange(int index);

    // Plays the frames in a loop, the first time round from the given one.
    void StartAnimation(int fromFrame = 0);
    void StopAnimation();
    bool AnimationRunning() const;
    // The frame the preview shows next.
    int FrameIndex() const { return FFrameIndex; }
    // Plays frames that are not in the animation (an effect's dialog shows
    // what OK would write) in a loop, looking as "Show animation" shows
    // them. Called again, it plays the new frames. EndTrial gives the
    // template its colours and the project its mode back.
    void StartTrial(std::vector<TFrame> frames);
    void EndTrial();
    bool TrialRunning() const { return FTrialBefore.has_value(); }
    const std::vector<TFrame>& TrialFrames() const { return FTrialFrames; }
    // One step of the trial; its timer calls it.
    void TrialTimerTimer();
    // One preview step; the timer calls it.
    void AnimationTimerTimer();
    // The frame list panel's list, disabled while the preview plays.
    void SetFrameListWidget(QWidget* frameList) { FFrameList = frameList; }
    // The info line's parts the screen writes: the pointer position with the
    // selection, the zoom, and the preview's frame.
    void SetInfoLine(TInfoLine* line);

    // The zoom in percent: screen pixels per 100 bitmap pixels.
    static constexpr int MinZoom = 25;
    static constexpr int MaxZoom = 800;
    int Zoom() const { return FZoom; }
    void SetZoom(int percent) { SetZoomAt(percent, std::nullopt); }
    // Keeps the bitmap point under the anchor (a point of the scroll box's
    // viewport; its centre when none) where it is.
    void SetZoomAt(int percent, std::optional<QPoint> anchor);
    // One step along 25, 33, 50, 67, 100, 150, 200, 300, 400, 600, 800.
    void ZoomIn(std::optional<QPoint> anchor = std::nullopt);
    void ZoomOut(std::optional<QPoint> anchor = std::nullopt);
    // The largest zoom that shows the whole screen in the panel.
    void ZoomToFit();
    // A point of the drawing control in bitmap coordinates, and back.
    QPoint ToBitmap(QPointF control) const;
    QPoint ToControl(QPoint bitmap) const;

    void Repaint();
    // Paints the given pixels' colours now (a debugging state).
    void ShowPixels(const TOwningList<TPixel>& pixels);
    // Takes the pixels' colours now and paints them with the screen's next
    // refresh, at most RefreshPeriodMs apart: a script at the top speed shows
    // far more states than a display can.
    void ShowPixelsAtRefresh(const TOwningList<TPixel>& pixels);
    // Paints a state still waiting for its refresh now.
    void FinishPendingShow();
    static constexpr int RefreshPeriodMs = 16;
    void BitmapResized(int width, int height);

    // Mouse events of the drawing control, in bitmap coordinates.
    void PBMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, qint32 x, qint32 y);
    void PBMouseMove(Qt::KeyboardModifiers shift, qint32 x, qint32 y);
    void PBMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, qint32 x, qint32 y);
    // Arrow keys move the selection in template design, one step each; false
    // for a key the screen leaves to the scroll box.
    bool PBKeyDown(int key, Qt::KeyboardModifiers shift);
    // The picture of the exposed part of the drawing control.
    void PBPaint(QPainter& painter, const QRect& exposed, bool pictureReady);

signals:
    // The preview shows this frame now; -1 when it stops.
    void PreviewFrameShown(int index);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A project is going: the preview, the tools and the picture let go of it.
    void ProjectGoing();
    // A new project (or none) is shown in template design.
    void ProjectCame();

    // TToolHost
    TProject& CurrentProject() override { return *Project(); }
    TDocument& Document() override { return FDocument; }
    QSize ScreenSize() const override;
    qreal Scale() const override { return FZoom / 100.0; }
    QScrollBar* HorizontalBar() override;
    QScrollBar* VerticalBar() override;
    void RepaintPanel() override { Repaint(); }
    void SetControlCursor(const QCursor& cursor) override;
    QPoint ControlToGlobal(QPoint point) const override;
    TLogSink& Log() override { return FLog; }

    QList<QAction*> MenuActions(const QList<const char*>& names) const;
    // The drawing control takes the bitmap's size at the zoom.
    void SizeControl();
    void ShowInfo();
    void ShowZoomInfo();

    TDocument& FDocument;
    TLogSink& FLog;
    std::unique_ptr<TBaseTool> FTool;
    TScreenPick* FPick = nullptr;
    const TActions* FActions = nullptr;
    TFillPrompt* FFillPrompt = nullptr;
    QTabBar* FTabs;
    QScrollArea* FASB;
    TDrawingControl* FPB;
    QToolBar* FToolBar;
    QMenu* FNoFilePopup;
    QTimer* FAnimationTimer;
    QTimer* FRefreshTimer;
    QTimer* FTrialTimer;
    // What the trial borrowed: the template's colours as a frame, and the mode.
    struct TTrialBefore {
        TFrame Colours;
        TProjectMode Mode;
    };
    std::optional<TTrialBefore> FTrialBefore;
    std::vector<TFrame> FTrialFrames;
    size_t FTrialIndex = 0;
    QElapsedTimer FLastShown;
    bool FShowPending = false;
    QWidget* FFrameList = nullptr;
    TInfoLine* FInfoLine = nullptr;
    int FFrameIndex = 0;
    // Since the preview started; the info line tells it at most every
    // InfoPeriodMs, however short the frames.
    QElapsedTimer FPreviewClock;
    qint64 FPreviewInfoAt = 0;
    static constexpr qint64 InfoPeriodMs = 40;
    qint32 FLastDownX = 0;
    qint32 FLastDownY = 0;
    int FZoom = 100;
    // The view's picture, reused while the exposed size stays.
    QImage FViewImage;
    // Where the pointer was last, in bitmap coordinates.
    QPoint FMouse;
};
