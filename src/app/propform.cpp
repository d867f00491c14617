#include "propform.h"

#include "objectinspector.h"
#include "project/project.h"
#include "screen/workscreen.h"
#include "windows.h"

#include <algorithm>

namespace {

// Coordinates and ids stay this far inside 32 bits, so that a circle's box
// (centre ± PixelRadius), the selection's rectangle and a clone's label
// (pixel count + parent id) can never overflow.
constexpr int MaxMagnitude = 1'000'000'000;
// A bitmap needs at least one pixel each way. The largest side covers every
// generated layout (a vertical line of 128 pixels with six sets of clones
// below is over 23000 high) while keeping the picture's memory within reach.
constexpr int MaxScreenSide = 32767;

TPropRow IntegerRow(const QString& name, int value, int minimum, int maximum, std::function<void(int)> set)
{
    return {name, TPropRow::pkInteger, value, minimum, maximum,
            [set = std::move(set)](const QVariant& v) { set(v.toInt()); }};
}

// X and Y of a pixel or clone. A selected item takes the selection's
// rectangle with it, so that cloning and the transforms work from where the
// items really are.
std::vector<TPropRow> PositionRows(TClone* item)
{
    const auto follow = [item] {
        if (TProject* project = item->Parent() ? item->Parent()->Project() : item->Project();
            project && project->Selection().Includes(item))
            project->Selection().UpdateRect();
    };
    return {
        IntegerRow(QStringLiteral("X"), item->X(), -MaxMagnitude, MaxMagnitude, [item, follow](int v) {
            item->SetX(v);
            follow();
        }),
        IntegerRow(QStringLiteral("Y"), item->Y(), -MaxMagnitude, MaxMagnitude, [item, follow](int v) {
            item->SetY(v);
            follow();
        }),
    };
}

std::vector<TPropRow> PixelRows(TPixel* pixel)
{
    auto byte = [](int v) { return static_cast<quint8>(v); };
    const std::vector<TPropRow> position = PositionRows(pixel);
    // The id is the pixel's number in scripts and the link of its clones in
    // the file: changing it here would relink clones to another pixel.
    const TPropRow id{QStringLiteral("Id"), TPropRow::pkInteger, pixel->Id(), 0, 0, {}};
    return {
        id,
        position[0],
        position[1],
        IntegerRow(QStringLiteral("R"), pixel->R(), 0, 255, [pixel, byte](int v) { pixel->SetR(byte(v)); }),
        IntegerRow(QStringLiteral("G"), pixel->G(), 0, 255, [pixel, byte](int v) { pixel->SetG(byte(v)); }),
        IntegerRow(QStringLiteral("B"), pixel->B(), 0, 255, [pixel, byte](int v) { pixel->SetB(byte(v)); }),
        IntegerRow(QStringLiteral("Bright"), pixel->Bright(), 0, 255,
                   [pixel, byte](int v) { pixel->SetBright(byte(v)); }),
        IntegerRow(QStringLiteral("Fade"), pixel->Fade(), -128, 127,
                   [pixel](int v) { pixel->SetFade(static_cast<qint8>(v)); }),
    };
}

std::vector<TPropRow> CloneRows(TClone* clone)
{
    // Which lamp a clone repeats is decided when it is made; it only shows here.
    TPropRow parent{QStringLiteral("Parent"), TPropRow::pkInteger, clone->Parent() ? clone->Parent()->Id() : 0, 0, 0, {}};
    const std::vector<TPropRow> position = PositionRows(clone);
    return {parent, position[0], position[1]};
}

std::vector<TPropRow> ProjectRows(TProject* project)
{
    return {
        {QStringLiteral("Description"), TPropRow::pkText, project->Description(), 0, 0,
         [project](const QVariant& v) { project->SetDescription(v.toString()); }},
        {QStringLiteral("CloneVisible"), TPropRow::pkBoolean, project->CloneVisible(), 0, 0,
         [project](const QVariant& v) { project->SetCloneVisible(v.toBool()); }},
        IntegerRow(QStringLiteral("Width"), project->Width(), 1, MaxScreenSide,
                   [project](int v) { project->SetWidth(v); }),
        IntegerRow(QStringLiteral("Height"), project->Height(), 1, MaxScreenSide,
                   [project](int v) { project->SetHeight(v); }),
    };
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

TPropForm::TPropForm(TLCW* main)
    : TPanel(main, QStringLiteral("PropForm"), QStringLiteral("Properties"), QStringLiteral("Properties panel"))
{
    FObjProp = new TObjectInspector(this);
    // An editor may finish its edit after the object went away (the keyboard
    // left it because the selection changed); only the object still shown
    // takes the value.
    FObjProp->SetAccept([this] { return Current() == FShown; });
    connect(FObjProp, &TObjectInspector::Modified, this, &TPropForm::ObjPropModified);
    setWidget(FObjProp);
    resize(320, 240);
}

TPropForm::TInspected TPropForm::Current()
{
    if (!WindowsExist() || !Windows().WorkScreen)
        return {};
    TProject* project = Windows().WorkScreen->Project();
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
    const bool sameObject = current == FShown;
    if (sameObject && FObjProp->Editing())
        return;
    std::vector<TPropRow> rows = Rows(current);
    std::vector<QVariant> values = Values(rows);
    if (sameObject && values == FValues)
        return;
    FObjProp->SetRows(std::move(rows));
    FShown = current;
    FValues = std::move(values);
}

void TPropForm::ObjPropModified()
{
    if (Windows().WorkScreen)
        Windows().WorkScreen->Repaint();
}
