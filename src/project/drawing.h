#pragma once

#include <QColor>
#include <Qt>

// The pen and brush of the project's canvas. They carry over from one
// drawing call to the next and from one picture to the next: outlines in the
// animation modes keep whatever colour the last template picture left.
struct TCanvasState {
    QColor PenColor = Qt::black;
    int PenWidth = 1;
    Qt::PenStyle PenStyle = Qt::SolidLine;
    bool BrushSolid = true;
    QColor BrushColor = Qt::white;
};

// Fixed colours of the virtual screen.
namespace ScreenColors {
inline const QColor EditBackground = QColor(0xF0, 0xF0, 0xF0);
inline const QColor SelectionFrame = QColor(0x50, 0x50, 0x50);
} // namespace ScreenColors

// 0x00BBGGRR as the model holds colours, to a QColor.
inline QColor ToQColor(quint32 color)
{
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}
