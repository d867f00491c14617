#include "grid/grid.h"

#include <QColor>
#include <QLineF>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

namespace {

constexpr qint64 MinInt32 = std::numeric_limits<qint32>::min();
constexpr qint64 MaxInt32 = std::numeric_limits<qint32>::max();

// The painter antialiases, so a 1-wide line on the integer coordinate would be
// smeared over two half-tone columns; on the pixel's centre it fills exactly
// one. The counter is 64-bit so that a step near the 32-bit limit cannot wrap.
void DrawVertical(QPainter& p, qint32 step)
{
    const qint64 width = p.device()->width();
    const qint64 height = p.device()->height();
    for (qint64 x = step; x < width; x += step)
        p.drawLine(QLineF(x + 0.5, 0, x + 0.5, height));
}

void DrawHorizontal(QPainter& p, qint32 step)
{
    const qint64 width = p.device()->width();
    const qint64 height = p.device()->height();
    for (qint64 y = step; y < height; y += step)
        p.drawLine(QLineF(0, y + 0.5, width, y + 0.5));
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

void TGrid::Draw(QPainter& p)
{
    if (!Visibled())
        return;
    p.setPen(QPen(QColor(192, 192, 192), 1, Qt::SolidLine));
    DrawVertLines(p);
    DrawHorzLines(p);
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
