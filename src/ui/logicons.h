#pragma once

#include <QIcon>
#include <QList>

// The log's image list: one icon per message kind (0 information, 1 warning,
// 2 error, 3 debug) and, at index 4, the frame icon of the frame list.
enum TLogImage : int { liInfo = 0, liWarning = 1, liError = 2, liDebug = 3, liFrame = 4 };

// Drawn once in code, at 16 and 32 pixels so they stay sharp on dense screens.
const QList<QIcon>& LogImages();
