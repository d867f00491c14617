// The picture of the virtual screen: background, grid, pixels, clones and
// selection, painted into the project's bitmap.
#include "drawing.h"

#include "grid/grid.h"
#include "project.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// A painter that keeps the project's pen and brush in step with what each
// call sets, so the next call and the next picture inherit them. It draws in
// bitmap coordinates whatever the target: a view's painter is scaled.
class TCanvas {
public:
    TCanvas(QImage& image, const TView* view, TCanvasState& state, TLabelCache& labels)
        : FPainter(&image), FState(state), FLabels(labels)
    {
        FPainter.setRenderHint(QPainter::Antialiasing);
        FPainter.setRenderHint(QPainter::TextAntialiasing);
        FLabelHeight = FPainter.fontMetrics().height();
        if (view) {
            FPainter.scale(view->Scale, view->Scale);
            FPainter.translate(-view->Origin);
            // Outlines keep their width on the screen at every zoom, as a
            // drawing program's do.
            FCosmetic = true;
            FLeft = qint64(std::floor(view->Origin.x()));
            FTop = qint64(std::floor(view->Origin.y()));
            FRight = qint64(std::ceil(view->Origin.x() + image.width() / view->Scale));
            FBottom = qint64(std::ceil(view->Origin.y() + image.height() / view->Scale));
            // Numbers shrunk below half their size are specks, not numbers.
            FLabels_ = view->Scale >= 0.5;
        } else {
            FRight = image.width();
            FBottom = image.height();
        }
        Apply();
    }

    QPainter& Painter() { return FPainter; }
    bool ShowsLabels() const { return FLabels_; }
    const TLabelCache::TLabel& Label(qint64 number) { return FLabels.Get(number, FPainter.font()); }
    const TLabelCache::TLabel& LabelOnController(qint32 controller, qint32 place)
    {
        return FLabels.GetOnController(controller, place, FPainter.font());
    }
    int LabelHeight() const { return FLabelHeight; }
    // Whether anything of a circle or its label can land in the picture.
    // Items beyond it cost no drawing (their labels least of all).
    bool Shows(qint32 x, qint32 y) const
    {
        return qint64(x) + ItemReach >= FLeft && qint64(y) + ItemReach >= FTop && qint64(x) - ItemReach < FRight &&
               qint64(y) - ItemReach < FBottom;
    }
    TCanvasState& State() { return FState; }
    void Apply()
    {
        QPen pen(FState.PenColor, FState.PenWidth, FState.PenStyle);
        pen.setCosmetic(FCosmetic);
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
    bool FCosmetic = false;
    bool FLabels_ = true;
    // The bitmap region the target shows.
    qint64 FLeft = 0;
    qint64 FTop = 0;
    qint64 FRight = 0;
    qint64 FBottom = 0;
};

// The grid of a view: one line of the screen's pixels through the middle of
// each bitmap column and row on the grid, as thin at every zoom as at 100%.
// Lines closer than a few screen pixels would only grey the picture.
void DrawViewGrid(QImage& image, const TView& view, const TGrid& grid, qint32 width, qint32 height)
{
    const qreal s = view.Scale;
    QPainter p(&image);
    const QColor color = TGrid::LinePen().color();
    const auto lines = [&](qint32 step, qint32 size, qreal origin, int extent, auto fill) {
        if (step * s < 5)
            return;
        const qint64 first = std::max<qint64>(1, qint64(std::floor(origin / step))) * step;
        const qint64 last = std::min<qint64>(size - 1, qint64(std::ceil(origin + extent / s)));
        for (qint64 b = first; b <= last; b += step)
            fill(int(std::floor((b + 0.5 - origin) * s)));
    };
    lines(grid.ColumnStep(), width, view.Origin.x(), image.width(),
          [&](int x) { p.fillRect(QRect(x, 0, 1, image.height()), color); });
    lines(grid.RowStep(), height, view.Origin.y(), image.height(),
          [&](int y) { p.fillRect(QRect(0, y, image.width(), 1), color); });
}

void DrawLabel(TCanvas& canvas, const TClone& item, TProjectMode mode)
{
    if (mode != modeTemplateEdit || !canvas.ShowsLabels())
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

// Which controller each template pixel hangs on and its place there, for a
// picture that shows controllers: a split's preview, or the project's own
// controllers, asked only for the lamps in the picture (a view shows a few
// hundred of an installation's twenty thousand, on every move of a drag).
struct TOnControllers {
    // The preview's, by template index.
    std::vector<qint32> Controller;
    std::vector<qint32> Place;
    // Without a preview.
    const TControllers* Own = nullptr;
    bool Tint = false;
    // Labels read "c.n" only where there is more than one controller.
    bool Several = false;

    qint32 ControllerAt(qint32 index) const { return Own ? Own->ControllerOf(index) : Controller[size_t(index)]; }
    qint32 PlaceAt(qint32 index) const { return Own ? Own->PlaceOnController(index) : Place[size_t(index)]; }
};

void DrawLabelOnController(TCanvas& canvas, const TClone& item, qint32 controller, qint32 place)
{
    if (!canvas.ShowsLabels())
        return;
    const TLabelCache::TLabel& label = canvas.LabelOnController(controller, place);
    canvas.Painter().drawStaticText(QPoint(item.X() - label.Width / 2, item.Y() - canvas.LabelHeight() / 2),
                                    label.Text);
}

// Template design with controllers shown: the plain outlines and labels,
// but each outline in its controller's colour when tinted, and each
// pixel's label its controller and place when there are several.
void DrawOnControllers(TCanvas& canvas, const TTemplate& layout, bool clones, const TOnControllers& on)
{
    TCanvasState& s = canvas.State();
    QPainter& painter = canvas.Painter();
    const auto& pixels = layout.Pixels();
    // A preview names controllers by template index, so a clone's parent
    // needs its index; a pixel names its own controller.
    std::unordered_map<const TPixel*, qint32> indexOf;
    if (on.Tint && clones && !on.Own && layout.Clones().Count() > 0)
        for (qint32 i = 0; i < pixels.Count(); ++i)
            indexOf.emplace(pixels[i], i);
    const auto parentController = [&](const TClone& clone) -> qint32 {
        const TPixel* parent = clone.Parent();
        if (!parent)
            return -1;
        if (on.Own) // as TControllers::ControllerOf reads it, without the search for the index
            return std::clamp(parent->ControllerIndex(), 0, on.Own->Count() - 1);
        const auto found = indexOf.find(parent);
        return found != indexOf.end() ? on.Controller[size_t(found->second)] : -1;
    };
    // The tint colours the outline only: the canvas keeps the black of the
    // plain picture for the numbers (coloured ones would be hard to read)
    // and for the selection's rings drawn after. Each controller's pen is
    // made once per picture.
    std::vector<QPen> tinted;
    QPen black;
    const auto circle = [&](const TClone& item, qint32 controller) {
        if (!on.Tint || controller < 0) {
            canvas.Circle(item.X(), item.Y());
            return;
        }
        if (size_t(controller) >= tinted.size())
            tinted.resize(size_t(controller) + 1);
        QPen& pen = tinted[size_t(controller)];
        if (pen.color() != ControllerColor(controller) || pen.style() != black.style()) {
            pen = black;
            pen.setColor(ControllerColor(controller));
        }
        painter.setPen(pen);
        canvas.Circle(item.X(), item.Y());
        painter.setPen(black);
    };
    s.PenStyle = Qt::SolidLine;
    s.BrushSolid = false;
    s.PenColor = Qt::black;
    canvas.Apply();
    black = painter.pen();
    for (qint32 i = 0; i < pixels.Count(); ++i) {
        const TPixel& pixel = *pixels[i];
        if (!canvas.Shows(pixel.X(), pixel.Y()))
            continue;
        const qint32 controller = on.ControllerAt(i);
        circle(pixel, controller);
        if (on.Several)
            DrawLabelOnController(canvas, pixel, controller, on.PlaceAt(i));
        else
            DrawLabel(canvas, pixel, modeTemplateEdit);
    }
    if (!clones)
        return;
    s.PenStyle = Qt::DotLine;
    canvas.Apply();
    black = painter.pen();
    for (const TClone* clone : layout.Clones()) {
        if (!canvas.Shows(clone->X(), clone->Y()))
            continue;
        circle(*clone, on.Tint ? parentController(*clone) : -1);
        DrawLabel(canvas, *clone, modeTemplateEdit);
    }
}

// The plain picture is kept for a project of one controller: it costs
// nothing extra and looks as it always did.
bool ShowsControllers(const TProject& project, const TControllerLook& look)
{
    return look.Tint || !look.Preview.empty() || project.Controllers().Count() > 1;
}

TOnControllers OnControllersOf(const TProject& project, const TControllerLook& look)
{
    TOnControllers on;
    on.Tint = look.Tint || !look.Preview.empty();
    const qint32 count = project.PixelCount();
    if (!look.Preview.empty() && qint32(look.Preview.size()) == count) {
        on.Controller.resize(size_t(count));
        on.Place.resize(size_t(count));
        // Places as the split would give them: in template order on each.
        std::unordered_map<qint32, qint32> next;
        qint32 most = 0;
        for (qint32 i = 0; i < count; ++i) {
            const qint32 c = look.Preview[size_t(i)];
            on.Controller[size_t(i)] = c;
            on.Place[size_t(i)] = next[c]++;
            most = std::max(most, c);
        }
        on.Several = next.size() > 1 || most > 0;
        return on;
    }
    on.Own = &project.Controllers();
    on.Several = on.Own->Count() > 1;
    return on;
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

void TLabelCache::Follow(const QFont& font)
{
    if (font != FFont) {
        FLabels.clear();
        FPlaces.clear();
        FFont = font;
    }
}

void TLabelCache::Prepare(TLabel& label, const QString& text, const QFont& font) const
{
    label.Text.setText(text);
    label.Text.setTextFormat(Qt::PlainText);
    label.Text.prepare(QTransform(), font);
    label.Width = QFontMetrics(font).horizontalAdvance(text);
}

const TLabelCache::TLabel& TLabelCache::Get(qint64 number, const QFont& font)
{
    Follow(font);
    auto [at, added] = FLabels.try_emplace(number);
    if (added)
        Prepare(at->second, QString::number(number), font);
    return at->second;
}

const TLabelCache::TLabel& TLabelCache::GetOnController(qint32 controller, qint32 place, const QFont& font)
{
    Follow(font);
    const qint64 key = (qint64(quint32(controller)) << 32) | quint32(place);
    auto [at, added] = FPlaces.try_emplace(key);
    if (added)
        Prepare(at->second, QStringLiteral("%1.%2").arg(qint64(controller) + 1).arg(place), font);
    return at->second;
}

QColor ControllerColor(qint32 controller)
{
    // Strong hues that stay apart on the light background; beyond them the
    // hue turns by the golden angle, so no two neighbours come close.
    static const QColor first[] = {QColor(0x1E, 0x88, 0xE5), QColor(0xE5, 0x39, 0x35), QColor(0x43, 0xA0, 0x47),
                                   QColor(0xFB, 0x8C, 0x00), QColor(0x8E, 0x24, 0xAA), QColor(0x00, 0x89, 0x7B),
                                   QColor(0x6D, 0x4C, 0x41), QColor(0xD8, 0x1B, 0x60)};
    constexpr qint32 named = qint32(std::size(first));
    if (controller >= 0 && controller < named)
        return first[controller];
    const int hue = int((qint64(controller) * 137) % 360);
    return QColor::fromHsv(hue < 0 ? hue + 360 : hue, 220, 190);
}

void TProject::Draw(const TOwningList<TPixel>* pixels)
{
    TakeShownColours(pixels);
    DrawPicture();
}

void TProject::DrawFrame(const TFrame* frame)
{
    TakeFrameColours(frame);
    DrawPicture();
}

void TProject::TakeShownColours(const TOwningList<TPixel>* pixels)
{
    const bool modified = FModyfied;
    if (pixels)
        ApplyPixels(pixels, false);
    else if (FMode == modeAnimationShow)
        ApplyPixels(CurrentFrame());
    FModyfied = modified;
}

void TProject::TakeFrameColours(const TFrame* frame)
{
    const bool modified = FModyfied;
    ApplyPixels(frame);
    FModyfied = modified;
}

void TProject::DrawPicture(const TView* view, const TUnderlay& underlay)
{
    QImage& target = view ? *view->Target : FBitmap;
    if (target.isNull() || FBitmap.isNull())
        return;
    const QColor background =
        FMode == modeAnimationShow ? ToQColor(FHost->Options().Background) : ScreenColors::EditBackground;
    const bool grid = FMode == modeTemplateEdit && FGrid->Visibled();
    if (view) {
        target.fill(background);
        if (grid)
            DrawViewGrid(target, *view, *FGrid, Width(), Height());
    } else if (grid) {
        FGrid->DrawOnBackground(target, background);
    } else {
        target.fill(background);
    }
    if (underlay)
        underlay(target, view);
    TCanvas canvas(target, view, FCanvasState, FLabels);
    if (grid) {
        // The grid's pen carries on to the pixels.
        canvas.Painter().setPen(TGrid::LinePen());
        canvas.Adopt();
    }
    if (FMode == modeTemplateEdit && ShowsControllers(*this, FControllerLook)) {
        DrawOnControllers(canvas, *FTemplate, FCloneVisible, OnControllersOf(*this, FControllerLook));
    } else {
        for (const TPixel* pixel : FTemplate->Pixels())
            DrawPixel(canvas, *pixel, FMode);
        if (FCloneVisible)
            for (const TClone* clone : FTemplate->Clones())
                DrawClone(canvas, *clone, FMode);
    }
    if (FMode == modeTemplateEdit)
        DrawSelection(canvas, FSelection);
}
