#pragma once

#include <QPoint>

class QWidget;

// Moves a window so that its whole frame lies on the screen that holds the
// anchor (the window's own screen, or the primary one, when none does). A
// window larger than the screen keeps its top left corner on it.
void PullOntoScreen(QWidget& window, QPoint anchor);
