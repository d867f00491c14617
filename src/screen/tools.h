#pragma once

#include "document/document.h"
#include "project/pixel.h"

#include <QCursor>
#include <QList>
#include <QPoint>
#include <QSize>
#include <memory>

class QAction;
class QMenu;
class QScrollBar;
class TLogSink;
class TProject;

// What a tool may use of the virtual screen panel it works on.
class TToolHost {
public:
    virtual ~TToolHost() = default;
    virtual TProject& CurrentProject() = 0;
    // Where every change to the project becomes an undoable step.
    virtual TDocument& Document() = 0;
    // The size of the virtual screen, in bitmap coordinates.
    virtual QSize ScreenSize() const = 0;
    // Screen pixels per bitmap pixel: the zoom.
    virtual qreal Scale() const = 0;
    virtual QScrollBar* HorizontalBar() = 0;
    virtual QScrollBar* VerticalBar() = 0;
    virtual void SetControlCursor(const QCursor& cursor) = 0;
    // A bitmap point on the desktop.
    virtual QPoint ControlToGlobal(QPoint point) const = 0;
    virtual TLogSink& Log() = 0;
};

// The tool cursors, drawn in code: 1 the arrow, 2 the paint bucket, 3 the
// bucket with a prohibition sign. The bucket can carry a colour swatch.
QCursor ToolCursor(int number, const TColor* swatch = nullptr);

// One way of working with the mouse on the virtual screen: its handlers,
// cursor, hint and pop-up menu. The panel keeps one tool per mode.
class TBaseTool {
public:
    TBaseTool(TToolHost& host, int cursorNumber, const QList<QAction*>& menuActions);
    virtual ~TBaseTool();

    int CursorNumber() const { return FCursorNumber; }
    QCursor Cursor() const { return FCursor; }
    const QString& Hint() const { return FHint; }
    QMenu* PopupMenu() const { return FPopupMenu.get(); }

    // A tool without a press handler leaves the panel's last press position alone.
    virtual bool HasMouseDown() const { return false; }
    // A tool that answers the right button itself gets no pop-up menu on the
    // drawing area: the menu would open after its own dialog and eat the next click.
    virtual bool TakesRightButton() const { return false; }
    virtual void MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, qint32, qint32) {}
    virtual void MouseMove(Qt::KeyboardModifiers, qint32, qint32) {}
    virtual void MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, qint32, qint32) {}
    // A key pressed on the drawing control; false leaves it to the scroll box.
    virtual bool KeyDown(int /*key*/, Qt::KeyboardModifiers /*shift*/) { return false; }

protected:
    TToolHost& FHost;
    QCursor FCursor;
    QString FHint;

private:
    int FCursorNumber;
    std::unique_ptr<QMenu> FPopupMenu;
};

// Template design: select by click or rubber band, move with snapping; the
// arrow keys move the selection too.
class TToolSel : public TBaseTool {
public:
    // Idle: no left press. Pressed: a left press that may still become a move
    // (the selection goes along) or a rubber band (nothing selected to move).
    enum class TState { Idle, Pressed, Moving, Banding };

    TToolSel(TToolHost& host, const QList<QAction*>& menuActions);

    bool HasMouseDown() const override { return true; }
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, qint32 x, qint32 y) override;
    void MouseMove(Qt::KeyboardModifiers shift, qint32 x, qint32 y) override;
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, qint32 x, qint32 y) override;
    // Arrow keys move the selection one grid step, or one pixel with Shift
    // or without snapping; each key is a step of its own.
    bool KeyDown(int key, Qt::KeyboardModifiers shift) override;

    qint32 DownX() const { return FDownX; }
    qint32 DownY() const { return FDownY; }
    TState State() const { return FState; }
    bool Tracking() const { return FState != TState::Idle; }
    bool Dragged() const { return FState == TState::Banding; }

    bool FitsPanel(qint32 l, qint32 t, qint32 r, qint32 b) const;
    void ScrollIntoView(qint32 l, qint32 t, qint32 r, qint32 b);

private:
    qint32 FDownX = 0;
    qint32 FDownY = 0;
    TState FState = TState::Idle;
    // The document's number for this press: the snap of the press and the
    // moves of the drag that follows are one step.
    int FDrag = 0;
};

// The fill dialog's values as the fill tool needs them.
struct TFillValues {
    TColor Color = 0;
    qint8 Fade = 0;
    quint8 Bright = 255;
};

// Asks the user for fill values in a dialog centred on a screen point;
// false when cancelled.
class TFillPrompt {
public:
    virtual ~TFillPrompt() = default;
    virtual bool Ask(QPoint centre, TFillValues& values) = 0;
    // The dialog's current values: where a new fill tool starts.
    virtual TFillValues Current() const = 0;
    // Values the tool took otherwise (the eyedropper) become the dialog's,
    // so that the next fill tool starts from them.
    virtual void Keep(const TFillValues& values) = 0;
};

// Animation design: paints pixels; a right click chooses the colour.
class TToolFill : public TBaseTool {
public:
    TToolFill(TToolHost& host, const QList<QAction*>& menuActions, TFillPrompt& prompt);

    bool HasMouseDown() const override { return true; }
    bool TakesRightButton() const override { return true; }
    // A left press starts a stroke that paints every pixel the pointer
    // crosses until the release: one undo step. Alt+click takes the pixel's
    // colour, fade and brightness instead (the eyedropper).
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, qint32 x, qint32 y) override;
    void MouseMove(Qt::KeyboardModifiers shift, qint32 x, qint32 y) override;
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, qint32 x, qint32 y) override;

    const TFillValues& Values() const { return FValues; }
    void UpdateCursor();

private:
    void PaintAt(qint32 x, qint32 y);

    TFillPrompt& FPrompt;
    TFillValues FValues;
    bool FStroke = false;
    QPoint FLast;
    TColorRecord FPainted;
};

// Show animation: no mouse work, only the preview commands.
class TToolAnim : public TBaseTool {
public:
    TToolAnim(TToolHost& host, const QList<QAction*>& menuActions);
};
