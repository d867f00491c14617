/*
 * Keeps a project's list of controllers and answers which lamps hang on which one, and at what
 * number. The list is held here, but each pixel carries its own controller index, so both have to
 * be changed together, as SetPlan and Reset do. The numbers come from a table that Rebuild fills
 * on demand and that is dropped when list or assignment is replaced. The static functions never
 * touch the project: they take a plan or a template and return a new plan, which takes effect once
 * it is passed to SetPlan.
 */
#include "controllers.h"

#include "project.h"

#include <algorithm>
#include <numeric>

bool TControllerPlan::IsValid(qint32 pixelCount) const
{
    // The size test comes first so that the count fits a qint32 below. A template without pixels
    // is valid with an empty assignment, but still needs one controller.
    if (Controllers.empty() || Controllers.size() > size_t(TControllers::MaxControllers) ||
        Assignment.size() != size_t(pixelCount))
        return false;
    const qint32 count = qint32(Controllers.size());
    return std::all_of(Assignment.begin(), Assignment.end(), [count](qint32 c) { return c >= 0 && c < count; });
}

QString TControllers::DefaultName(int index)
{
    return QStringLiteral("Controller %1").arg(index + 1);
}

TControllers::TControllers(const TProject& project) : FProject(project)
{
    // The list is never empty: it starts with one entry, Reset leaves one and SetPlan refuses a
    // plan without any. The clamps to Count() - 1 rely on this, as std::clamp is undefined when
    // the upper bound is below the lower.
    FControllers.emplace_back(DefaultName(0));
}

void TControllers::Rebuild() const
{
    const TTemplate& layout = FProject.Template();
    const TOwningList<TPixel>& pixels = layout.Pixels();
    FPlaces.resize(size_t(pixels.Count()));
    FPixelsOf.assign(FControllers.size(), {});
    const qint32 last = Count() - 1;
    for (int i = 0; i < pixels.Count(); ++i) {
        // An index beyond the list cannot come from a step or the file's
        // reader; should one slip through, the lamp is still numbered.
        const qint32 c = std::clamp(pixels[i]->ControllerIndex(), 0, last);
        // The list's length before the push is the pixel's place. Pixels on controllers 0, 1, 0
        // get places 0, 0, 1, and the lists become {0, 2} and {1}.
        std::vector<qint32>& own = FPixelsOf[size_t(c)];
        FPlaces[size_t(i)] = qint32(own.size());
        own.push_back(i);
    }
    FCacheTemplate = &layout;
    FCacheRevision = pixels.Revision();
    FCacheValid = true;
}

namespace {
// Gives PixelsOf something lasting to refer to when the index is out of range.
const std::vector<qint32> NoPixels;
} // namespace

// Reads the pixel directly, without the table, and clamps as Rebuild does so that both name the
// same controller.
int TControllers::ControllerOf(int pixelIndex) const
{
    const TOwningList<TPixel>& pixels = FProject.Template().Pixels();
    if (pixelIndex < 0 || pixelIndex >= pixels.Count())
        return -1;
    return std::clamp(pixels[pixelIndex]->ControllerIndex(), 0, Count() - 1);
}

int TControllers::PlaceOnController(int pixelIndex) const
{
    const TTemplate& layout = FProject.Template();
    if (!FCacheValid || FCacheTemplate != &layout || FCacheRevision != layout.Pixels().Revision())
        Rebuild();
    // Checked only after the table is current, since its size is that of the template it was last
    // built for.
    if (pixelIndex < 0 || size_t(pixelIndex) >= FPlaces.size())
        return -1;
    return FPlaces[size_t(pixelIndex)];
}

// The reference points into the table, which the next Rebuild refills, so don't hold it across a
// change to the template or the controllers.
const std::vector<qint32>& TControllers::PixelsOf(int controller) const
{
    const TTemplate& layout = FProject.Template();
    if (!FCacheValid || FCacheTemplate != &layout || FCacheRevision != layout.Pixels().Revision())
        Rebuild();
    if (controller < 0 || size_t(controller) >= FPixelsOf.size())
        return NoPixels;
    return FPixelsOf[size_t(controller)];
}

// Outputs don't count here: a lone controller with the default name and an output set is still
// default, and HasOutputs tells of the output.
bool TControllers::IsDefault() const
{
    return FControllers.size() == 1 && FControllers.front().Name() == DefaultName(0);
}

TControllerPlan TControllers::Plan() const
{
    TControllerPlan plan;
    plan.Controllers = FControllers;
    const TOwningList<TPixel>& pixels = FProject.Template().Pixels();
    plan.Assignment.reserve(size_t(pixels.Count()));
    for (int i = 0; i < pixels.Count(); ++i)
        plan.Assignment.push_back(ControllerOf(i));
    return plan;
}

bool TControllers::SetPlan(const TControllerPlan& plan)
{
    const TOwningList<TPixel>& pixels = FProject.Template().Pixels();
    // Checked before the first write, so a refused plan leaves both the list and the pixels as
    // they were.
    if (!plan.IsValid(pixels.Count()))
        return false;
    FControllers = plan.Controllers;
    for (int i = 0; i < pixels.Count(); ++i)
        pixels[i]->SetControllerIndex(plan.Assignment[size_t(i)]);
    Invalidate();
    return true;
}

void TControllers::Reset()
{
    // A fresh controller replaces the old ones, so their output settings go as well as their
    // names.
    FControllers.assign(1, TController(DefaultName(0)));
    for (TPixel* pixel : FProject.Template().Pixels())
        pixel->SetControllerIndex(0);
    Invalidate();
}

bool TControllers::HasOutputs() const
{
    return std::any_of(FControllers.begin(), FControllers.end(),
                       [](const TController& c) { return !(c.Output() == TOutputSettings()); });
}

void TControllers::SetOutput(int index, const TOutputSettings& output)
{
    // Names and outputs have no part in the places, so neither setter invalidates the table.
    if (index >= 0 && index < Count())
        FControllers[size_t(index)].SetOutput(output);
}

void TControllers::SetName(int index, const QString& name)
{
    if (index >= 0 && index < Count())
        FControllers[size_t(index)].SetName(name);
}

TControllerPlan TControllers::Assign(const TControllerPlan& plan, const std::vector<qint32>& pixels, int controller,
                                     const QString& name)
{
    const int count = int(plan.Controllers.size());
    if (controller < 0 || controller > count || (controller == count && count >= MaxControllers))
        return plan;
    TControllerPlan result = plan;
    // An index equal to the count appends a controller, even when no pixels are given. A
    // controller that loses its last pixel stays in the list.
    if (controller == count)
        result.Controllers.emplace_back(name.isEmpty() ? DefaultName(count) : name);
    for (const qint32 pixel : pixels)
        if (pixel >= 0 && size_t(pixel) < result.Assignment.size())
            result.Assignment[size_t(pixel)] = controller;
    return result;
}

namespace {
// Every pixel's controller through the map from old index to new.
void Remap(TAssignment& assignment, const std::vector<qint32>& newIndex)
{
    // Each entry is looked up once by its old index, so controllers that trade places don't get
    // mixed up.
    for (qint32& c : assignment)
        if (c >= 0 && size_t(c) < newIndex.size())
            c = newIndex[size_t(c)];
}
} // namespace

TControllerPlan TControllers::Move(const TControllerPlan& plan, int from, int to)
{
    const int count = int(plan.Controllers.size());
    if (from < 0 || from >= count || to < 0 || to >= count || from == to)
        return plan;
    std::vector<qint32> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    const qint32 moved = order[size_t(from)];
    order.erase(order.begin() + from);
    // The target counts positions after the removal. Moving 0 to 2 among four gives the order 1,
    // 2, 0, 3, and newIndex, its inverse, becomes 2, 0, 1, 3.
    order.insert(order.begin() + to, moved);
    TControllerPlan result;
    std::vector<qint32> newIndex(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        result.Controllers.push_back(plan.Controllers[size_t(order[size_t(i)])]);
        newIndex[size_t(order[size_t(i)])] = i;
    }
    result.Assignment = plan.Assignment;
    Remap(result.Assignment, newIndex);
    return result;
}

TControllerPlan TControllers::Delete(const TControllerPlan& plan, int index)
{
    const int count = int(plan.Controllers.size());
    if (count <= 1 || index < 0 || index >= count)
        return plan;
    // The lamps stay on their neighbour in wiring order, where a cable
    // would most likely be extended to reach them.
    const int heir = index > 0 ? index - 1 : 1;
    std::vector<qint32> newIndex(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        newIndex[size_t(i)] = i < index ? i : i - 1;
    // Must follow the loop, as it takes the heir's new number. Deleting 0 of three first gives -1,
    // 0, 1, and this turns the -1 into 0.
    newIndex[size_t(index)] = newIndex[size_t(heir)];
    TControllerPlan result;
    result.Controllers = plan.Controllers;
    result.Controllers.erase(result.Controllers.begin() + index);
    result.Assignment = plan.Assignment;
    Remap(result.Assignment, newIndex);
    return result;
}

// Ten lamps at four each give (10 + 3) / 4 = 3 controllers with 4, 4 and 2 lamps. An empty
// template still gets one controller.
TControllerPlan TControllers::SplitByCount(const TTemplate& layout, int maxLamps)
{
    const int pixels = layout.Pixels().Count();
    maxLamps = std::max(maxLamps, 1);
    // More controllers than the list may hold: the last takes the rest.
    const int count = std::clamp((pixels + maxLamps - 1) / maxLamps, 1, int(MaxControllers));
    TControllerPlan plan;
    for (int i = 0; i < count; ++i)
        plan.Controllers.emplace_back(DefaultName(i));
    plan.Assignment.reserve(size_t(pixels));
    for (int i = 0; i < pixels; ++i)
        plan.Assignment.push_back(std::min(i / maxLamps, count - 1));
    return plan;
}

namespace {
// Cuts the span of one coordinate into bands of equal size; each band with
// lamps becomes a controller, in the order of the bands.
TControllerPlan SplitByBands(const TTemplate& layout, int bands, bool byX)
{
    const TOwningList<TPixel>& pixels = layout.Pixels();
    bands = std::clamp(bands, 1, int(TControllers::MaxControllers));
    TControllerPlan plan;
    if (pixels.IsEmpty()) {
        plan.Controllers.emplace_back(TControllers::DefaultName(0));
        return plan;
    }
    const auto coordinate = [byX](const TPixel* pixel) { return qint64(byX ? pixel->X() : pixel->Y()); };
    qint64 low = coordinate(pixels[0]);
    qint64 high = low;
    for (const TPixel* pixel : pixels) {
        low = std::min(low, coordinate(pixel));
        high = std::max(high, coordinate(pixel));
    }
    // The added 1 keeps the divisor above zero and the highest coordinate inside the last band:
    // for 10 to 19 in three bands, 19 gives 9 * 3 / 10 = 2.
    const qint64 span = high - low + 1;
    std::vector<qint32> band(size_t(pixels.Count()));
    std::vector<qint32> used(size_t(bands), -1);
    for (int i = 0; i < pixels.Count(); ++i)
        band[size_t(i)] = qint32((coordinate(pixels[i]) - low) * bands / span);
    for (const qint32 b : band)
        used[size_t(b)] = 0;
    // Bands with lamps are marked 0 and now get consecutive numbers, while empty ones stay -1.
    // With lamps in bands 0, 1 and 3 of four, used becomes 0, 1, -1, 2.
    qint32 next = 0;
    for (qint32& b : used)
        if (b == 0)
            b = next++;
    for (int i = 0; i < next; ++i)
        plan.Controllers.emplace_back(TControllers::DefaultName(i));
    plan.Assignment.reserve(band.size());
    for (const qint32 b : band)
        plan.Assignment.push_back(used[size_t(b)]);
    return plan;
}
} // namespace

TControllerPlan TControllers::SplitByColumns(const TTemplate& layout, int columns)
{
    return SplitByBands(layout, columns, true);
}

TControllerPlan TControllers::SplitByRows(const TTemplate& layout, int rows)
{
    return SplitByBands(layout, rows, false);
}

QString TControllers::LampOwner(int controller) const
{
    if (Count() <= 1 || controller < 0 || controller >= Count())
        return {};
    return QStringLiteral("controller \"%1\"").arg(Controller(controller).Name());
}
