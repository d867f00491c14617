#pragma once

#include <QtGlobal>

class TProject;

// The starting layout of a new project, as the new-project dialog sets it.
struct TNewProjectValues {
    enum TPixelPlace { ppHorizontalLine = 0, ppVerticalLine = 1, ppMatrix = 2 };
    enum TClonePlace { cpRight = 0, cpBelow = 1 };

    qint32 PixelCount = 16;
    int PixelPlace = ppHorizontalLine;
    qint32 MatrixX = 4;
    // Shown in the dialog only: the rows follow from the count and MatrixX.
    qint32 MatrixY = 4;
    qint32 CloneCount = 0;
    int ClonePlace = cpRight;
    qint32 Width = 800;
    qint32 Height = 800;
    // At most this many lamps on one controller, cut in wiring order; 0
    // hangs them all on the one default controller.
    qint32 ControllerLamps = 0;
};

// The most lamps a new layout starts with.
constexpr qint32 MaxNewPixelCount = 20000;
// The most lamps one row or column of a matrix holds: 26 apart from 26 on,
// the last circle still within the largest screen side (32767).
constexpr qint32 MaxMatrixSide = 1258;

// The rows that a matrix of the given width makes of the count; the last
// one may be short.
constexpr qint32 MatrixRows(qint32 count, qint32 columns)
{
    return columns > 0 ? (count + columns - 1) / columns : 0;
}

// The rows of the smallest square that holds the count: a square count
// (256) makes a full square (16 x 16), never a row more than it needs.
qint32 SquareMatrixColumns(qint32 count);

// Lays out the pixels and clone sets in a fresh project and sizes its screen
// to hold them with a margin, never below the asked size. More lamps than
// ControllerLamps are cut into controllers of at most that many.
void GenerateTemplate(TProject& project, const TNewProjectValues& values);
