#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QStaticText>
#include <Qt>

#include <unordered_map>
#include <vector>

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
    // A lamp's number on its controller, "2.0": the controller from 1, the
    // place from 0, as the controller's script numbers it.
    const TLabel& GetOnController(qint32 controller, qint32 place, const QFont& font);

private:
    void Prepare(TLabel& label, const QString& text, const QFont& font) const;
    void Follow(const QFont& font);
    QFont FFont;
    std::unordered_map<qint64, TLabel> FLabels;
    std::unordered_map<qint64, TLabel> FPlaces;
};

// How template design shows which lamp hangs on which controller. With one
// controller and no tint the picture is the plain one, drawn as it always
// was.
struct TControllerLook {
    // Each lamp's outline in its controller's colour.
    bool Tint = false;
    // An assignment to show instead of the project's own (a split not yet
    // made): a controller index per template pixel. Empty for none.
    std::vector<qint32> Preview;
};

// The outline colour of a controller: neighbours in the list differ clearly.
QColor ControllerColor(qint32 controller);

// How far the picture of a pixel or clone reaches from its centre, in bitmap
// pixels: its circle with the selection's ring, and its number, which is
// narrower than this. Nothing further away from every centre is touched by
// drawing it, so a picture need neither draw nor repaint beyond that.
constexpr qint32 ItemReach = 64;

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
