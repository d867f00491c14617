#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QStaticText>
#include <Qt>

#include <unordered_map>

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

// The numbers on the circles, laid out once. Laying out a number costs far
// more than drawing it, and every picture shows the same numbers again.
class TLabelCache {
public:
    struct TLabel {
        QStaticText Text;
        int Width = 0;
    };
    // The number's text in the given font; the cache starts over when the
    // font changes.
    const TLabel& Get(qint64 number, const QFont& font);

private:
    QFont FFont;
    std::unordered_map<qint64, TLabel> FLabels;
};

// A zoomed view of the virtual screen: the part of the picture a panel shows,
// at a scale, painted into an image of the panel's exposed part. The
// target's point (0, 0) shows the bitmap point Origin.
struct TView {
    QImage* Target = nullptr;
    QPointF Origin;
    qreal Scale = 1;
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
