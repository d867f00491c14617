#pragma once

#include <QPoint>
#include <QPointF>
#include <Qt>
#include <functional>

class QPainter;

// A short piece of work on the virtual screen that takes its mouse and keys
// ahead of the mode's tool: a click that says where a command places its
// lamps, a wire drawn over them. It may draw over the picture. The screen
// lets go of it when the project goes.
class TScreenPick {
public:
    virtual ~TScreenPick() = default;
    virtual void MouseDown(Qt::MouseButton button, QPoint at) = 0;
    virtual void MouseMove(QPoint) {}
    virtual void MouseUp(Qt::MouseButton, QPoint) {}
    // Escape, Enter and the like; false leaves the key to the screen.
    virtual bool Key(int) { return false; }
    // toControl: a bitmap point where the painter draws it.
    virtual void Paint(QPainter&, const std::function<QPointF(QPointF)>&) {}
    // The screen drops the pick (another project, another mode).
    virtual void Dropped() {}
};
