/*
 * Makes and takes back the edits of a document as commands on Qt's undo stack, with TStep telling
 * the document afterwards what changed. A step built as already done comes after its edit, so the
 * redo that pushing triggers only announces it; the other steps make their edit in that redo.
 * Pixels, clones and frames taken out of the project are owned by the step until they go back, so
 * their addresses stay good meanwhile. The steps keep places, counts and addresses that fit the
 * state they were made in, so they must run in the stack's order.
 */
#include "steps.h"

#include "document.h"

#include "project/project.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

TStep::TStep(TDocument& document, const QString& text, bool alreadyDone)
    : QUndoCommand(text), FDocument(document), FSkipRedo(alreadyDone)
{
}

void TStep::redo()
{
    // QUndoStack::push calls redo at once. The flag is dropped in that call, so a redo after an
    // undo does run Do.
    if (FSkipRedo)
        FSkipRedo = false;
    else
        Do();
    // Announced after the edit, and for a skipped one as well, so listeners find the state that
    // the step leaves.
    FDocument.Announce(Changes(), Area());
}

void TStep::undo()
{
    Undo();
    FDocument.Announce(Changes(), Area());
}

TProject& TStep::Project() const
{
    return *FDocument.Project();
}

// --- positions ------------------------------------------------------------

TPositionsStep::TPositionsStep(TDocument& document, const QString& text, std::vector<TMove> moves, int drag)
    : TStep(document, text, true), FMoves(std::move(moves)), FDrag(drag)
{
}

namespace {
// One id for every move step: only the drag's number decides the merging.
constexpr int PositionsStepId = 0x4D6F7665;
} // namespace

// Qt offers a new step to the one before it only when their ids are equal and not -1, so a move
// without a drag number stays a step of its own.
int TPositionsStep::id() const
{
    return FDrag > 0 ? PositionsStepId : -1;
}

// Qt has already run redo on the later step when it calls this, so merging joins the records and
// moves no item.
bool TPositionsStep::mergeWith(const QUndoCommand* other)
{
    const auto* later = dynamic_cast<const TPositionsStep*>(other);
    if (!later || later->FDrag != FDrag)
        return false;
    // The index from item to record is built at the first merge and extended after that, so a long
    // drag does not search the list for each move.
    if (FPlaces.empty())
        for (size_t i = 0; i < FMoves.size(); ++i)
            FPlaces.emplace(FMoves[i].Item, i);
    // An item keeps where it was before the drag and takes where it is now.
    for (const TMove& move : later->FMoves) {
        // emplace leaves a known item's entry alone, and for a new one stores the index that
        // push_back is about to fill. An item moved from x 10 to 12 and then from 12 to 15 ends as
        // one record from 10 to 15.
        const auto [place, added] = FPlaces.emplace(move.Item, FMoves.size());
        if (added)
            FMoves.push_back(move);
        else {
            FMoves[place->second].NewX = move.NewX;
            FMoves[place->second].NewY = move.NewY;
        }
    }
    // A drag back to where it began is no step at all.
    setObsolete(std::all_of(FMoves.begin(), FMoves.end(),
                            [](const TMove& m) { return m.OldX == m.NewX && m.OldY == m.NewY; }));
    // True lets the stack delete the later step. If this one has become obsolete, the stack
    // removes it too.
    return true;
}

int TPositionsStep::Changes() const
{
    return TDocument::chItems | TDocument::chSelection | TDocument::chPlaces;
}

std::optional<TRect> TPositionsStep::Area() const
{
    if (FMoves.empty())
        return std::nullopt;
    constexpr qint32 Max = std::numeric_limits<qint32>::max();
    constexpr qint32 Min = std::numeric_limits<qint32>::min();
    // The rectangle starts inside out, so the first move sets all four sides.
    qint32 left = Max, top = Max, right = Min, bottom = Min;
    for (const TMove& move : FMoves) {
        left = std::min({left, move.OldX, move.NewX});
        top = std::min({top, move.OldY, move.NewY});
        right = std::max({right, move.OldX, move.NewX});
        bottom = std::max({bottom, move.OldY, move.NewY});
    }
    // Right and Bottom are exclusive; a centre at the very edge of 32 bits
    // cannot be named so, and then anything may have changed.
    if (right == Max || bottom == Max)
        return std::nullopt;
    // A single move from 2, 3 to 10, 3 gives left 2, top 3, right 11 and bottom 4, covering both
    // the old and the new place.
    return TRect{left, top, right + 1, bottom + 1};
}

void TPositionsStep::Apply(bool forward)
{
    TSelection& selection = Project().Selection();
    bool selected = false;
    for (const TMove& move : FMoves) {
        if (forward)
            move.Item->StorePosition(move.NewX, move.NewY);
        else
            move.Item->StorePosition(move.OldX, move.OldY);
        // One selected item is enough, so the selection is no longer asked once one is found.
        selected = selected || selection.Includes(move.Item);
    }
    // Cloning and the transforms work from the rectangle: it goes where the items went.
    if (selected)
        selection.UpdateRect();
}

// --- colours --------------------------------------------------------------

TColorsStep::TLook TColorsStep::LookOf(const TPixel& pixel)
{
    return {pixel.R(), pixel.G(), pixel.B(), pixel.Bright(), pixel.Fade()};
}

TColorsStep::TColorsStep(TDocument& document, const QString& text, std::vector<TChange> changes)
    : TStep(document, text, true), FChanges(std::move(changes))
{
}

int TColorsStep::Changes() const
{
    return TDocument::chItems;
}

void TColorsStep::Apply(bool forward)
{
    FDocument.ColoursEdited();
    for (const TChange& change : FChanges) {
        // Both looks are stored whole, so either direction writes saved values and computes
        // nothing.
        const TLook& look = forward ? change.New : change.Old;
        change.Pixel->StoreColor(look.R, look.G, look.B, look.Bright, look.Fade);
    }
}

// --- adding a pixel -------------------------------------------------------

TAddPixelStep::TAddPixelStep(TDocument& document, TPixel* pixel)
    : TStep(document, QStringLiteral("Add new pixel"), true), FPixel(pixel)
{
}

int TAddPixelStep::Changes() const
{
    return TDocument::chItems | TDocument::chSelection | TDocument::chPlaces;
}

// Runs only after Undo has filled FOwned, because the first redo is skipped. The same object goes
// back, so FPixel still points at it.
void TAddPixelStep::Do()
{
    Project().Template().Pixels().Add(std::move(FOwned));
}

void TAddPixelStep::Undo()
{
    TOwningList<TPixel>& pixels = Project().Template().Pixels();
    FOwned = pixels.Extract(pixels.IndexOf(FPixel));
    // The pixel has left the layout and must leave the selection too, or commands on the selection
    // would still reach it.
    Project().Selection().RemoveIf([this](const TClone* item) { return item == FPixel; });
}

// --- deleting pixels ------------------------------------------------------

TDeletePixelsStep::TDeletePixelsStep(TDocument& document, std::unordered_set<const TClone*> pixels)
    : TStep(document, QStringLiteral("Delete selected"), false), FPixels(std::move(pixels))
{
}

int TDeletePixelsStep::Changes() const
{
    return TDocument::chItems | TDocument::chSelection | TDocument::chPlaces;
}

void TDeletePixelsStep::Do()
{
    TProject& project = Project();
    TTemplate& layout = project.Template();
    const auto deleted = [this](const TClone* item) { return FPixels.count(item) > 0; };
    // A clone goes with its parent: the test looks for the clone's Parent among the deleted
    // pixels, not for the clone itself.
    FRemovedClones = layout.Clones().ExtractIf([&](const TClone* clone) { return deleted(clone->Parent()); });
    // Each extracted pixel comes with the place it had. The loops below read these places in
    // ascending order.
    FRemovedPixels = layout.Pixels().ExtractIf(deleted);
    project.Selection().Clear();

    // Pixels are numbered by position: every pixel after a deleted one moves up.
    FRenumbered.clear();
    const TOwningList<TPixel>& pixels = layout.Pixels();
    // cut counts the deleted pixels before the present one, so position + cut is its old place.
    // With places 1 and 2 of five deleted, position 1 raises cut to 2 and so stands for old place
    // 3.
    size_t cut = 0;
    for (int position = 0; position < pixels.Count(); ++position) {
        while (cut < FRemovedPixels.size() && FRemovedPixels[cut].first <= position + int(cut))
            ++cut;
        TPixel* pixel = pixels[position];
        if (pixel->Id() != position) {
            // The old number is saved next to the old place, because the two need not have been
            // equal.
            FRenumbered.push_back({position + int(cut), position, pixel->Id()});
            pixel->StoreId(position);
        }
    }

    // Entry i of a frame belongs to pixel i: the deleted pixels' entries go,
    // so every other lamp keeps its colours, and each entry left takes its
    // new place as its number, as its lamp does.
    FCuts.assign(size_t(project.FrameCount()), {});
    for (int f = 0; f < project.FrameCount(); ++f) {
        std::vector<TFramePixel>& entries = project.Frame(f)->Pixels();
        TFrameCut& frameCut = FCuts[size_t(f)];
        // kept is the place the next surviving entry is written to, and next the deleted pixel to
        // look out for. kept cannot pass i, so closing the gaps in place overwrites no entry that
        // is still to be read.
        size_t kept = 0;
        size_t next = 0;
        for (size_t i = 0; i < entries.size(); ++i) {
            TFramePixel entry = entries[i];
            // A frame with fewer entries than the layout has pixels ends before the later deleted
            // places, and so records just the entries it had.
            if (next < FRemovedPixels.size() && FRemovedPixels[next].first == int(i)) {
                frameCut.Removed.emplace_back(int(i), entry);
                ++next;
                continue;
            }
            // Noted under the old place, before SetId overwrites the number.
            if (entry.Id() != qint32(i))
                frameCut.OtherIds.emplace_back(int(i), entry.Id());
            entry.SetId(qint32(kept));
            entries[kept++] = entry;
        }
        entries.resize(kept);
    }
    if (project.FrameCount() > 0)
        project.FramesEdited(0, project.FrameCount() - 1);
    project.SetModified(true);
}

void TDeletePixelsStep::Undo()
{
    TProject& project = Project();
    for (int f = 0; f < project.FrameCount() && f < int(FCuts.size()); ++f) {
        std::vector<TFramePixel>& entries = project.Frame(f)->Pixels();
        TFrameCut& frameCut = FCuts[size_t(f)];
        if (frameCut.Removed.empty()) {
            // Nothing moved in this frame: only numbers that were not places change back.
            for (const auto& [position, id] : frameCut.OtherIds)
                entries[size_t(position)].SetId(id);
            continue;
        }
        std::vector<TFramePixel> merged;
        merged.reserve(entries.size() + frameCut.Removed.size());
        size_t from = 0;
        // The number is taken from the size before the append, which is the place the entry is
        // about to get.
        const auto keep = [&merged](TFramePixel entry) {
            entry.SetId(qint32(merged.size()));
            merged.push_back(entry);
        };
        // The kept entries fill the room between the removed ones. With a, d, e left and b, c
        // removed from places 1 and 2, a goes to 0, b and c follow, and the loop after this one
        // puts d and e at 3 and 4.
        for (const auto& [position, entry] : frameCut.Removed) {
            while (int(merged.size()) < position && from < entries.size())
                keep(entries[from++]);
            // A removed entry was saved before any renumbering, so it goes back with its own
            // number.
            merged.push_back(entry);
        }
        while (from < entries.size())
            keep(entries[from++]);
        // Only now do all entries stand at their old places, which is how OtherIds names them.
        for (const auto& [position, id] : frameCut.OtherIds)
            merged[size_t(position)].SetId(id);
        entries = std::move(merged);
    }
    FCuts.clear();

    TTemplate& layout = project.Template();
    std::vector<TPixel*> restored;
    // The addresses are gathered first, because the owners are handed over to Restore just below.
    for (const auto& [position, pixel] : FRemovedPixels)
        restored.push_back(pixel.get());
    layout.Pixels().Restore(std::move(FRemovedPixels));
    layout.Clones().Restore(std::move(FRemovedClones));
    FRemovedPixels.clear();
    FRemovedClones.clear();
    // OldPosition counts the deleted pixels in, so the numbers can go back only after Restore.
    for (const TRenumbered& r : FRenumbered)
        layout.Pixels()[r.OldPosition]->StoreId(r.OldId);

    // The pixels come back selected, as they were when they went.
    TSelection& selection = project.Selection();
    selection.Clear();
    for (TPixel* pixel : restored)
        selection.Add(pixel);
    if (project.FrameCount() > 0)
        project.FramesEdited(0, project.FrameCount() - 1);
}

// --- clones ---------------------------------------------------------------

TAddClonesStep::TAddClonesStep(TDocument& document, int firstNew)
    : TStep(document, QStringLiteral("Cloning pixel"), true), FFirst(firstNew)
{
}

int TAddClonesStep::Changes() const
{
    return TDocument::chItems | TDocument::chSelection | TDocument::chPlaces;
}

void TAddClonesStep::Do()
{
    TOwningList<TClone>& clones = Project().Template().Clones();
    for (auto& clone : FOwned)
        clones.Add(std::move(clone));
    // The loop leaves empty pointers behind. Without this, the next Undo would append its clones
    // after them and the next redo would hand nulls to the layout.
    FOwned.clear();
}

void TAddClonesStep::Undo()
{
    TOwningList<TClone>& clones = Project().Template().Clones();
    std::unordered_set<const TClone*> taken;
    // FFirst is the place of the first clone this step added, and whatever follows is taken too.
    // With FFirst 3 and five clones, place 4 goes first and then place 3.
    while (clones.Count() > FFirst) {
        FOwned.push_back(clones.Extract(clones.Count() - 1));
        taken.insert(FOwned.back().get());
    }
    // Back to ascending order, so that Do appends the clones as they stood.
    std::reverse(FOwned.begin(), FOwned.end());
    Project().Selection().RemoveIf([&taken](const TClone* item) { return taken.count(item) > 0; });
}

TEraseClonesStep::TEraseClonesStep(TDocument& document)
    : TStep(document, QStringLiteral("Delete clones"), false)
{
}

int TEraseClonesStep::Changes() const
{
    return TDocument::chItems | TDocument::chSelection | TDocument::chPlaces;
}

void TEraseClonesStep::Do()
{
    // Selected clones are about to leave the layout, so the selection lets go of them first.
    Project().Selection().Clear();
    FRemoved = Project().Template().Clones().ExtractIf([](const TClone*) { return true; });
    Project().SetModified(true);
}

void TEraseClonesStep::Undo()
{
    Project().Template().Clones().Restore(std::move(FRemoved));
    FRemoved.clear();
}

// --- project properties ---------------------------------------------------

TProjectValueStep::TProjectValueStep(TDocument& document, const QString& text, TWhich which, QVariant oldValue,
                                     QVariant newValue)
    : TStep(document, text, false), FWhich(which), FOld(std::move(oldValue)), FNew(std::move(newValue))
{
}

int TProjectValueStep::Changes() const
{
    // Showing or hiding the clones changes what is drawn, so the items are announced as well.
    return TDocument::chProperties | (FWhich == pvCloneVisible ? TDocument::chItems : 0);
}

void TProjectValueStep::Apply(const QVariant& value)
{
    // Whatever is not pvDescription is treated as clone visibility, so a further TWhich value
    // would need a branch of its own here.
    if (FWhich == pvDescription)
        Project().SetDescription(value.toString());
    else
        Project().SetCloneVisible(value.toBool());
}

// --- frames ---------------------------------------------------------------

TFramesStep::TFramesStep(TDocument& document, const QString& text, TPlan plan, const TFrameSelection* before,
                         const TFrameSelection* after)
    : TStep(document, text, false), FOut(std::move(plan.Out)), FIn(std::move(plan.In)),
      FInFrames(std::move(plan.InFrames)), FOwned(std::move(plan.New))
{
    TProject& project = Project();
    // The addresses are read while the places in FOut still lead to these frames; once the step
    // has run, other frames may stand there.
    FOutFrames.reserve(FOut.size());
    for (int place : FOut)
        FOutFrames.push_back(project.Frame(place));
    // The selections are copied, so the caller's need not outlive the call. A null one leaves its
    // optional empty.
    if (before)
        FBefore = *before;
    if (after)
        FAfter = *after;
}

namespace {

// Beyond this many places the list is rebuilt in one pass and the views
// hear of it once: a view takes each row that comes or goes one by one, at
// a cost that grows with the rows chosen.
constexpr size_t ManyPlaces = 64;

using TLooseFrames = std::unordered_map<const TFrame*, std::unique_ptr<TFrame>>;

// The frame must be in loose, as the result of the search is used unchecked. Its entry is erased,
// so loose ends up with just the frames that were not put in.
std::unique_ptr<TFrame> Take(TLooseFrames& loose, const TFrame* frame)
{
    auto found = loose.find(frame);
    std::unique_ptr<TFrame> taken = std::move(found->second);
    loose.erase(found);
    return taken;
}

} // namespace

// out names places in the list as it is, in names places in the finished list, and both must be
// ascending. inFrames[k] goes to in[k] and must be owned by this step or be among the frames taken
// out; the latter is how a frame moves to another place.
void TFramesStep::Apply(const std::vector<int>& out, const std::vector<int>& in, const std::vector<TFrame*>& inFrames,
                        const std::optional<TFrameSelection>& chosen)
{
    TProject& project = Project();
    FDocument.ChangeFrames(
        [&] {
            // Holds every frame that is outside the project for now, found by its address, whether
            // it came from the step or from out.
            TLooseFrames loose;
            loose.reserve(FOwned.size() + out.size());
            for (std::unique_ptr<TFrame>& frame : FOwned)
                loose.emplace(frame.get(), std::move(frame));
            FOwned.clear();
            if (out.size() + in.size() <= ManyPlaces) {
                // The last first: the places before a taken frame stay as they were.
                for (auto place = out.rbegin(); place != out.rend(); ++place) {
                    std::unique_ptr<TFrame> frame = project.ExtractFrame(*place);
                    loose.emplace(frame.get(), std::move(frame));
                }
                // Ascending: every frame put in before this one is at its final place already.
                for (size_t k = 0; k < in.size(); ++k)
                    project.InsertFrame(in[k], Take(loose, inFrames[k]));
            } else {
                // Rebuilding forgets the current frame: it is found again below.
                const TFrame* current = project.CurrentFrame();
                TOwningList<TFrame>::TExtracted before = project.TakeFrames().ExtractIf([](const TFrame*) { return true; });
                std::vector<std::unique_ptr<TFrame>> kept;
                kept.reserve(before.size());
                size_t o = 0;
                // Both out and the old places ascend, so one pass with a single index separates
                // the frames that go from those that stay.
                for (auto& [place, frame] : before) {
                    if (o < out.size() && out[o] == place) {
                        loose.emplace(frame.get(), std::move(frame));
                        ++o;
                    } else {
                        kept.push_back(std::move(frame));
                    }
                }
                TOwningList<TFrame> after;
                const size_t count = kept.size() + in.size();
                // Each turn fills the next place: with an incoming frame if in names that place,
                // otherwise with the next kept one. With b and c kept and one new frame for place
                // 1, the result is b, the new frame, c.
                for (size_t k = 0, from = 0; size_t(after.Count()) < count;) {
                    if (k < in.size() && in[k] == after.Count())
                        after.Add(Take(loose, inFrames[k++]));
                    else
                        after.Add(std::move(kept[from++]));
                }
                // The address can still be compared even if that frame was taken out, because
                // loose owns it.
                const int index = after.IndexOf(current);
                project.PutFrames(std::move(after));
                if (!chosen)
                    project.SetFrameIndex(index);
            }
            // What was not put in stays with the step for the opposite run. Its order does not
            // matter, as frames are looked up by address.
            for (auto& [frame, owned] : loose)
                FOwned.push_back(std::move(owned));
            // Current counts in the finished list, so it is set after all frames are in place.
            if (chosen)
                project.SetFrameIndex(chosen->Current);
        },
        chosen ? &*chosen : nullptr);
}

TUpdateFrameStep::TUpdateFrameStep(TDocument& document, int index)
    : TStep(document, QStringLiteral("Update frame"), false), FIndex(index)
{
    TProject& project = Project();
    // What the frame will hold: the template's colours where it has entries.
    FOther = project.Frame(index)->Pixels();
    const TOwningList<TPixel>& pixels = project.Template().Pixels();
    // The frame and the template can differ in length. The shared places are overwritten, and any
    // further entries of the frame stay as they are.
    const size_t count = std::min(size_t(pixels.Count()), FOther.size());
    for (size_t i = 0; i < count; ++i)
        FOther[i].CopyFrom(*pixels[int(i)]);
}

// Swapping is its own reverse: after one call FOther holds the frame's former entries, after the
// next the updated ones again.
void TUpdateFrameStep::Swap()
{
    TProject& project = Project();
    std::swap(project.Frame(FIndex)->Pixels(), FOther);
    project.FramesEdited(FIndex, FIndex);
}

// The old time is read from the frame here, so the step has to be built before the time changes.
TFrameTimeStep::TFrameTimeStep(TDocument& document, int index, quint8 time)
    : TStep(document, QStringLiteral("Frame time"), false), FIndex(index), FOld(document.Project()->Frame(index)->Time()),
      FNew(time)
{
}

void TFrameTimeStep::Apply(quint8 time)
{
    Project().SetFrameTime(FIndex, time);
}

TClearFramesStep::TClearFramesStep(TDocument& document)
    : TStep(document, QStringLiteral("Delete animation"), false)
{
}

void TClearFramesStep::Do()
{
    // Read before TakeFrames, which leaves the project without the frames that the index refers
    // to.
    FSelected = Project().FrameIndex();
    FOwned = Project().TakeFrames();
}

void TClearFramesStep::Undo()
{
    TProject& project = Project();
    project.PutFrames(std::move(FOwned));
    FOwned.Clear();
    // The index needs its frame to be there, so it is set after PutFrames.
    project.SetFrameIndex(FSelected);
}

// --- controllers ------------------------------------------------------------

TControllersStep::TControllersStep(TDocument& document, const QString& text, const TControllerPlan& before,
                                   const TControllerPlan& after)
    : TStep(document, text, false), FOld(before.Controllers), FNew(after.Controllers)
{
    const TOwningList<TPixel>& pixels = Project().Template().Pixels();
    // Both plans are read by pixel place and so need an entry for each pixel. Lamps whose
    // controller stays the same are not recorded.
    for (int i = 0; i < pixels.Count(); ++i)
        if (before.Assignment[size_t(i)] != after.Assignment[size_t(i)])
            FMoves.push_back({pixels[i], before.Assignment[size_t(i)], after.Assignment[size_t(i)]});
}

int TControllersStep::Changes() const
{
    // The lamps' labels and outlines show their controllers.
    return TDocument::chControllers | TDocument::chItems;
}

void TControllersStep::Apply(bool forward)
{
    TControllers& controllers = Project().Controllers();
    // Starting from the present plan lets the lamps that this step does not touch keep their
    // assignment.
    TControllerPlan plan = controllers.Plan();
    plan.Controllers = forward ? FNew : FOld;
    const TOwningList<TPixel>& pixels = Project().Template().Pixels();
    std::unordered_map<const TPixel*, qint32> moved;
    moved.reserve(FMoves.size());
    for (const TMove& move : FMoves)
        moved.emplace(move.Pixel, forward ? move.New : move.Old);
    // Turns the recorded addresses back into places in one pass, instead of searching the pixels
    // once for each move.
    for (int i = 0; i < pixels.Count(); ++i)
        if (const auto it = moved.find(pixels[i]); it != moved.end())
            plan.Assignment[size_t(i)] = it->second;
    // The controllers and the assignments go in with one call, so neither is set without the
    // other.
    controllers.SetPlan(plan);
}
