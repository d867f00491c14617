#include "tools.h"

#include "grid/grid.h"
#include "project/project.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

namespace {

// The first point, (11, 3), is the arrow's tip and must match the hot spot in ToolCursor.
void PaintArrow(QPainter& p)
{
    QPainterPath arrow;
    arrow.moveTo(11, 3);
    arrow.lineTo(11, 24);
    arrow.lineTo(16, 19);
    arrow.lineTo(20, 28);
    arrow.lineTo(23, 27);
    arrow.lineTo(19, 18);
    arrow.lineTo(26, 18);
    arrow.closeSubpath();
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(Qt::white);
    p.drawPath(arrow);
}

// A bucket tilted to pour down to the left; the pour ends at (0, 31).
void PaintBucket(QPainter& p)
{
    // The shift and rotation apply to the bucket alone. The pour is drawn after restore() in plain
    // image coordinates, so its end stays at the hot spot.
    p.save();
    p.translate(17, 15);
    p.rotate(-35);
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(QColor(0xd8, 0xd8, 0xd8));
    p.drawRect(QRectF(-7, -6, 14, 13));
    // Qt counts arc angles in sixteenths of a degree, so this is a half circle: the handle.
    p.drawArc(QRectF(-6, -13, 12, 12), 0, 180 * 16);
    p.restore();
    QPainterPath pour;
    pour.moveTo(9, 16);
    pour.cubicTo(4, 20, 1, 25, 0.5, 31);
    pour.lineTo(3, 31);
    pour.cubicTo(4, 25, 7, 21, 11, 19);
    pour.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x30, 0x60, 0xd0));
    p.drawPath(pour);
}

void PaintProhibition(QPainter& p)
{
    p.setPen(QPen(QColor(0xd0, 0x10, 0x10), 2.5));
    p.setBrush(Qt::NoBrush);
    const QRectF circle(21, 1, 10, 10);
    p.drawEllipse(circle);
    // The circle's centre is (26, 6) and its radius 5; both ends lie 3.2 across and 3.2 down or up
    // from the centre, about 4.5 away, so the bar stays within the ring.
    p.drawLine(QPointF(22.8, 9.2), QPointF(29.2, 2.8));
}

} // namespace

// Number 0 gives the system arrow and 1 the drawn one; any other number draws the bucket. The
// swatch is used with number 2 only and read during the call, so the pointer need not stay valid
// afterwards.
QCursor ToolCursor(int number, const TColor* swatch)
{
    if (number == 0)
        return QCursor(Qt::ArrowCursor);
    QImage image(32, 32, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it must be cleared before painting.
    image.fill(Qt::transparent);
    {
        // The block ends the painter before the image is written pixel by pixel and converted.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        if (number == 1)
            PaintArrow(p);
        else
            PaintBucket(p);
        if (number == 3)
            PaintProhibition(p);
    }
    if (number == 2 && swatch) {
        // A 9 x 9 square at the upper right: black outline, the colour inside.
        for (int y = 0; y < 9; ++y)
            for (int x = 23; x < 32; ++x) {
                const bool edge = y == 0 || y == 8 || x == 23 || x == 31;
                image.setPixel(x, y, edge ? qRgb(0, 0, 0) : ToQColor(*swatch).rgb());
            }
    }
    const QPoint hotSpot = number == 1 ? QPoint(11, 3) : QPoint(0, 31);
    return QCursor(QPixmap::fromImage(image), hotSpot.x(), hotSpot.y());
}

// A null entry in menuActions becomes a separator. The menu does not take ownership of the actions
// it is given, so they outlive the tool and can be shared between menus.
TBaseTool::TBaseTool(TToolHost& host, int cursorNumber, const QList<QAction*>& menuActions)
    : FHost(host), FCursor(ToolCursor(cursorNumber)), FCursorNumber(cursorNumber), FPopupMenu(std::make_unique<QMenu>())
{
    for (QAction* action : menuActions) {
        if (action)
            FPopupMenu->addAction(action);
        else
            FPopupMenu->addSeparator();
    }
}

// Defined here because the header only declares QMenu, and the unique_ptr needs the full type to
// delete it.
TBaseTool::~TBaseTool() = default;

// --- selection tool -------------------------------------------------------

TToolSel::TToolSel(TToolHost& host, const QList<QAction*>& menuActions) : TBaseTool(host, 1, menuActions)
{
    FHint = QStringLiteral("Select pixel for move, clone or delete. Click right button for options");
}

void TToolSel::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, qint32 x, qint32 y)
{
    TProject& project = FHost.CurrentProject();
    TSelection& selection = project.Selection();
    const TGrid& grid = project.Grid();
    FDownX = grid.SnapX(x);
    FDownY = grid.SnapY(y);
    TClone* item = project.FindAt(x, y);
    FState = button == Qt::LeftButton ? TState::Pressed : TState::Idle;
    TDocument& document = FHost.Document();
    FDrag = document.StartDrag();
    if (FState == TState::Pressed) {
        if (!(shift & Qt::ControlModifier))
            selection.Clear();
        if (item) {
            // A clicked item jumps onto the grid.
            document.ChangePositions(QStringLiteral("Move"), {item}, [item, &grid] {
                item->SetX(grid.SnapX(item->X()));
                item->SetY(grid.SnapY(item->Y()));
            }, FDrag);
            if (!selection.Includes(item))
                selection.Add(item);
            if (!selection.Contains(x, y, true))
                FState = TState::Idle;
        }
    }
    const QWidget* focus = QApplication::focusWidget();
    FHost.Log().AddDebug(QStringLiteral("Sel.count=%1 H=%2")
                             .arg(selection.Count())
                             .arg(focus ? qulonglong(focus->window()->winId()) : 0));
    document.SelectionEdited();
}

void TToolSel::MouseMove(Qt::KeyboardModifiers, qint32 x, qint32 y)
{
    TProject& project = FHost.CurrentProject();
    TSelection& selection = project.Selection();
    if ((FState == TState::Pressed || FState == TState::Moving) && !selection.IsEmpty()) {
        FState = TState::Moving;
        const qint32 sx = project.Grid().SnapX(x);
        const qint32 sy = project.Grid().SnapY(y);
        const qint32 dx = sx - FDownX;
        const qint32 dy = sy - FDownY;
        if (dx == 0 && dy == 0)
            return;
        // Each move is a step of its own at once, so that the views follow
        // the lamps; the document merges the drag's steps into one.
        if (FHost.Document().MoveSelection(dx, dy, FDrag)) {
            FDownX += dx;
            FDownY += dy;
        }
        const TRect moved = selection.Rect();
        ScrollIntoView(moved.Left, moved.Top, moved.Right, moved.Bottom);
    } else if (FState == TState::Pressed || FState == TState::Banding) {
        FState = TState::Banding;
        ScrollIntoView(x, y, x, y);
        if (FitsPanel(x, y, x, y)) {
            selection.SetRect({std::min(FDownX, x), std::min(FDownY, y), std::max(FDownX, x), std::max(FDownY, y)});
            FHost.Document().SelectionEdited();
        }
    }
}

void TToolSel::MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, qint32, qint32)
{
    if (FState == TState::Banding) {
        TProject& project = FHost.CurrentProject();
        const TRect band = project.Selection().Rect();
        project.Selection().SetRect({});
        project.SelectRect(band);
    }
    FHost.Document().SelectionEdited();
    FState = TState::Idle;
    // A later press is a drag of its own, also when it moves nothing.
    FDrag = 0;
}

bool TToolSel::KeyDown(int key, Qt::KeyboardModifiers shift)
{
    TProject& project = FHost.CurrentProject();
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    if (!arrow || project.Mode() != modeTemplateEdit || project.Selection().IsEmpty() || project.DebugMode())
        return false;
    const TGrid& grid = project.Grid();
    const bool fine = (shift & Qt::ShiftModifier) || !grid.Enabled();
    const qint32 stepX = fine ? 1 : grid.ColumnStep();
    const qint32 stepY = fine ? 1 : grid.RowStep();
    const qint32 dx = key == Qt::Key_Left ? -stepX : key == Qt::Key_Right ? stepX : 0;
    const qint32 dy = key == Qt::Key_Up ? -stepY : key == Qt::Key_Down ? stepY : 0;
    // As a drag moves it, but each key is a step of its own; a selection
    // that would leave the screen stays, and the key is still taken.
    FHost.Document().MoveSelection(dx, dy);
    return true;
}

bool TToolSel::FitsPanel(qint32 l, qint32 t, qint32 r, qint32 b) const
{
    const QSize size = FHost.ScreenSize();
    // The right and bottom edges may touch the border: with a width of 320, r = 320 fits and 321
    // does not.
    return l >= 0 && r <= size.width() && t >= 0 && b <= size.height();
}

void TToolSel::ScrollIntoView(qint32 l, qint32 t, qint32 r, qint32 b)
{
    // The bars count screen pixels: the zoom turns bitmap points into them.
    const qreal scale = FHost.Scale();
    // The margin is the pointer's room on the screen: a margin in bitmap
    // pixels would grow with the zoom and, zoomed in, scroll the view while
    // the pointer is still far from its edge.
    const qreal M = 4 * PixelRadius;
    // The bar takes its new value once: a selection wider than the view is
    // near both edges, and a step each way would scroll the whole view
    // twice over, to end where it began, on every move.
    auto scroll = [scale, M](QScrollBar* bar, qint32 low, qint32 high) {
        if (!bar)
            return;
        const auto within = [bar](qint64 value) {
            return int(std::clamp<qint64>(value, bar->minimum(), bar->maximum()));
        };
        int value = bar->value();
        if (high * scale >= value + bar->pageStep() - M)
            value = within(qint64(value) + bar->singleStep());
        if (value + M >= low * scale)
            value = within(qint64(value) - bar->singleStep());
        bar->setValue(value);
    };
    scroll(FHost.HorizontalBar(), l, r);
    scroll(FHost.VerticalBar(), t, b);
}

// --- fill tool ------------------------------------------------------------

TToolFill::TToolFill(TToolHost& host, const QList<QAction*>& menuActions, TFillPrompt& prompt)
    : TBaseTool(host, 2, menuActions), FPrompt(prompt), FValues(prompt.Current())
{
    FHint = QStringLiteral("Add colour to pixel. Click right mouse button to select colour.");
    // The base class made a bucket without a swatch; FValues is set only now, so the cursor is
    // drawn again with its colour.
    UpdateCursor();
}

void TToolFill::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, qint32 x, qint32 y)
{
    if (button == Qt::LeftButton) {
        TClone* item = FHost.CurrentProject().FindAt(x, y);
        if (shift & Qt::AltModifier) {
            if (item && item->IsPixel()) {
                const auto* pixel = static_cast<const TPixel*>(item);
                FValues = {pixel->PlainColor(), pixel->Fade(), pixel->Bright()};
                // The tool goes with the mode; the colour taken outlives it.
                FPrompt.Keep(FValues);
                UpdateCursor();
            }
            return;
        }
        FStroke = true;
        FPainted.Clear();
        FLast = QPoint(x, y);
        PaintAt(x, y);
    } else if (button == Qt::RightButton) {
        const QPoint centre = FHost.ControlToGlobal(QPoint(x, y));
        TFillValues chosen = FValues;
        if (!FPrompt.Ask(centre, chosen))
            return;
        // The dialog covered the point: the pointer goes back where it was.
        QCursor::setPos(centre);
        FValues = chosen;
        UpdateCursor();
    }
}

void TToolFill::MouseMove(Qt::KeyboardModifiers, qint32 x, qint32 y)
{
    if (FStroke) {
        // A fast pointer jumps: the points between the last position and
        // this one are tried too, closer together than a pixel's radius.
        const QPoint to(x, y);
        const QPoint delta = to - FLast;
        // For a delta of (30, -12) and a PixelRadius of 10, this is 30 / 5 = 6 steps of (5, -2).
        // The last step lands exactly on the new point. PixelRadius must be at least 2, or the
        // divisor becomes 0.
        const int steps = std::max(1, std::max(std::abs(delta.x()), std::abs(delta.y())) / (PixelRadius / 2));
        for (int i = 1; i <= steps; ++i)
            PaintAt(FLast.x() + delta.x() * i / steps, FLast.y() + delta.y() * i / steps);
        FLast = to;
    }
    TClone* item = FHost.CurrentProject().FindAt(x, y);
    // FCursor itself is not changed, so the swatch bucket returns as soon as a pixel is under the
    // pointer.
    FHost.SetControlCursor(item && item->IsPixel() ? FCursor : ToolCursor(3));
}

void TToolFill::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers, qint32, qint32)
{
    // Releasing another button does not end the stroke, and the release after an Alt+click has
    // nothing to commit.
    if (button != Qt::LeftButton || !FStroke)
        return;
    FStroke = false;
    FHost.Document().CommitColors(QStringLiteral("Paint"), FPainted);
}

void TToolFill::PaintAt(qint32 x, qint32 y)
{
    TClone* item = FHost.CurrentProject().FindAt(x, y);
    if (!item || !item->IsPixel())
        return;
    auto* pixel = static_cast<TPixel*>(item);
    if (!FPainted.Note(pixel))
        return;
    pixel->SetColor(FValues.Color);
    pixel->SetBright(FValues.Bright);
    pixel->SetFade(FValues.Fade);
    // The stroke becomes a step at the release; the picture follows now.
    FHost.Document().PictureEdited();
}

// Must follow every change of FValues, since the swatch is painted into the cursor image.
void TToolFill::UpdateCursor()
{
    FCursor = ToolCursor(2, &FValues.Color);
    FHost.SetControlCursor(FCursor);
}

// --- preview tool ---------------------------------------------------------

TToolAnim::TToolAnim(TToolHost& host, const QList<QAction*>& menuActions) : TBaseTool(host, 0, menuActions)
{
    // Cursor number 0 keeps the system arrow.
    FHint = QStringLiteral("Preview of animation");
}
