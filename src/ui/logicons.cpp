/*
 * Draws the five log icons in code the first time they are asked for and keeps them until the
 * program ends. LogImages runs MakeIcon once for each paint function, and MakeIcon gives it a
 * painter on a blank pixmap, scaled so that 16 units span the picture. The list is read by index,
 * so its order has to stay that of TLogImage.
 */
#include "logicons.h"

#include "fonts.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Each picture is drawn on a 16 x 16 design grid and scaled to the size asked for.
using TPaintFn = void (*)(QPainter&);

void PaintDisc(QPainter& p, const QColor& fill, const QColor& border)
{
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
}

void PaintGlyph(QPainter& p, const QString& glyph, const QColor& color, qreal size = 10)
{
    // The size is in design units too: the painter's scale enlarges the glyph together with the
    // shapes.
    p.setFont(Fonts::Sign(int(size)));
    p.setPen(color);
    p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, glyph);
}

void PaintInfo(QPainter& p)
{
    PaintDisc(p, QColor(0x2f, 0x7d, 0xe1), QColor(0x1b, 0x4f, 0x9c));
    PaintGlyph(p, QStringLiteral("i"), Qt::white);
}

void PaintWarning(QPainter& p)
{
    QPainterPath triangle;
    triangle.moveTo(8, 1.5);
    triangle.lineTo(14.8, 14.2);
    triangle.lineTo(1.2, 14.2);
    triangle.closeSubpath();
    p.setPen(QPen(QColor(0xa0, 0x70, 0x00), 1));
    p.setBrush(QColor(0xf7, 0xc3, 0x1b));
    p.drawPath(triangle);
    // Moves the sign down into the wide part of the triangle. The shift is not undone, as each
    // picture gets a painter of its own.
    p.translate(0, 1.2);
    PaintGlyph(p, QStringLiteral("!"), Qt::black, 9);
}

void PaintError(QPainter& p)
{
    PaintDisc(p, QColor(0xd9, 0x30, 0x25), QColor(0x8e, 0x1b, 0x14));
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
    p.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
}

void PaintDebug(QPainter& p)
{
    // A small bug: body, head and legs.
    p.setPen(QPen(QColor(0x3c, 0x3c, 0x3c), 1.2, Qt::SolidLine, Qt::RoundCap));
    // The legs come first, so that the body, from 4.5 to 11.5 across, covers their middle and
    // leaves 1.5 units showing on either side.
    for (qreal y : {6.5, 9.0, 11.5}) {
        p.drawLine(QPointF(3, y), QPointF(13, y));
    }
    p.setBrush(QColor(0x6a, 0x9f, 0x3a));
    p.drawEllipse(QRectF(4.5, 4.5, 7, 10));
    p.setBrush(QColor(0x3c, 0x3c, 0x3c));
    p.drawEllipse(QRectF(6, 1.5, 4, 3.5));
}

void PaintFrame(QPainter& p)
{
    // A film frame with sprocket holes.
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1));
    p.setBrush(QColor(0x40, 0x40, 0x40));
    p.drawRect(QRectF(1.5, 2.5, 13, 11));
    p.setBrush(QColor(0x8c, 0xc8, 0xf0));
    p.drawRect(QRectF(4.5, 4.5, 7, 7));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    for (qreal y : {3.5, 6.5, 9.5, 12.0}) {
        p.drawRect(QRectF(2.2, y, 1.4, 1));
        p.drawRect(QRectF(12.4, y, 1.4, 1));
    }
}

QIcon MakeIcon(TPaintFn paint)
{
    QIcon icon;
    for (int size : {16, 32}) {
        QPixmap pixmap(size, size);
        // A new pixmap holds undefined pixels until it is filled.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.scale(size / 16.0, size / 16.0);
        paint(painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

const QList<QIcon>& LogImages()
{
    // Built inside the function because a QPixmap needs the running application object, which does
    // not exist yet when globals are set up.
    static const QList<QIcon> images = {MakeIcon(PaintInfo), MakeIcon(PaintWarning), MakeIcon(PaintError),
                                        MakeIcon(PaintDebug), MakeIcon(PaintFrame)};
    return images;
}
