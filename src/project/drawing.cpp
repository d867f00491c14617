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
    TCanvas(QImage& image, TCanvasState& state) : FPainter(&image), FState(state)
    {
        FPainter.setRenderHint(QPainter::Antialiasing);
        FPainter.setRenderHint(QPainter::TextAntialiasing);
        Apply();
    }

    QPainter& Painter() { return FPainter; }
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
};

void DrawLabel(TCanvas& canvas, const TClone& item, TProjectMode mode)
{
    if (mode != modeTemplateEdit)
        return;
    QPainter& p = canvas.Painter();
    const QString text = QString::number(item.LabelNumber());
    const QFontMetrics metrics = p.fontMetrics();
    const int w = metrics.horizontalAdvance(text);
    const int h = metrics.height();
    // Top left at (X - w div 2, Y - h div 2), so the number sits in the circle.
    p.drawText(QRect(item.X() - w / 2, item.Y() - h / 2, w, h), Qt::AlignLeft | Qt::AlignTop, text);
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
        canvas.Circle(item->X(), item->Y());
    s.PenWidth = 1;
    s.PenColor = ScreenColors::SelectionFrame;
    s.PenStyle = Qt::DotLine;
    canvas.Apply();
    const TRect& r = selection.Rect();
    canvas.Painter().drawRect(QRectF(r.Left + 0.5, r.Top + 0.5, r.Width(), r.Height()));
}

} // namespace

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
    FBitmap.fill(FMode == modeAnimationShow ? ToQColor(FHost.Options().Background) : ScreenColors::EditBackground);
    TCanvas canvas(FBitmap, FCanvasState);
    if (FMode == modeTemplateEdit && FGrid->Visibled()) {
        FGrid->Draw(canvas.Painter());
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
