/*
 * Draws a gradient bar for one byte of a colour and lets the mouse and the keyboard change that
 * byte. Mouse positions become values through ValueAt, keys step from the current value, and both
 * end in PickValue. That puts the byte into the colour and calls SetColor, the one place that
 * stores, repaints and announces a change. Painting uses the inverse mapping, PositionOf, over the
 * same BarRect.
 */
#include "colorpicker.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {
// Room on either side of the bar, so that the marker at 0 and 255 stays whole.
constexpr int MarkerMargin = 4;
} // namespace

TColorPicker::TColorPicker(TComponent component, QWidget* parent) : QWidget(parent), FComponent(component)
{
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(2 * MarkerMargin + 32, 14);
}

void TColorPicker::SetColor(quint32 value)
{
    if (FColor == value)
        return;
    FColor = value;
    update();
    emit Changed();
}

QRect TColorPicker::BarRect() const
{
    // At the preferred 200 x 22 the bar runs from x 4 to 195 and from y 2 to 15, which leaves six
    // rows below it for the triangle.
    return rect().adjusted(MarkerMargin, 2, -MarkerMargin, -MarkerMargin - 2);
}

int TColorPicker::PositionOf(int value) const
{
    const QRect bar = BarRect();
    // Uses width - 1 so that 255 falls on the last column: on a bar 192 wide from x 4, 0 gives 4,
    // 128 gives 100 and 255 gives 195.
    return bar.left() + int(std::lround(double(value) * (bar.width() - 1) / 255.0));
}

int TColorPicker::ValueAt(int x) const
{
    const QRect bar = BarRect();
    // The lower limit of 1 prevents a division by zero on a bar one column wide. The clamp below
    // lets a drag run past either end.
    const double value = double(x - bar.left()) * 255.0 / std::max(1, bar.width() - 1);
    return std::clamp(int(std::lround(value)), 0, 255);
}

void TColorPicker::PickValue(int value)
{
    // The value must lie in 0 to 255, or it would spill into the next byte. With cpGreen the mask
    // is 0xFF00, so 0xFFFF0000 and the value 0x80 give 0xFFFF8000.
    const quint32 mask = 0xFFu << FComponent;
    SetColor((FColor & ~mask) | (quint32(value) << FComponent));
}

void TColorPicker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect bar = BarRect();
    const QRgb full = 0xFF000000u | (0xFFu << FComponent);
    QLinearGradient gradient(bar.topLeft(), bar.topRight());
    gradient.setColorAt(0, Qt::black);
    gradient.setColorAt(1, QColor::fromRgb(full));
    painter.fillRect(bar, gradient);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(QRectF(bar).adjusted(0.5, 0.5, -0.5, -0.5));

    // The marker: a line across the bar and a small triangle below it, in
    // the focus colour while the keyboard drives the picker.
    const int x = PositionOf(Value());
    const QColor markerColor = hasFocus() ? palette().color(QPalette::Highlight) : palette().color(QPalette::WindowText);
    // The wide white line goes under the thin one, so the marker stands out on the dark end too.
    painter.setPen(QPen(Qt::white, 3));
    painter.drawLine(QPointF(x + 0.5, bar.top()), QPointF(x + 0.5, bar.bottom() + 1));
    painter.setPen(QPen(markerColor, 1));
    painter.drawLine(QPointF(x + 0.5, bar.top()), QPointF(x + 0.5, bar.bottom() + 1));
    const QPointF triangle[3] = {{x + 0.5, qreal(bar.bottom() + 1)},
                                 {x + 0.5 - MarkerMargin, qreal(height())},
                                 {x + 0.5 + MarkerMargin, qreal(height())}};
    painter.setBrush(markerColor);
    painter.drawPolygon(triangle, 3);
}

void TColorPicker::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        PickValue(ValueAt(event->position().toPoint().x()));
}

void TColorPicker::mouseMoveEvent(QMouseEvent* event)
{
    // A move event names no single button, so the held ones are tested with buttons().
    if (event->buttons() & Qt::LeftButton)
        PickValue(ValueAt(event->position().toPoint().x()));
}

void TColorPicker::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down:
        PickValue(std::max(0, Value() - 1));
        break;
    case Qt::Key_Right:
    case Qt::Key_Up:
        PickValue(std::min(255, Value() + 1));
        break;
    case Qt::Key_Home:
        PickValue(0);
        break;
    case Qt::Key_End:
        PickValue(255);
        break;
    default:
        // The base class ignores the key, which passes it on to the parent, such as Escape to a
        // dialog.
        QWidget::keyPressEvent(event);
    }
}
