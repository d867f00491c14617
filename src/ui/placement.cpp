/*
 * Positions windows on the screen by their frames, in global coordinates. PlaceBeside picks a spot
 * next to another widget and passes it through PullOntoScreen, which has the last word and may
 * push the window back over its neighbour.
 */
#include "placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void PullOntoScreen(QWidget& window, QPoint anchor)
{
    const QScreen* screen = QGuiApplication::screenAt(anchor);
    if (!screen)
        screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    QRect frame = window.frameGeometry();
    if (frame.right() > area.right())
        frame.moveRight(area.right());
    if (frame.bottom() > area.bottom())
        frame.moveBottom(area.bottom());
    // Left and top are corrected last so that they win: on an area from 0 to 999, a frame 1200
    // wide first moves to -200, then to 0.
    if (frame.left() < area.left())
        frame.moveLeft(area.left());
    if (frame.top() < area.top())
        frame.moveTop(area.top());
    window.move(frame.topLeft());
}

void PlaceBeside(QWidget& window, const QWidget& other)
{
    // The other may be a panel docked in a larger window: its own rectangle
    // counts, not its window's.
    const QRect beside = other.isWindow() ? other.frameGeometry()
                                          : QRect(other.mapToGlobal(QPoint(0, 0)), other.size());
    const QScreen* screen = other.screen() ? other.screen() : QGuiApplication::primaryScreen();
    const QSize size = window.frameGeometry().size();
    QPoint place(beside.right() + 1, beside.top());
    // Beside a widget at 600 to 899, a window 300 wide would end at 1199; on a screen from 0 to
    // 999 it goes to 300 instead.
    if (screen && place.x() + size.width() - 1 > screen->availableGeometry().right()
        && beside.left() - size.width() >= screen->availableGeometry().left())
        place.setX(beside.left() - size.width());
    window.move(place);
    PullOntoScreen(window, beside.center());
}
