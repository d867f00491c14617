#include "grid/grid.h"

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <vector>
#include <limits>

namespace {

constexpr qint64 MinInt32 = std::numeric_limits<qint32>::min();
constexpr qint64 MaxInt32 = std::numeric_limits<qint32>::max();

const QColor GridColor(192, 192, 192);

// Grid lines are whole columns and rows of bitmap pixels in the pen's
// colour, filled as rectangles. The counter is 64-bit so that a step near
// the 32-bit limit cannot wrap.
void DrawVertical(QPainter& p, qint32 step)
{
    const qint64 width = p.device()->width();
    const int height = p.device()->height();
    const QColor color = p.pen().color();
    for (qint64 x = step; x < width; x += step)
        p.fillRect(QRect(int(x), 0, 1, height), color);
}

void DrawHorizontal(QPainter& p, qint32 step)
{
    const int width = p.device()->width();
    const qint64 height = p.device()->height();
    const QColor color = p.pen().color();
    for (qint64 y = step; y < height; y += step)
        p.fillRect(QRect(0, int(y), width, 1), color);
}

// The remainder's sign does not matter for the test against zero, which
// spares taking the absolute value of the smallest qint32.
bool IsMultiple(qint32 a, qint32 step)
{
    return a % step == 0;
}

// The nearest multiple of step, an exact half going to the even quotient.
// Integer arithmetic gives the same answer as rounding the double quotient
// (no quotient of two 32-bit numbers lies close enough to a half to be
// mistaken for one) without depending on the floating-point rounding mode.
// A multiple beyond the 32-bit range is replaced by the nearest one inside.
qint32 SnapTo(qint32 a, qint32 step)
{
    const qint64 s = step;
    qint64 quotient = a / s;
    const qint64 twiceRest = 2 * (a % s);
    if (twiceRest > s || (twiceRest == s && quotient % 2 != 0))
        ++quotient;
    else if (twiceRest < -s || (twiceRest == -s && quotient % 2 != 0))
        --quotient;
    qint64 result = quotient * s;
    if (result > MaxInt32)
        result -= s;
    else if (result < MinInt32)
        result += s;
    return qint32(result);
}

} // namespace

void TGrid::SetVisibled(bool value)
{
    if (value == FVisibled)
        return;
    FVisibled = value;
    if (!value)
        SetEnabled(false);
}

QPen TGrid::LinePen()
{
    return QPen(GridColor, 1, Qt::SolidLine);
}

void TGrid::Draw(QPainter& p)
{
    if (!Visibled())
        return;
    p.setPen(LinePen());
    // Lines are whole columns and rows of bitmap pixels: without antialiasing
    // they give the same pixels for much less work.
    const bool antialiased = p.testRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::Antialiasing, false);
    DrawVertLines(p);
    DrawHorzLines(p);
    p.setRenderHint(QPainter::Antialiasing, antialiased);
}

void TGrid::DrawOnBackground(QImage& image, const QColor& background)
{
    const bool direct = image.depth() == 32 && background.alpha() == 255 &&
                        (image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32 ||
                         image.format() == QImage::Format_ARGB32_Premultiplied);
    if (!direct || !Visibled() || image.isNull()) {
        image.fill(background);
        if (Visibled() && !image.isNull()) {
            QPainter p(&image);
            Draw(p);
        }
        return;
    }
    // Every row between the lines is the same: the background with a dot
    // in each column line. Copying it from a cached row costs no more than
    // the fill; the rows of the lines are filled whole.
    const int width = image.width();
    const QRgb line = GridColor.rgb();
    std::vector<QRgb> between(size_t(width), background.rgb());
    for (qint64 x = ColumnStep(); x < width; x += ColumnStep())
        between[size_t(x)] = line;
    qint64 nextRow = RowStep();
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        if (y == nextRow) {
            std::fill(row, row + width, line);
            nextRow += RowStep();
        } else {
            std::copy(between.begin(), between.end(), row);
        }
    }
}

TSquareGrid::TSquareGrid(qint32 step) : FStep(step)
{
    assert(step >= 1);
}

void TSquareGrid::DrawVertLines(QPainter& p)
{
    DrawVertical(p, FStep);
}

void TSquareGrid::DrawHorzLines(QPainter& p)
{
    DrawHorizontal(p, FStep);
}

bool TSquareGrid::IsOnGridX(qint32 a) const
{
    return Enabled() && IsMultiple(a, FStep);
}

bool TSquareGrid::IsOnGridY(qint32 a) const
{
    return IsOnGridX(a);
}

qint32 TSquareGrid::SnapX(qint32 a) const
{
    return Enabled() ? SnapTo(a, FStep) : a;
}

qint32 TSquareGrid::SnapY(qint32 a) const
{
    return SnapX(a);
}

// The row step is clamped so that a column step near the 32-bit limit still
// gives a representable (if useless) row step.
THexagonGrid::THexagonGrid(qint32 step)
    : FStepX(step),
      FStepY(qint32(std::min<qint64>(std::llround(step * std::sqrt(3.0)), MaxInt32)))
{
    assert(step >= 1);
}

void THexagonGrid::DrawVertLines(QPainter& p)
{
    DrawVertical(p, FStepX);
}

void THexagonGrid::DrawHorzLines(QPainter& p)
{
    DrawHorizontal(p, FStepY);
}

bool THexagonGrid::IsOnGridX(qint32 a) const
{
    return Enabled() && IsMultiple(a, FStepX);
}

bool THexagonGrid::IsOnGridY(qint32 a) const
{
    return Enabled() && IsMultiple(a, FStepY);
}

qint32 THexagonGrid::SnapX(qint32 a) const
{
    return Enabled() ? SnapTo(a, FStepX) : a;
}

qint32 THexagonGrid::SnapY(qint32 a) const
{
    return Enabled() ? SnapTo(a, FStepY) : a;
}
