/*
 * Carries out the layout commands of template design: it plans lamps as offsets, lets the user
 * place or wire them on the screen, and hands the result to LayoutEdit. While the user works, a
 * pick receives the screen's mouse and key events and paints the preview. FPick owns the pick and
 * the screen holds a bare pointer to it. When the screen lets go, Dropped() deletes the pick, so
 * code that ends one first copies out whatever it still needs.
 */
#include "layoutcommands.h"

#include "layoutdlgs.h"

#include "document/document.h"
#include "document/layoutsteps.h"
#include "project/layoutplan.h"
#include "screen/workscreen.h"
#include "ui/actiontable.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QSpinBox>

#include <algorithm>
#include <limits>
#include <optional>

namespace {

constexpr qint32 P = PixelRadius;

// The wire as the preview draws it: from lamp to lamp in their new order,
// a dot on the first.
void DrawWire(QPainter& painter, const std::vector<QPointF>& lamps, const std::function<QPointF(QPointF)>& at)
{
    // front() below needs at least one lamp.
    if (lamps.empty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath wire;
    wire.moveTo(at(lamps.front()));
    for (size_t i = 1; i < lamps.size(); ++i)
        wire.lineTo(at(lamps[i]));
    painter.setPen(QPen(QColor(255, 140, 0), 2.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(wire);
    painter.setBrush(QColor(255, 140, 0));
    painter.drawEllipse(at(lamps.front()), 5, 5);
    painter.restore();
}

} // namespace

// Shows where the lamps would go under the pointer; a left click places
// them, Escape gives up.
class TLayoutCommands::TPlacePick : public TScreenPick {
public:
    TPlacePick(TLayoutCommands& owner, QString text, std::vector<QPoint> offsets)
        : FOwner(owner), FText(std::move(text)), FOffsets(std::move(offsets))
    {
    }
    void MouseDown(Qt::MouseButton button, QPoint at) override
    {
        if (button == Qt::LeftButton)
            Place(at);
    }
    void MouseMove(QPoint at) override
    {
        // Until the pointer has moved once, FAt is empty and Paint() draws nothing.
        FAt = at;
        FOwner.FUses.Screen.Repaint();
    }
    bool Key(int key) override
    {
        if (key != Qt::Key_Escape)
            return false;
        Finish();
        return true;
    }
    void Paint(QPainter& painter, const std::function<QPointF(QPointF)>& at) override
    {
        if (!FAt)
            return;
        painter.save();
        painter.setPen(QPen(QColor(30, 136, 229), 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        // A large grid shows as its outline only: a ghost of every lamp
        // would slow the pointer down.
        const QPoint origin = Origin(*FAt);
        if (FOffsets.size() <= 2000) {
            for (const QPoint& offset : FOffsets) {
                const QPointF centre = at(origin + offset);
                // The radius is measured between two mapped points, so the ghosts grow with the
                // view: where at() doubles distances, r is 2 * P.
                const QPointF edge = at(origin + offset + QPoint(P, 0));
                const qreal r = edge.x() - centre.x();
                painter.drawEllipse(centre, r, r);
            }
        }
        QRect extent;
        for (const QPoint& offset : FOffsets)
            extent |= QRect(origin + offset - QPoint(P, P), QSize(2 * P, 2 * P));
        // QRect::bottomRight() lies one short of the true edge. A lamp at x = 100 spans 100 - P to
        // 100 + P, but its right() is 100 + P - 1, hence the added point.
        painter.drawRect(QRectF(at(extent.topLeft()), at(extent.bottomRight() + QPoint(1, 1))));
        painter.restore();
    }
    void Dropped() override { FOwner.Dropped(this); }

private:
    // The first lamp goes to the click; a run to the left or up is pushed
    // back onto the screen as a whole, so that no lamp is out of reach.
    QPoint Origin(QPoint click) const
    {
        // Raises the origin until the leftmost and topmost lamps have their centres at least P
        // from the edge. With offsets 0, -26 and -52 and a click at x = 30, the origin moves to P
        // + 52 and the last lamp lands at P.
        QPoint origin = click;
        for (const QPoint& offset : FOffsets) {
            origin.setX(std::max(origin.x(), P - offset.x()));
            origin.setY(std::max(origin.y(), P - offset.y()));
        }
        return origin;
    }
    void Place(QPoint click)
    {
        const QPoint origin = Origin(click);
        std::vector<TNewLamp> lamps;
        lamps.reserve(FOffsets.size());
        for (const QPoint& offset : FOffsets)
            lamps.push_back({origin + offset, {}, false, {}});
        // Finish() makes the screen drop this pick, and Dropped() then deletes it. Document and
        // text are therefore held in locals, and no member may be used after that call.
        TDocument& document = FOwner.FUses.Document;
        const QString text = FText;
        Finish();
        LayoutEdit::AddLamps(document, text, lamps);
    }
    void Finish() { FOwner.FUses.Screen.SetPick(nullptr); }

    TLayoutCommands& FOwner;
    QString FText;
    std::vector<QPoint> FOffsets;
    std::optional<QPoint> FAt;
};

// The wire through the selected lamps: drawn on the screen with the mouse
// (a drag draws, clicks add corners), or, for a matrix, only shown while
// its dialog is open. Enter numbers the lamps along it; Escape leaves them.
class TLayoutCommands::TWirePick : public TScreenPick {
public:
    TWirePick(TLayoutCommands& owner, std::vector<TPixel*> lamps, bool drawn)
        : FOwner(owner), FLamps(std::move(lamps)), FDrawn(drawn)
    {
        // Until a path or a matrix gives another order, the wire shows the lamps in the order they
        // were handed over.
        FOrder = FLamps;
    }
    void MouseDown(Qt::MouseButton button, QPoint at) override
    {
        if (!FDrawn || button != Qt::LeftButton)
            return;
        // Each press adds a point, so separate clicks make corners joined by straight lines, while
        // a drag adds the points in between through MouseMove().
        FDragging = true;
        FPath.push_back(at);
        Follow();
    }
    void MouseMove(QPoint at) override
    {
        if (!FDragging)
            return;
        FPath.push_back(at);
        Follow();
    }
    void MouseUp(Qt::MouseButton, QPoint) override { FDragging = false; }
    // Enter applies the order if a wire has been drawn; with no point yet, or in the matrix
    // preview, it just ends the pick as Escape does. Other keys are reported as not handled.
    bool Key(int key) override
    {
        if (key == Qt::Key_Escape)
            Finish(false);
        else if (key == Qt::Key_Return || key == Qt::Key_Enter)
            Finish(FDrawn && !FPath.empty());
        else
            return false;
        return true;
    }
    void Paint(QPainter& painter, const std::function<QPointF(QPointF)>& at) override
    {
        // A single point makes no line yet, though Follow() has already ordered the lamps by it.
        if (FPath.size() > 1) {
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(QColor(120, 120, 120), 1.5, Qt::DashLine));
            QPainterPath path;
            path.moveTo(at(FPath.front()));
            for (const QPointF& point : FPath)
                path.lineTo(at(point));
            painter.drawPath(path);
            painter.restore();
        }
        std::vector<QPointF> wire;
        wire.reserve(FOrder.size());
        for (const TPixel* pixel : FOrder)
            wire.emplace_back(pixel->X(), pixel->Y());
        DrawWire(painter, wire, at);
    }
    void Dropped() override { FOwner.Dropped(this); }

    void ShowMatrix(const LayoutPlan::TMatrixWiring& wiring)
    {
        std::vector<QPoint> places;
        places.reserve(FLamps.size());
        for (const TPixel* pixel : FLamps)
            places.emplace_back(pixel->X(), pixel->Y());
        SetOrder(LayoutPlan::AsMatrix(places, wiring));
    }
    const std::vector<TPixel*>& Order() const { return FOrder; }

private:
    // The numbers are indexes into FLamps, not into the order shown before, so successive previews
    // do not build on each other. With lamps A, B, C, the order {2, 0, 1} gives C, A, B.
    void SetOrder(const std::vector<int>& order)
    {
        FOrder.clear();
        for (const int index : order)
            FOrder.push_back(FLamps[size_t(index)]);
        FOwner.FUses.Screen.Repaint();
    }
    // Works out the order anew from the whole path after each added point, so the preview is what
    // Enter would apply.
    void Follow()
    {
        std::vector<QPointF> places;
        places.reserve(FLamps.size());
        for (const TPixel* pixel : FLamps)
            places.emplace_back(pixel->X(), pixel->Y());
        SetOrder(LayoutPlan::AlongPath(places, FPath));
    }
    void Finish(bool apply)
    {
        TDocument& document = FOwner.FUses.Document;
        // SetPick(nullptr) deletes this pick by way of Dropped(), so the order and the document
        // are taken out beforehand. The pick is also gone before Rewire() changes the lamps.
        const std::vector<TPixel*> order = FOrder;
        FOwner.FUses.Screen.SetPick(nullptr);
        if (apply)
            LayoutEdit::Rewire(document, order);
    }

    TLayoutCommands& FOwner;
    std::vector<TPixel*> FLamps;
    std::vector<TPixel*> FOrder;
    std::vector<QPointF> FPath;
    bool FDrawn;
    bool FDragging = false;
};

TLayoutCommands::TLayoutCommands(const TUses& uses)
    : FUses(uses), FScreen(&uses.Screen), FStripDlg(std::make_unique<TStripDlg>(&uses.Main)),
      FMatrixDlg(std::make_unique<TMatrixDlg>(&uses.Main)), FWiringDlg(std::make_unique<TWiringDlg>(&uses.Main))
{
}

// The screen must forget the pick before FPick frees it. FScreen turns null if the screen was
// destroyed first, a case in which the reference in FUses could no longer be used.
TLayoutCommands::~TLayoutCommands()
{
    if (FPick && FScreen)
        FScreen->SetPick(nullptr);
}

// Runs while a pick is being ended, often from within that pick's own method, so the caller must
// not touch its members afterwards. The watch on the lamps ends with the pick; disconnecting one
// that was not set does no harm.
void TLayoutCommands::Dropped(TScreenPick* pick)
{
    QObject::disconnect(FItemsWatch);
    // The screen let go of it: nothing else holds it.
    if (FPick.get() == pick)
        FPick.reset();
}

void TLayoutCommands::Wire(const TActions& actions)
{
    OnCommand(actions["ActAddStrip"], FUses.Log, [this] { AddStrip(); });
    OnCommand(actions["ActAddMatrix"], FUses.Log, [this] { AddMatrix(); });
    OnCommand(actions["ActWiringOrder"], FUses.Log, [this] { WiringOrder(); });
    OnCommand(actions["ActCopyLamps"], FUses.Log, [this] { CopyLamps(); });
    OnCommand(actions["ActPasteLamps"], FUses.Log, [this] { PasteLamps(); });
}

// Also the null check for the commands: they use the project without a further test once this has
// returned true.
bool TLayoutCommands::InTemplateDesign() const
{
    const TProject* project = FUses.Document.Project();
    return project && project->Mode() == modeTemplateEdit && !project->DebugMode();
}

// Needs an open project. The result follows the template's order, not the order in which the lamps
// were selected.
std::vector<TPixel*> TLayoutCommands::SelectedPixels() const
{
    std::vector<TPixel*> pixels;
    const TProject& project = *FUses.Document.Project();
    for (TPixel* pixel : project.Template().Pixels())
        if (project.Selection().Includes(pixel))
            pixels.push_back(pixel);
    return pixels;
}

void TLayoutCommands::PlaceOnClick(const QString& text, std::vector<QPoint> offsets)
{
    // Ends an earlier pick first, so that it is freed through Dropped(). Assigning FPick straight
    // away would delete a pick the screen still points to.
    FUses.Screen.SetPick(nullptr);
    FPick = std::make_unique<TPlacePick>(*this, text, std::move(offsets));
    FUses.Screen.SetPick(FPick.get());
    // The keys (Escape) go to the screen that waits for the click.
    FUses.Screen.PB()->setFocus();
}

void TLayoutCommands::AddStrip()
{
    if (!InTemplateDesign() || FStripDlg->exec() != QDialog::Accepted)
        return;
    // The list's index is used as the enum value, so the entries in TStripDlg must keep the order
    // of TDirection.
    const auto direction = LayoutPlan::TDirection(FStripDlg->Direction()->currentIndex());
    // Planned from (0, 0), the places are offsets from the first lamp; TPlacePick adds the clicked
    // point.
    PlaceOnClick(QStringLiteral("Add strip"),
                 LayoutPlan::Strip({0, 0}, FStripDlg->Count()->value(), FStripDlg->Spacing()->value(), direction));
}

void TLayoutCommands::AddMatrix()
{
    if (!InTemplateDesign() || FMatrixDlg->exec() != QDialog::Accepted)
        return;
    PlaceOnClick(QStringLiteral("Add matrix"),
                 LayoutPlan::Matrix({0, 0}, FMatrixDlg->Columns()->value(), FMatrixDlg->Rows()->value(),
                                    FMatrixDlg->Spacing()->value()));
}

// Works in two stages. While the dialog is open, a pick that ignores the mouse previews the matrix
// order. Then either that order is applied, or a second pick lets the user draw the wire.
void TLayoutCommands::WiringOrder()
{
    if (!InTemplateDesign())
        return;
    std::vector<TPixel*> lamps = SelectedPixels();
    if (lamps.size() < 2)
        return;
    FUses.Screen.SetPick(nullptr);
    auto pick = std::make_unique<TWirePick>(*this, lamps, false);
    // FPick takes over the ownership; the bare pointer serves the preview and the check after the
    // dialog.
    TWirePick* preview = pick.get();
    FPick = std::move(pick);
    FUses.Screen.SetPick(preview);
    const auto show = [this, preview] {
        if (FWiringDlg->Way() == TWiringDlg::wyMatrix)
            preview->ShowMatrix(FWiringDlg->Wiring());
    };
    // The first preview is asked for here, since the dialog signals changes and not its opening.
    show();
    const QMetaObject::Connection follow = QObject::connect(FWiringDlg.get(), &TWiringDlg::WiringChanged, show);
    const bool accepted = FWiringDlg->exec() == QDialog::Accepted;
    // The handler holds the preview's pointer and the dialog lives on for later use, so the
    // connection must end before the preview does.
    QObject::disconnect(follow);
    // The dialog may have outlived the project it was opened for.
    if (FPick.get() != preview)
        return;
    // Copied, because dropping the pick deletes the preview that holds it.
    const std::vector<TPixel*> order = preview->Order();
    FUses.Screen.SetPick(nullptr);
    if (!accepted)
        return;
    if (FWiringDlg->Way() == TWiringDlg::wyMatrix) {
        LayoutEdit::Rewire(FUses.Document, order);
        return;
    }
    FPick = std::make_unique<TWirePick>(*this, std::move(lamps), true);
    FUses.Screen.SetPick(FPick.get());
    FUses.Screen.PB()->setFocus();
    // The wire holds the lamps it was drawn for: any other change of the
    // lamps (an undo, a deletion) ends it before it could name one gone.
    FItemsWatch = QObject::connect(&FUses.Document, &TDocument::ItemsChanged, &FUses.Screen,
                                   [this] { FUses.Screen.SetPick(nullptr); });
}

void TLayoutCommands::CopyLamps()
{
    if (!InTemplateDesign())
        return;
    const std::vector<LampClipboard::TLamp> lamps = LampClipboard::Selected(*FUses.Document.Project());
    if (lamps.empty())
        return;
    // The clipboard takes ownership of the data. An empty selection has returned above, leaving
    // the clipboard and the paste count as they were.
    auto* data = new QMimeData;
    data->setData(LampClipboard::MimeType, LampClipboard::Encode(lamps));
    QApplication::clipboard()->setMimeData(data);
    FPastes = 0;
}

void TLayoutCommands::PasteLamps()
{
    if (!InTemplateDesign())
        return;
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data || !data->hasFormat(LampClipboard::MimeType))
        return;
    const auto lamps = LampClipboard::Decode(data->data(LampClipboard::MimeType));
    if (!lamps) {
        FUses.Log.AddError(QStringLiteral("Cannot paste lamps: the clipboard's data are damaged"));
        return;
    }
    // Smallest x and y over all lamps, which may come from two of them: (40, 90) and (100, 30)
    // give (40, 30). Clones are not counted. The sums are kept in 64 bits so that large
    // coordinates cannot overflow.
    qint64 left = std::numeric_limits<qint32>::max();
    qint64 top = std::numeric_limits<qint32>::max();
    for (const LampClipboard::TLamp& lamp : *lamps) {
        left = std::min<qint64>(left, lamp.At.x());
        top = std::min<qint64>(top, lamp.At.y());
    }
    // Over the screen the first lamp's corner goes to the pointer; from the
    // menu the copy goes a lamp's width down and right of the last one.
    QWidget* control = FUses.Screen.PB();
    const QWidget* view = FUses.Screen.ASB()->viewport();
    const QPoint pointer = control->mapFromGlobal(QCursor::pos());
    qint64 dx = 0;
    qint64 dy = 0;
    // Both tests are needed: the control may be larger than the scroll area's viewport, and a
    // pointer over its hidden part does not count.
    if (control->isVisible() && control->rect().contains(pointer) &&
        view->rect().contains(view->mapFromGlobal(QCursor::pos()))) {
        const QPoint at = FUses.Screen.ToBitmap(pointer);
        dx = at.x() - left;
        dy = at.y() - top;
    } else {
        // The third paste from the menu after a copy lands 6 * P away from the original.
        ++FPastes;
        dx = dy = qint64(2 * P) * FPastes;
    }
    // No lamp lands where it cannot be reached.
    dx = std::max<qint64>(dx, P - left);
    // With top = 30 and the pointer at 0, dy is -30 and is raised to P - 30, so the topmost lamp
    // lands at P.
    dy = std::max<qint64>(dy, P - top);
    const auto shift = [dx, dy](QPoint at) {
        // A clone may lie left of or above all the lamps and would then get a negative place; it
        // is held at 0. The upper bound leaves room to add P within 32 bits.
        const auto clamp = [](qint64 v) {
            return qint32(std::clamp<qint64>(v, 0, std::numeric_limits<qint32>::max() - P));
        };
        return QPoint(clamp(at.x() + dx), clamp(at.y() + dy));
    };
    std::vector<TNewLamp> added;
    added.reserve(lamps->size());
    for (const LampClipboard::TLamp& lamp : *lamps) {
        TNewLamp item{shift(lamp.At), {lamp.R, lamp.G, lamp.B, lamp.Bright, lamp.Fade}, true, {}};
        // Clones move by the same shift as their lamp and so keep their distance to it, unless the
        // clamp holds one back.
        for (const QPoint& clone : lamp.Clones)
            item.Clones.push_back(shift(clone));
        added.push_back(std::move(item));
    }
    LayoutEdit::AddLamps(FUses.Document, QStringLiteral("Paste lamps"), added);
}
