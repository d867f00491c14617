#pragma once

#include <QPoint>
#include <QPointF>
#include <vector>

// Where the lamps of a run or a grid go, and in which order lamps are wired:
// the arithmetic of the layout commands, apart from any window.
namespace LayoutPlan {

enum TDirection { dirRight = 0, dirDown = 1, dirLeft = 2, dirUp = 3 };

// A run of count lamps from first, spacing apart in the direction.
std::vector<QPoint> Strip(QPoint first, int count, int spacing, TDirection direction);
// A grid of rows of columns lamps from its top-left lamp at first, row by row.
std::vector<QPoint> Matrix(QPoint first, int columns, int rows, int spacing);

// The order of the lamps along a wire drawn as a polyline: each lamp takes
// the place of its nearest point on the line, measured along it from the
// first point; lamps at the same point keep their order. Indexes into lamps.
std::vector<int> AlongPath(const std::vector<QPointF>& lamps, const std::vector<QPointF>& path);

enum TLines { lnRows = 0, lnColumns = 1 };
// Zigzag: every line starts at the side of the first corner, the wire
// running back across between lines. Serpentine: every other line turns back.
enum TTurn { trZigzag = 0, trSerpentine = 1 };
enum TCorner { cnTopLeft = 0, cnTopRight = 1, cnBottomLeft = 2, cnBottomRight = 3 };

struct TMatrixWiring {
    TLines Lines = lnRows;
    TTurn Turn = trZigzag;
    TCorner Start = cnTopLeft;
};

// Lamps closer than this across a line count as one row (or column): hung
// by hand, a matrix is never exactly straight.
constexpr int LineTolerance = 13;

// The order of lamps wired as a matrix from the wiring's corner.
std::vector<int> AsMatrix(const std::vector<QPoint>& lamps, const TMatrixWiring& wiring);

} // namespace LayoutPlan
