// The picture of the virtual screen: background, grid, pixels, clones and
// selection, painted into the project's bitmap.
#include "drawing.h"

#include "grid/grid.h"
#include "project.h"

#include <QPainter>

namespace {

// A painter that keeps the project's pen and brush in step with what each
// call sets, so the next call and the next picture inherit them.
class TCanvas {
public:
    TCanvas(QImage& image, TCanvasState& state, TLabelCache& labels)
        : FPainter(&image), FState(state), FLabels(labels), FWidth(image.width()), FHeight(image.height())
    {
        FPainter.setRenderHint(QPainter::Antialiasing);
        FPainter.setRenderHint(QPainter::TextAntialiasing);
        FLabelHeight = FPainter.fontMetrics().height();
        Apply();
    }

    QPainter& Painter() { return FPainter; }
    const TLabelCache::TLabel& Label(qint64 number) { return FLabels.Get(number, FPainter.font()); }
    int LabelHeight() const { return FLabelHeight; }
    // Whether anything of a circle or its label can land in the picture.
    // Items beyond it cost no drawing (their labels least of all).
    bool Shows(qint32 x, qint32 y) const
    {
        constexpr qint64 Margin = 64; // wider than the widest label
        return qint64(x) + Margin >= 0 && qint64(y) + Margin >= 0 && qint64(x) - Margin < FWidth &&
               qint64(y) - Margin < FHeight;
    }
    TCanvasState& State() { return FState; }
    void Apply()
    {
        QPen pen(FState.PenColor, FState.PenWidth, FState.PenStyle);
        FPainter.setPen(pen);
        FPainter.setBrush(FState.BrushSolid ? QBrush(FState.BrushColor) : QBrush(Qt::NoBrush));
    }
    // Takes over what another drawer (the grid) left on the painter.
    void Adopt()
    {
        const QPen pen = FPainter.pen();
        FState.PenColor = pen.color();
        FState.PenWidth = std::max(1, int(pen.widthF()));
        FState.PenStyle = pen.style();
    }
    // Centred on the middle of the bitmap pixel (X, Y), so that outlines fall
    // on whole pixels and stay crisp with antialiasing.
    void Circle(qint32 x, qint32 y)
    {
        FPainter.drawEllipse(QPointF(x + 0.5, y + 0.5), PixelRadius, PixelRadius);
    }

private:
    QPainter FPainter;
    TCanvasState& FState;
    TLabelCache& FLabels;
    int FLabelHeight = 0;
    qint64 FWidth;
    qint64 FHeight;
};

void DrawLabel(TCanvas& canvas, const TClone& item, TProjectMode mode)
{
    if (mode != modeTemplateEdit)
        return;
    const TLabelCache::TLabel& label = canvas.Label(item.LabelNumber());
    // Top left at (X - w div 2, Y - h div 2), so the number sits in the circle.
    canvas.Painter().drawStaticText(QPoint(item.X() - label.Width / 2, item.Y() - canvas.LabelHeight() / 2),
                                    label.Text);
}

void DrawPixel(TCanvas& canvas, const TPixel& pixel, TProjectMode mode)
{
    TCanvasState& s = canvas.State();
    s.PenStyle = Qt::SolidLine;
    if (mode == modeTemplateEdit) {
        s.BrushSolid = false;
        s.PenColor = Qt::black;
    } else {
        s.BrushSolid = true;
        s.BrushColor = ToQColor(pixel.Color());
    }
    if (!canvas.Shows(pixel.X(), pixel.Y()))
        return;
    canvas.Apply();
    canvas.Circle(pixel.X(), pixel.Y());
    DrawLabel(canvas, pixel, mode);
}

void DrawClone(TCanvas& canvas, const TClone& clone, TProjectMode mode)
{
    TCanvasState& s = canvas.State();
    s.PenStyle = Qt::DotLine;
    if (mode == modeTemplateEdit) {
        s.BrushSolid = false;
    } else {
        s.BrushSolid = true;
        s.BrushColor = clone.Parent() ? ToQColor(clone.Parent()->Color()) : QColor(Qt::black);
        s.PenStyle = Qt::SolidLine;
    }
    if (!canvas.Shows(clone.X(), clone.Y()))
        return;
    canvas.Apply();
    canvas.Circle(clone.X(), clone.Y());
    DrawLabel(canvas, clone, mode);
}

void DrawSelection(TCanvas& canvas, const TSelection& selection)
{
    TCanvasState& s = canvas.State();
    s.PenWidth = 3;
    s.PenStyle = Qt::SolidLine;
    s.BrushSolid = false;
    canvas.Apply();
    for (const TClone* item : selection)
        if (canvas.Shows(item->X(), item->Y()))
            canvas.Circle(item->X(), item->Y());
    s.PenWidth = 1;
    s.PenColor = ScreenColors::SelectionFrame;
    s.PenStyle = Qt::DotLine;
    canvas.Apply();
    const TRect& r = selection.Rect();
    canvas.Painter().drawRect(QRectF(r.Left + 0.5, r.Top + 0.5, r.Width(), r.Height()));
}

} // namespace

const TLabelCache::TLabel& TLabelCache::Get(qint64 number, const QFont& font)
{
    if (font != FFont) {
        FLabels.clear();
        FFont = font;
    }
    auto [at, added] = FLabels.try_emplace(number);
    if (added) {
        const QString text = QString::number(number);
        at->second.Text.setText(text);
        at->second.Text.setTextFormat(Qt::PlainText);
        at->second.Text.prepare(QTransform(), font);
        at->second.Width = QFontMetrics(font).horizontalAdvance(text);
    }
    return at->second;
}

void TProject::Draw(const TOwningList<TPixel>* pixels)
{
    Paint([this, pixels] {
        if (pixels)
            ApplyPixels(pixels, false);
        else if (FMode == modeAnimationShow)
            ApplyPixels(CurrentFrame());
    });
}

void TProject::DrawFrame(const TFrame* frame)
{
    Paint([this, frame] { ApplyPixels(frame); });
}

template <class ApplyColours>
void TProject::Paint(ApplyColours apply)
{
    const bool modified = FModyfied;
    if (FBitmap.isNull())
        return;
    const QColor background =
        FMode == modeAnimationShow ? ToQColor(FHost.Options().Background) : ScreenColors::EditBackground;
    const bool grid = FMode == modeTemplateEdit && FGrid->Visibled();
    if (grid)
        FGrid->DrawOnBackground(FBitmap, background);
    else
        FBitmap.fill(background);
    TCanvas canvas(FBitmap, FCanvasState, FLabels);
    if (grid) {
        // The grid's pen carries on to the pixels.
        canvas.Painter().setPen(TGrid::LinePen());
        canvas.Adopt();
    }
    apply();
    for (const TPixel* pixel : FTemplate->Pixels())
        DrawPixel(canvas, *pixel, FMode);
    if (FCloneVisible)
        for (const TClone* clone : FTemplate->Clones())
            DrawClone(canvas, *clone, FMode);
    if (FMode == modeTemplateEdit)
        DrawSelection(canvas, FSelection);
    FModyfied = modified;
}
