#include "propform.h"

#include "objectinspector.h"
#include "document/document.h"
#include "project/project.h"

#include <QApplication>
#include <QTimer>
#include <algorithm>

namespace {

// Coordinates and ids stay this far inside 32 bits, so that a circle's box
// (centre ± PixelRadius), the selection's rectangle and a clone's label
// (pixel count + parent id) can never overflow.
constexpr int MaxMagnitude = 1'000'000'000;
// A bitmap needs at least one pixel each way. The largest side is the one a
// generated or opened layout may get, which keeps the picture's memory within
// reach.
constexpr int MaxScreenSide = TProject::MaxScreenSide;

TPropRow IntegerRow(const QString& name, int value, int minimum, int maximum, std::function<void(int)> set)
{
    return {name, TPropRow::pkInteger, value, minimum, maximum,
            [set = std::move(set)](const QVariant& v) { set(v.toInt()); }};
}

std::vector<QVariant> Values(const std::vector<TPropRow>& rows)
{
    std::vector<QVariant> values;
    values.reserve(rows.size());
    for (const TPropRow& row : rows)
        values.push_back(row.Value);
    return values;
}

} // namespace

// X and Y of a pixel or clone: one step each. A selected item takes the
// selection's rectangle with it (the step does that), so that cloning and the
// transforms work from where the items really are.
std::vector<TPropRow> TPropForm::PositionRows(TClone* item)
{
    TDocument& document = FDocument;
    const auto move = [&document, item](const char* caption, qint32 x, qint32 y) {
        document.ChangePositions(QLatin1String(caption), {item}, [item, x, y] {
            item->SetX(x);
            item->SetY(y);
        });
    };
    return {
        IntegerRow(QStringLiteral("X"), item->X(), -MaxMagnitude, MaxMagnitude,
                   [item, move](int v) { move("X", v, item->Y()); }),
        IntegerRow(QStringLiteral("Y"), item->Y(), -MaxMagnitude, MaxMagnitude,
                   [item, move](int v) { move("Y", item->X(), v); }),
    };
}

std::vector<TPropRow> TPropForm::PixelRows(TPixel* pixel)
{
    TDocument& document = FDocument;
    const auto colour = [&document, pixel](const char* caption, auto set) {
        return [&document, pixel, caption, set](int v) {
            document.ChangeColors(QLatin1String(caption), {pixel}, [pixel, set, v] { set(*pixel, v); });
        };
    };
    auto byte = [](int v) { return static_cast<quint8>(v); };
    const std::vector<TPropRow> position = PositionRows(pixel);
    // The id is the pixel's number in scripts and the link of its clones in
    // the file: changing it here would relink clones to another pixel.
    const TPropRow id{QStringLiteral("Id"), TPropRow::pkInteger, pixel->Id(), 0, 0, {}};
    std::vector<TPropRow> rows{id, position[0], position[1]};
    // Which controller drives the lamp, numbered from 1 as the panel and the
    // labels show it; a project of one controller has nothing to choose.
    if (const TProject* project = document.Project(); project && project->Controllers().Count() > 1) {
        const int index = project->Template().Pixels().IndexOf(pixel);
        if (index >= 0)
            rows.push_back(IntegerRow(QStringLiteral("Controller"), project->Controllers().ControllerOf(index) + 1, 1,
                                      project->Controllers().Count(), [&document, pixel](int v) {
                                          document.AssignToController({pixel}, v - 1);
                                      }));
    }
    const std::vector<TPropRow> colours{
        IntegerRow(QStringLiteral("R"), pixel->R(), 0, 255, colour("R", [byte](TPixel& p, int v) { p.SetR(byte(v)); })),
        IntegerRow(QStringLiteral("G"), pixel->G(), 0, 255, colour("G", [byte](TPixel& p, int v) { p.SetG(byte(v)); })),
        IntegerRow(QStringLiteral("B"), pixel->B(), 0, 255, colour("B", [byte](TPixel& p, int v) { p.SetB(byte(v)); })),
        IntegerRow(QStringLiteral("Bright"), pixel->Bright(), 0, 255,
                   colour("Bright", [byte](TPixel& p, int v) { p.SetBright(byte(v)); })),
        IntegerRow(QStringLiteral("Fade"), pixel->Fade(), -128, 127,
                   colour("Fade", [](TPixel& p, int v) { p.SetFade(static_cast<qint8>(v)); })),
    };
    rows.insert(rows.end(), colours.begin(), colours.end());
    return rows;
}

std::vector<TPropRow> TPropForm::CloneRows(TClone* clone)
{
    // Which lamp a clone repeats is decided when it is made; it only shows here.
    TPropRow parent{QStringLiteral("Parent"), TPropRow::pkInteger, clone->Parent() ? clone->Parent()->Id() : 0, 0, 0, {}};
    const std::vector<TPropRow> position = PositionRows(clone);
    return {parent, position[0], position[1]};
}

std::vector<TPropRow> TPropForm::ProjectRows(TProject* project)
{
    TDocument& document = FDocument;
    // The screen's size is not stored in the file: it changes the view only.
    const auto resize = [&document, project](int width, int height) {
        project->SetWidth(width);
        project->SetHeight(height);
        document.ViewPropertiesEdited();
    };
    return {
        {QStringLiteral("Description"), TPropRow::pkText, project->Description(), 0, 0,
         [&document](const QVariant& v) { document.SetDescription(v.toString()); }},
        {QStringLiteral("CloneVisible"), TPropRow::pkBoolean, project->CloneVisible(), 0, 0,
         [&document](const QVariant& v) { document.SetCloneVisible(v.toBool()); }},
        IntegerRow(QStringLiteral("Width"), project->Width(), 1, MaxScreenSide,
                   [project, resize](int v) { resize(v, project->Height()); }),
        IntegerRow(QStringLiteral("Height"), project->Height(), 1, MaxScreenSide,
                   [project, resize](int v) { resize(project->Width(), v); }),
    };
}

TPropForm::TPropForm(TPanelHost* main, TDocument& document)
    : TPanel(main, QStringLiteral("PropForm"), QStringLiteral("Properties"), QStringLiteral("Properties panel")),
      FDocument(document)
{
    FObjProp = new TObjectInspector(this);
    // An editor may finish its edit after the object went away (the keyboard
    // left it because the selection changed); only the object still shown
    // takes the value.
    FObjProp->SetAccept([this] { return Current() == FShown; });
    setWidget(FObjProp);
    resize(320, 240);

    // The old project's rows go before it does.
    connect(&FDocument, &TDocument::ProjectAboutToBeReplaced, this, [this] {
        FObjProp->SetRows({});
        FShown = {};
        FValues.clear();
    });
    // A value held back while the user typed over it catches up once the
    // keyboard leaves the field.
    connect(qApp, &QApplication::focusChanged, this, [this] {
        // Once the focus change is complete: the field finishes its edit on
        // the way out.
        if (FHeldBack)
            QTimer::singleShot(0, this, [this] {
                if (FHeldBack)
                    Refresh();
            });
    });
    for (auto signal : {&TDocument::ProjectReplaced, &TDocument::ItemsChanged, &TDocument::SelectionChanged,
                        &TDocument::PropertiesChanged, &TDocument::ControllersChanged})
        connect(&FDocument, signal, this, &TPropForm::Refresh);
}

TPropForm::TInspected TPropForm::Current() const
{
    TProject* project = FDocument.Project();
    if (!project)
        return {};
    const TSelection& selection = project->Selection();
    if (selection.IsEmpty())
        return {project, nullptr, false};
    TClone* item = selection[0];
    return {project, item, item->IsPixel()};
}

std::vector<TPropRow> TPropForm::Rows(const TInspected& inspected)
{
    if (!inspected.Project)
        return {};
    if (!inspected.Item)
        return ProjectRows(inspected.Project);
    if (inspected.IsPixel)
        return PixelRows(static_cast<TPixel*>(inspected.Item));
    return CloneRows(inspected.Item);
}

void TPropForm::Refresh()
{
    const TInspected current = Current();
    std::vector<TPropRow> rows = Rows(current);
    std::vector<QVariant> values = Values(rows);
    if (current == FShown && FObjProp->SameLines(rows)) {
        if (values == FValues && !FHeldBack)
            return;
        // In place, so that the keyboard stays in its field and shows what an
        // undo brought back; only a field the user is typing in keeps his
        // text until he enters it or leaves.
        FHeldBack = FObjProp->UpdateValues(std::move(rows));
    } else {
        FObjProp->SetRows(std::move(rows));
        FShown = current;
        FHeldBack = false;
    }
    FValues = std::move(values);
}
