#pragma once

#include "ui/panel.h"
#include "project/frame.h"
#include "project/owninglist.h"
#include "project/project.h"
#include "debugdisplay.h"
#include "previewplayer.h"
#include "screenpick.h"
#include "tools.h"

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
class QToolBar;
class QWidget;
class TActions;
class TDocument;
class TDrawingControl;
class TInfoLine;
class TPixel;
class TProject;

// Told of every picture the virtual screen shows, whatever decided it: the
// template's colours while designing, a painted or previewed frame, a state
// of the debugger or of a show run. The shown colours are in the project's
// template pixels when it is told.
class TPictureObserver {
public:
    virtual ~TPictureObserver() = default;
    virtual void PictureShown(const TProject& project) = 0;
};

// The virtual screen: holds the current project and shows its picture in
// three modes with one mouse tool each. Its preview player plays frames on
// it, and its debug display shows the script debugger's states.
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

    TPreviewPlayer& Player() const { return *FPlayer; }
    TDebugDisplay& DebugDisplay() const { return *FDebugDisplay; }
    // The player's commands, as the program's commands and tests use them.
    void StartAnimation(int fromFrame = 0) { FPlayer->StartAnimation(fromFrame); }
    void StopAnimation() { FPlayer->StopAnimation(); }
    bool AnimationRunning() const { return FPlayer->AnimationRunning(); }
    int FrameIndex() const { return FPlayer->FrameIndex(); }
    void StartTrial(std::vector<TFrame> frames) { FPlayer->StartTrial(std::move(frames)); }
    void EndTrial() { FPlayer->EndTrial(); }
    bool TrialRunning() const { return FPlayer->TrialRunning(); }
    const std::vector<TFrame>& TrialFrames() const { return FPlayer->TrialFrames(); }
    void TrialTimerTimer() { FPlayer->TrialTimerTimer(); }
    void AnimationTimerTimer() { FPlayer->AnimationTimerTimer(); }
    // The frame list panel's list, disabled while the preview plays.
    void SetFrameListWidget(QWidget* frameList) { FFrameList = frameList; }
    // The info line's parts the screen writes: the pointer position with the
    // selection, the zoom, and the preview's frame.
    void SetInfoLine(TInfoLine* line);
    // Until cleared (null), the observer hears of every picture painted.
    void SetPictureObserver(TPictureObserver* observer);
    TPictureObserver* PictureObserver() const { return FPictureObserver; }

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
    // Repaints what the change the document announces can have changed:
    // around the lamps it moved, or everything.
    void RepaintChange();
    // The debug display's commands, as the script panel's host uses them.
    void ShowPixels(const TOwningList<TPixel>& pixels) { FDebugDisplay->ShowPixels(pixels); }
    void ShowPixelsAtRefresh(const TOwningList<TPixel>& pixels) { FDebugDisplay->ShowPixelsAtRefresh(pixels); }
    void FinishPendingShow() { FDebugDisplay->FinishPendingShow(); }
    static constexpr int RefreshPeriodMs = TDebugDisplay::RefreshPeriodMs;

    // Mouse events of the drawing control, in bitmap coordinates.
    void PBMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, qint32 x, qint32 y);
    void PBMouseMove(Qt::KeyboardModifiers shift, qint32 x, qint32 y);
    void PBMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, qint32 x, qint32 y);
    // A key for the mode's tool (the selection tool's arrow keys); false for
    // a key the screen leaves to the scroll box.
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
    // The one place where the screen hears of the document's changes.
    void FollowDocument();
    // Takes the document's zoom, keeping the point under the pending anchor.
    void ApplyZoom();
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
    void SetControlCursor(const QCursor& cursor) override;
    QPoint ControlToGlobal(QPoint point) const override;
    TLogSink& Log() override { return FLog; }

    QList<QAction*> MenuActions(const QList<const char*>& names) const;
    // The drawing control takes the bitmap's size at the zoom.
    void SizeControl();
    // The part of the drawing control that items centred within centres
    // (bitmap points) can have drawn on.
    QRect AroundCentres(const TRect& centres) const;
    void ShowInfo();
    void ShowZoomInfo();
    // The venue picture under the lamps in template design, at its opacity.
    void DrawVenue(QImage& target, const TView* view);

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
    TPreviewPlayer* FPlayer;
    TDebugDisplay* FDebugDisplay;
    QWidget* FFrameList = nullptr;
    TInfoLine* FInfoLine = nullptr;
    TPictureObserver* FPictureObserver = nullptr;
    qint32 FLastDownX = 0;
    qint32 FLastDownY = 0;
    int FZoom = 100;
    std::optional<QPoint> FZoomAnchor;
    // The view's picture, reused while the exposed size stays.
    QImage FViewImage;
    // The venue picture scaled for the zoom, and which picture it was made
    // from: scaling a photograph on every paint would slow a drag down.
    QImage FVenueScaled;
    qint64 FVenueKey = 0;
    // Where the pointer was last, in bitmap coordinates.
    QPoint FMouse;
    // The selection's rectangle when the picture was last painted: its
    // frame is there on the screen until it is painted over.
    TRect FShownFrame;
};
