#pragma once

#include <QPoint>

class QWidget;

// Moves a window so that its whole frame lies on the screen that holds the
// anchor (the window's own screen, or the primary one, when none does). A
// window larger than the screen keeps its top left corner on it.
void PullOntoScreen(QWidget& window, QPoint anchor);

// Moves a window beside another one (to its right, or to its left when the
// screen has no room there), top edges level, so that it leaves the other
// uncovered where the screen allows; then onto the screen as above.
void PlaceBeside(QWidget& window, const QWidget& other);
