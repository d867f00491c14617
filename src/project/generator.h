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
};

// Lays out the pixels and clone sets in a fresh project and sizes its screen
// to hold them with a margin, never below the asked size.
void GenerateTemplate(TProject& project, const TNewProjectValues& values);
