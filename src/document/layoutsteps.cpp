/*
 * Edits a document's layout: appending lamps with their clones, changing the wiring order and
 * setting the venue picture. The functions check the request first and push nothing when they
 * refuse it. AddLamps changes the project itself and then pushes a step whose first redo is
 * skipped, while Rewire and SetVenue push a step whose first redo makes the change. The lamp steps
 * work by places and counts in the layout's lists, so they must be undone and redone in the undo
 * stack's order.
 */
#include "layoutsteps.h"

#include "project/project.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace {

// Puts the items in the new arrangement: the one at from[k] goes to
// places[k]. Walks each cycle once with swaps, so a million entries cost
// no copy of their list.
template <class Swap>
void Permute(const std::vector<int>& places, const std::vector<int>& from, Swap swap)
{
    // Maps a place to the place that its new item comes from. The places may be few and far apart,
    // so they cannot serve as indexes.
    std::unordered_map<int, int> source;
    source.reserve(places.size());
    for (size_t k = 0; k < places.size(); ++k)
        source.emplace(places[k], from[k]);
    std::unordered_set<int> done;
    done.reserve(places.size());
    for (const int start : places) {
        if (done.count(start))
            continue;
        int current = start;
        // With places 2, 5, 7 and from 5, 7, 2, the walk from 2 swaps 2 with 5, then 5 with 7, and
        // stops because 7 draws from 2. Each swap settles current and carries the item that began
        // at start on to next.
        while (true) {
            done.insert(current);
            // from has to be a rearrangement of places: only then is the key found here and does
            // the walk come back to its start.
            const int next = source.at(current);
            if (next == start)
                break;
            swap(current, next);
            current = next;
        }
    }
}

} // namespace

namespace LayoutEdit {

std::vector<TPixel*> AddLamps(TDocument& document, const QString& text, const std::vector<TNewLamp>& lamps)
{
    TProject* project = document.Project();
    std::vector<TPixel*> added;
    if (!project || project->Mode() != modeTemplateEdit || project->DebugMode() || lamps.empty())
        return added;
    // Both counts are read before anything is added: undo takes off whatever lies at or beyond
    // them.
    const int firstPixel = project->PixelCount();
    const int firstClone = project->CloneCount();
    TSelection& selection = project->Selection();
    selection.Clear();
    for (const TNewLamp& lamp : lamps) {
        TPixel* pixel = project->AddPixel(lamp.At.x(), lamp.At.y());
        // A refused pixel ends the adding. The lamps before it stay and belong to the step, so the
        // returned list can be shorter than lamps.
        if (!pixel)
            break;
        if (lamp.HasLook)
            pixel->StoreColor(lamp.Look.R, lamp.Look.G, lamp.Look.B, lamp.Look.Bright, lamp.Look.Fade);
        selection.Add(pixel);
        for (const QPoint& at : lamp.Clones) {
            auto clone = std::make_unique<TClone>(project, pixel);
            clone->StorePosition(at.x(), at.y());
            selection.Add(project->Template().Clones().Add(std::move(clone)));
        }
        added.push_back(pixel);
    }
    document.UndoStack().push(new TAddLampsStep(document, text, firstPixel, firstClone));
    return added;
}

bool Rewire(TDocument& document, const std::vector<TPixel*>& order)
{
    TProject* project = document.Project();
    if (!project || order.empty())
        return false;
    const TOwningList<TPixel>& pixels = project->Template().Pixels();
    std::unordered_map<const TPixel*, int> placeOf;
    placeOf.reserve(size_t(pixels.Count()));
    for (int i = 0; i < pixels.Count(); ++i)
        placeOf.emplace(pixels[i], i);
    std::vector<int> from;
    from.reserve(order.size());
    for (const TPixel* pixel : order) {
        // A lamp the layout no longer holds (undone meanwhile) has no place.
        const auto place = placeOf.find(pixel);
        if (place == placeOf.end())
            return false;
        from.push_back(place->second);
    }
    // Sorting the present places gives the ones to fill. For lamps now at 7, 2 and 5, places
    // becomes 2, 5, 7, so the lamp at 7 goes to 2.
    std::vector<int> places = from;
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());
    // A lamp given twice leaves fewer distinct places than lamps.
    if (places.size() != from.size())
        return false;
    // Only the lamps that move make the step.
    std::vector<int> movedPlaces;
    std::vector<int> movedFrom;
    // Leaving out the lamps that stay keeps the same set of numbers in both lists, as Permute
    // needs, and keeps movedPlaces ascending, as TRewireStep::Apply needs.
    for (size_t k = 0; k < places.size(); ++k)
        if (places[k] != from[k]) {
            movedPlaces.push_back(places[k]);
            movedFrom.push_back(from[k]);
        }
    if (movedPlaces.empty())
        return false;
    document.UndoStack().push(new TRewireStep(document, std::move(movedPlaces), std::move(movedFrom)));
    return true;
}

bool SetVenue(TDocument& document, const QString& text, const TVenue& venue)
{
    TProject* project = document.Project();
    if (!project || project->Mode() != modeTemplateEdit || project->DebugMode() || project->Venue() == venue)
        return false;
    // The present venue is copied into the step before push runs Do, which overwrites it.
    document.UndoStack().push(new TVenueStep(document, text, project->Venue(), venue));
    return true;
}

} // namespace LayoutEdit

// --- adding lamps -----------------------------------------------------------

TAddLampsStep::TAddLampsStep(TDocument& document, const QString& text, int firstPixel, int firstClone)
    : TStep(document, text, true), FFirstPixel(firstPixel), FFirstClone(firstClone)
{
}

int TAddLampsStep::Changes() const
{
    return TDocument::chItems | TDocument::chSelection | TDocument::chPlaces;
}

// Runs only after an Undo, since the first redo is skipped, and puts back the very objects that
// Undo took.
void TAddLampsStep::Do()
{
    TTemplate& layout = Project().Template();
    TSelection& selection = Project().Selection();
    selection.Clear();
    for (auto& pixel : FPixels)
        selection.Add(layout.Pixels().Add(std::move(pixel)));
    for (auto& clone : FClones)
        selection.Add(layout.Clones().Add(std::move(clone)));
    FPixels.clear();
    FClones.clear();
}

void TAddLampsStep::Undo()
{
    TTemplate& layout = Project().Template();
    std::unordered_set<const TClone*> taken;
    // Taken from the end: with FFirstClone 4 and six clones, place 5 goes first and then place 4.
    while (layout.Clones().Count() > FFirstClone) {
        FClones.push_back(layout.Clones().Extract(layout.Clones().Count() - 1));
        taken.insert(FClones.back().get());
    }
    while (layout.Pixels().Count() > FFirstPixel) {
        FPixels.push_back(layout.Pixels().Extract(layout.Pixels().Count() - 1));
        taken.insert(FPixels.back().get());
    }
    // The taking ran backwards. Reversed, the lists let Do append in the first order, so each item
    // regains its old place.
    std::reverse(FClones.begin(), FClones.end());
    std::reverse(FPixels.begin(), FPixels.end());
    Project().Selection().RemoveIf([&taken](const TClone* item) { return taken.count(item) > 0; });
}

// --- wiring order -----------------------------------------------------------

TRewireStep::TRewireStep(TDocument& document, std::vector<int> places, std::vector<int> from)
    : TStep(document, QStringLiteral("Wiring order"), false), FPlaces(std::move(places)), FFrom(std::move(from))
{
}

int TRewireStep::Changes() const
{
    return TDocument::chItems;
}

void TRewireStep::Apply(bool forward)
{
    TProject& project = Project();
    TOwningList<TPixel>& pixels = project.Template().Pixels();
    // FPlaces is ascending and not empty, so its last entry is the highest place touched, and each
    // frame needs entries up to it.
    const int reach = FPlaces.back() + 1;
    // Undo is the same permutation with the lists exchanged: the lamp at places[k] goes back to
    // from[k].
    const std::vector<int>& places = forward ? FPlaces : FFrom;
    const std::vector<int>& from = forward ? FFrom : FPlaces;
    const bool first = FOtherIds.empty();
    if (first) {
        FShortFrames.assign(size_t(project.FrameCount()), -1);
        FOtherIds.assign(size_t(project.FrameCount()), {});
    }

    if (forward) {
        for (int f = 0; f < project.FrameCount(); ++f) {
            std::vector<TFramePixel>& entries = project.Frame(f)->Pixels();
            // A frame made before the last lamps came has no entries for
            // them: they take the lamp's look, as a frame fitted to the
            // layout does, so that they can move with it.
            if (int(entries.size()) < reach) {
                // With reach 8 and five entries, 5 is noted and entries 5, 6 and 7 are appended.
                FShortFrames[size_t(f)] = int(entries.size());
                for (int i = int(entries.size()); i < reach; ++i) {
                    TFramePixel entry = TFramePixel::Of(*pixels[i]);
                    entry.SetId(i);
                    entries.push_back(entry);
                }
            }
            // Must be read before the entries move, as SetId below overwrites the numbers.
            if (first)
                for (const int place : FFrom)
                    if (entries[size_t(place)].Id() != place)
                        FOtherIds[size_t(f)].emplace_back(place, entries[size_t(place)].Id());
        }
    }

    Permute(places, from, [&pixels](int a, int b) { pixels.Exchange(a, b); });
    for (const int place : places)
        pixels[place]->StoreId(place);
    for (int f = 0; f < project.FrameCount() && f < int(FShortFrames.size()); ++f) {
        std::vector<TFramePixel>& entries = project.Frame(f)->Pixels();
        Permute(places, from, [&entries](int a, int b) { std::swap(entries[size_t(a)], entries[size_t(b)]); });
        for (const int place : places)
            entries[size_t(place)].SetId(place);
        // The entries are back at their own places here, so the noted numbers can be written by
        // place and the appended entries cut off again.
        if (!forward) {
            for (const auto& [place, id] : FOtherIds[size_t(f)])
                entries[size_t(place)].SetId(id);
            if (FShortFrames[size_t(f)] >= 0)
                entries.resize(size_t(FShortFrames[size_t(f)]));
        }
    }
    // The range includes its last frame, so a project without frames has none to report.
    if (project.FrameCount() > 0)
        project.FramesEdited(0, project.FrameCount() - 1);
    project.SetModified(true);
}

TVenueStep::TVenueStep(TDocument& document, const QString& text, TVenue before, TVenue after)
    : TStep(document, text, false), FBefore(std::move(before)), FAfter(std::move(after))
{
}

void TVenueStep::Do()
{
    Project().Venue() = FAfter;
}

void TVenueStep::Undo()
{
    Project().Venue() = FBefore;
}

int TVenueStep::Changes() const
{
    return TDocument::chProperties;
}
