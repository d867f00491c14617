/*
 * Keeps one open project together with its undo stack and tells the views what changed. An editing
 * operation checks its input, builds a step and hands it to Push, where the stack runs it; steps
 * report back through Announce or ChangeFrames, which emit the signals. Some edits, such as adding
 * a pixel or moving items, are made first and recorded as a step afterwards. Mode, grid and zoom
 * changes bypass the stack. Steps hold pointers into the project, so the stack has to be cleared
 * before a project is let go. FColoursEdited tracks painted colours that a change of frame could
 * lose.
 */
#include "document.h"

#include "steps.h"

#include "grid/grid.h"

#include <QScopeGuard>
#include <QSize>
#include <algorithm>
#include <utility>

TDocument::TDocument(QObject* parent) : QObject(parent)
{
    // Runs after each push, undo and redo. The clean state alone is not enough: a generated
    // project may be modified with an empty history, so FModifiedBase keeps the flag set even when
    // the stack is undone to its clean point. Clearing the stack can also arrive here, hence the
    // test for a project.
    connect(&FUndoStack, &QUndoStack::indexChanged, this, [this] {
        if (!FProject)
            return;
        FProject->SetModified(FModifiedBase || !FUndoStack.isClean());
        CheckModified();
    });
}

TDocument::~TDocument()
{
    // The steps refer to the project's items: they go first.
    FUndoStack.clear();
    // The relay is declared after FProject and so is destroyed before it; without this the project
    // would hold a dangling observer while it is being freed. The disposer is not used here: the
    // project is freed with the members.
    if (FProject)
        FProject->SetObserver(nullptr);
}

// The order matters: the history goes first, then the views let go while the old project still
// exists, and then the project is passed on. The new project gets its observer and debugger before
// ProjectReplaced, so views that react to that signal find it fully connected. A null project is
// accepted and leaves the document empty.
void TDocument::SetProject(std::unique_ptr<TProject> project, std::optional<TFileStamp> stamp)
{
    FUndoStack.clear();
    if (FProject) {
        emit ProjectAboutToBeReplaced();
        FProject->SetObserver(nullptr);
        Dispose(std::move(FProject));
    }
    FProject = std::move(project);
    FStampedName = FProject ? FProject->FileName() : QString();
    // The reader's stamp describes the file as it was read. One taken here would also cover a
    // write made between reading and this call, and ChangedOnDisk would miss it.
    FDiskStamp = stamp ? *stamp : TFileStamp::Of(FStampedName);
    // What the user painted went with the project it was painted on.
    FColoursEdited = false;
    // Read after the old history was cleared, because that clearing may run the indexChanged
    // handler, which must still combine the old project with the old base.
    FModifiedBase = FProject && FProject->Modyfied();
    if (FProject) {
        FProject->SetObserver(&FRelay);
        FProject->SetDebugger(FDebugger);
    }
    emit ProjectReplaced();
    CheckModified();
    emit Changed();
}

// Takes ownership. Without a disposer the project is freed when the parameter goes out of scope,
// before the caller continues. Callers pass FProject by move, so FProject is already null while
// the disposer runs.
void TDocument::Dispose(std::unique_ptr<TProject> project)
{
    if (FDisposer)
        FDisposer(std::move(project));
}

// Follows the same teardown order as SetProject, but does nothing, signals included, when no
// project is open. The debugger and the zoom are kept for the next project.
void TDocument::Close()
{
    if (!FProject)
        return;
    FUndoStack.clear();
    emit ProjectAboutToBeReplaced();
    FProject->SetObserver(nullptr);
    Dispose(std::move(FProject));
    FStampedName.clear();
    FDiskStamp = {};
    FColoursEdited = false;
    emit ProjectReplaced();
    CheckModified();
    emit Changed();
}

// Returns false with an empty error when there is no project or the overwrite check declines, so a
// caller has to test the result and not just the text. A failed write leaves the stamp, the clean
// step and the modified base as they were.
bool TDocument::Save(const QString& fileName, QString& error)
{
    error.clear();
    if (!FProject)
        return false;
    // Another window or program may have written the file since: replacing
    // it silently would lose that work.
    if (fileName == FProject->FileName() && ChangedOnDisk() && FOverwriteCheck
        && !FOverwriteCheck(FProject->FileName()))
        return false;
    error = FProject->Save(fileName);
    const bool saved = error.isEmpty();
    if (saved) {
        // The name is read back from the project, since saving under another name changes it, and
        // the stamp must belong to the file just written. A stale stamp would make the next save
        // take our own write for someone else's.
        FStampedName = FProject->FileName();
        FDiskStamp = TFileStamp::Of(FStampedName);
        // The base goes first, so that a later undo back to this step gives an unmodified project.
        // setClean does not emit indexChanged, so the constructor's handler does not run and the
        // flag has to be cleared by hand below.
        FModifiedBase = false;
        FUndoStack.setClean();
        FProject->SetModified(false);
    }
    // Also reached after a failed write, in case the project's flag changed on the way.
    CheckModified();
    if (saved)
        emit Saved(FProject->FileName());
    return saved;
}

bool TDocument::ChangedOnDisk() const
{
    // The stamp says something about FStampedName alone. When the project carries another name
    // there is nothing to compare it with, so the answer is false.
    if (!FProject || FProject->FileName().isEmpty() || FProject->FileName() != FStampedName)
        return false;
    const TFileStamp now = TFileStamp::Of(FStampedName);
    return now.Exists && now != FDiskStamp;
}

// FShownModified is the value last announced, so repeated calls emit nothing until the flag really
// flips. It is stored before the emit, so a slot that calls back in here does not announce the
// same change again.
void TDocument::CheckModified()
{
    const bool modified = Modified();
    if (modified == FShownModified)
        return;
    FShownModified = modified;
    emit ModifiedChanged(modified);
}

// The stack takes ownership and calls the step's redo at once, so a step pushed after its edit
// meets that edit already done. Steps that were undone are discarded, and the new one may be
// merged into the step before it.
void TDocument::Push(QUndoCommand* command)
{
    FUndoStack.push(command);
}

// Emits the specific signals first and Changed last, so a view can update its data before the
// repaint. It also works without a project, when the fitting to the layout is skipped.
void TDocument::Announce(int changes, const std::optional<TRect>& area)
{
    // A clone or a move past the edge would leave a lamp nobody can reach
    // until the file is opened again: the screen grows now, as it would then.
    bool resized = false;
    if ((changes & chPlaces) && FProject) {
        const QSize size(FProject->Width(), FProject->Height());
        // The size is compared before and after because a growing screen affects more than the
        // moved items: PropertiesChanged is added, and the area is dropped below so that views
        // repaint everything.
        FProject->FitScreenToLayout();
        resized = size != QSize(FProject->Width(), FProject->Height());
        if (resized)
            changes |= chProperties;
    }
    // A view that hears of another change while it follows this one hears
    // of that one's area; this one's is back when it returns.
    const std::optional<TRect> outer = std::exchange(FChangedArea, resized ? std::nullopt : area);
    // Restores the outer area even if a slot throws. For example, a slot handling a move with area
    // A may cause a change with area B: ChangedArea gives B during the inner signals and A again
    // for the rest of the outer ones.
    const auto restore = qScopeGuard([this, &outer] { FChangedArea = outer; });
    if (changes & chItems)
        emit ItemsChanged();
    if (changes & chSelection)
        emit SelectionChanged();
    if (changes & chProperties)
        emit PropertiesChanged();
    if (changes & chControllers)
        emit ControllersChanged();
    emit Changed();
}

// --- template design --------------------------------------------------------

TPixel* TDocument::AddPixel(qint32 x, qint32 y)
{
    if (!FProject)
        return nullptr;
    // The pixel is in the project before its step exists. A null result means none was added, and
    // then no step is made.
    TPixel* pixel = FProject->AddPixel(x, y);
    if (pixel)
        Push(new TAddPixelStep(*this, pixel));
    return pixel;
}

void TDocument::DeleteSelected()
{
    if (!FProject || FProject->Selection().IsEmpty())
        return;
    // Only pixels are collected; a selected clone does not take its pixel with it. The set is
    // moved into the step, which makes the deletion when pushed.
    std::unordered_set<const TClone*> pixels;
    for (const TClone* item : FProject->Selection())
        if (item->IsPixel())
            pixels.insert(item);
    if (pixels.empty()) {
        // Selected clones whose pixels stay only leave the selection.
        FProject->Selection().Clear();
        Announce(chSelection);
        return;
    }
    Push(new TDeletePixelsStep(*this, std::move(pixels)));
}

void TDocument::CloneSelection(qint32 dx, qint32 dy, bool horizontal)
{
    if (!FProject)
        return;
    // New clones are told apart by their place: those from index first on are new. With 10 clones
    // before and 13 after, the step gets 10 and covers 10 to 12. An unchanged count makes no step.
    const int first = FProject->CloneCount();
    FProject->CloneSelection(dx, dy, horizontal);
    if (FProject->CloneCount() > first)
        Push(new TAddClonesStep(*this, first));
}

void TDocument::EraseClones()
{
    if (!FProject)
        return;
    // With no clones there is nothing to undo, but the selection is still cleared and announced,
    // without adding an empty step.
    if (FProject->CloneCount() == 0) {
        FProject->Selection().Clear();
        Announce(chSelection);
        return;
    }
    Push(new TEraseClonesStep(*this));
}

// Notes the positions, runs change and lets CommitPositions work out what moved. An item that
// change moves but that is missing from items would escape undo.
void TDocument::ChangePositions(const QString& text, const std::vector<TClone*>& items,
                                const std::function<void()>& change, int drag)
{
    TPositionRecord record;
    record.NoteAll(items);
    change();
    CommitPositions(text, record, drag);
}

// Right and Bottom may equal the screen size. On a screen 100 wide, a selection from 90 to 95 fits
// when moved by 5 (95 + 5 <= 100) but not by 6.
bool TDocument::SelectionFits(qint32 dx, qint32 dy) const
{
    if (!FProject)
        return false;
    const TRect r = FProject->Selection().Rect();
    return r.Left + dx >= 0 && r.Top + dy >= 0 && r.Right + dx <= FProject->Width()
        && r.Bottom + dy <= FProject->Height();
}

bool TDocument::MoveSelection(qint32 dx, qint32 dy, int drag)
{
    if (!FProject || FProject->Selection().IsEmpty() || !SelectionFits(dx, dy))
        return false;
    TSelection& selection = FProject->Selection();
    // A copy of the selected items, so the record does not depend on the selection while it is
    // being moved.
    const std::vector<TClone*> items(selection.begin(), selection.end());
    ChangePositions(QStringLiteral("Move"), items, [&selection, dx, dy] { selection.Move(dx, dy); }, drag);
    return true;
}

// Compares each noted position with the present one, so an item dragged away and back gives no
// move. The items are already in their new places; the step receives both old and new coordinates.
void TDocument::CommitPositions(const QString& text, TPositionRecord& record, int drag)
{
    std::vector<TPositionsStep::TMove> moves;
    bool selected = false;
    for (const TPositionRecord::TEntry& entry : record.FItems) {
        const TClone* item = entry.Item;
        if (item->X() != entry.X || item->Y() != entry.Y) {
            moves.push_back({entry.Item, entry.X, entry.Y, item->X(), item->Y()});
            selected = selected || (FProject && FProject->Selection().Includes(item));
        }
    }
    // The record is emptied on every path, ready for the next drag. When nothing moved, the
    // selection is still announced, so that the views refresh.
    record.Clear();
    if (moves.empty() || !FProject) {
        Announce(chSelection);
        return;
    }
    // Cloning and the transforms work from the rectangle: it goes where the items went.
    if (selected)
        FProject->Selection().UpdateRect();
    Push(new TPositionsStep(*this, text, std::move(moves), drag));
}

void TPositionRecord::Note(TClone* item)
{
    // The first position noted is the one undo returns to; later calls for the same item during a
    // drag are ignored.
    if (FSeen.insert(item).second)
        FItems.push_back({item, item->X(), item->Y()});
}

// --- colours ------------------------------------------------------------------

void TDocument::ChangeColors(const QString& text, const std::vector<TPixel*>& pixels,
                             const std::function<void()>& change)
{
    // The looks are kept in the order of pixels, so before[i] belongs to pixels[i]. The caller's
    // change must not delete any of these pixels, as they are read again afterwards.
    std::vector<TColorsStep::TLook> before;
    before.reserve(pixels.size());
    for (const TPixel* pixel : pixels)
        before.push_back(TColorsStep::LookOf(*pixel));
    change();
    std::vector<TColorsStep::TChange> changes;
    for (size_t i = 0; i < pixels.size(); ++i) {
        const TColorsStep::TLook after = TColorsStep::LookOf(*pixels[i]);
        if (!(after == before[i]))
            changes.push_back({pixels[i], before[i], after});
    }
    // change may have touched the picture without a lasting difference, so one repaint is
    // announced but no step is made.
    if (changes.empty() || !FProject) {
        emit Changed();
        return;
    }
    Push(new TColorsStep(*this, text, std::move(changes)));
    // Set after the push, so the flag ends up true whatever the slots called during the push did
    // to it.
    ColoursEdited();
}

namespace {
// A look packed into one number, for the stroke's record.
quint64 Packed(const TColorsStep::TLook& look)
{
    // One byte per value, red lowest, fade in bits 32 to 39. Red 1, green 2, blue 3, brightness 4
    // and fade -1 give 0xFF04030201. The cast of fade to quint8 matters: a negative value widened
    // directly would set all the bits above as well.
    return quint64(look.R) | quint64(look.G) << 8 | quint64(look.B) << 16 | quint64(look.Bright) << 24
         | quint64(quint8(look.Fade)) << 32;
}
TColorsStep::TLook Unpacked(quint64 value)
{
    // The casts cut off the higher bytes. The fade byte goes through quint8 to qint8 to get its
    // sign back: 0xFF becomes -1.
    return {quint8(value), quint8(value >> 8), quint8(value >> 16), quint8(value >> 24), qint8(quint8(value >> 32))};
}
} // namespace

bool TColorRecord::Note(TPixel* pixel)
{
    // A pixel met again in the same stroke may already carry the stroke's colour, so its look is
    // not taken a second time.
    if (!FSeen.insert(pixel).second)
        return false;
    FPixels.push_back(pixel);
    FLooks.push_back(Packed(TColorsStep::LookOf(*pixel)));
    return true;
}

void TDocument::CommitColors(const QString& text, TColorRecord& record)
{
    std::vector<TColorsStep::TChange> changes;
    for (size_t i = 0; i < record.FPixels.size(); ++i) {
        const TColorsStep::TLook before = Unpacked(record.FLooks[i]);
        const TColorsStep::TLook after = TColorsStep::LookOf(*record.FPixels[i]);
        if (!(after == before))
            changes.push_back({record.FPixels[i], before, after});
    }
    record.Clear();
    if (changes.empty() || !FProject)
        return;
    Push(new TColorsStep(*this, text, std::move(changes)));
    ColoursEdited();
}

// The flag alone is not enough: a pixel painted and then painted back equals the frame again, and
// the comparison finds no difference.
bool TDocument::UnstoredColours() const
{
    const TFrame* frame = FProject ? FProject->CurrentFrame() : nullptr;
    if (!FColoursEdited || !frame)
        return false;
    const TOwningList<TPixel>& pixels = FProject->Template().Pixels();
    // Pixels and frame entries are paired by index, up to the shorter list, so neither is read
    // past its end.
    const size_t count = std::min(size_t(pixels.Count()), frame->Pixels().size());
    for (size_t i = 0; i < count; ++i) {
        const TPixel& shown = *pixels[int(i)];
        const TFramePixel& stored = frame->Pixels()[i];
        if (shown.PlainColor() != stored.PlainColor() || shown.Bright() != stored.Bright()
            || shown.Fade() != stored.Fade())
            return true;
    }
    return false;
}

// Needs at least one pixel, since an empty template has no colours to lose.
bool TDocument::PaintingWithoutFrame() const
{
    return FColoursEdited && FProject && !FProject->CurrentFrame() && FProject->PixelCount() > 0;
}

// --- project properties ---------------------------------------------------------

void TDocument::SetDescription(const QString& value)
{
    if (!FProject || FProject->Description() == value)
        return;
    Push(new TProjectValueStep(*this, QStringLiteral("Description"), TProjectValueStep::pvDescription,
                               FProject->Description(), value));
}

void TDocument::SetCloneVisible(bool value)
{
    if (!FProject || FProject->CloneVisible() == value)
        return;
    Push(new TProjectValueStep(*this, QStringLiteral("Clone visible"), TProjectValueStep::pvCloneVisible,
                               FProject->CloneVisible(), value));
}

// --- frames ---------------------------------------------------------------------

void TDocument::AddFrame()
{
    if (!FProject)
        return;
    TFramesStep::TPlan plan;
    // The present count is the index the new frame will have: with 4 frames it goes in at 4. No
    // row choices are passed, so the step gets neither an old nor a new set of rows.
    plan.In = {FProject->FrameCount()};
    plan.New.push_back(FProject->NewFrame());
    // The plan lists the frame twice: New owns it, InFrames points to it. Moving the plan moves
    // the owner and not the frame, so the pointer stays valid.
    plan.InFrames = {plan.New.back().get()};
    Push(new TFramesStep(*this, QStringLiteral("Add frame"), std::move(plan), nullptr, nullptr));
    ColoursShown();
}

void TDocument::UpdateFrame()
{
    if (!FProject || !FProject->CurrentFrame())
        return;
    Push(new TUpdateFrameStep(*this, FProject->FrameIndex()));
    // The frame now holds the template's colours, so choosing another frame loses nothing.
    ColoursShown();
}

void TDocument::SetFrameTime(int index, quint8 time)
{
    // The index tests come first, so Frame is not asked for a row outside the list. Setting the
    // time a frame already has makes no step.
    if (!FProject || index < 0 || index >= FProject->FrameCount() || FProject->Frame(index)->Time() == time)
        return;
    Push(new TFrameTimeStep(*this, index, time));
}

void TDocument::ClearFrames()
{
    if (FProject && FProject->FrameCount() > 0)
        Push(new TClearFramesStep(*this));
}

// With 5 frames, rows {3, 1, 7, 3} with current 7 become {1, 3} with current 1: 7 is out of range,
// the second 3 is dropped, and the first row replaces a current row that is not chosen. Without a
// project the result is empty, which callers rely on as their project test.
TFrameSelection TDocument::Checked(const TFrameSelection& chosen) const
{
    TFrameSelection checked;
    const int count = FProject ? FProject->FrameCount() : 0;
    for (int row : chosen.Rows)
        if (row >= 0 && row < count)
            checked.Rows.push_back(row);
    std::sort(checked.Rows.begin(), checked.Rows.end());
    checked.Rows.erase(std::unique(checked.Rows.begin(), checked.Rows.end()), checked.Rows.end());
    if (std::binary_search(checked.Rows.begin(), checked.Rows.end(), chosen.Current))
        checked.Current = chosen.Current;
    else if (!checked.Rows.empty())
        checked.Current = checked.Rows.front();
    return checked;
}

// Needs an open project. While the flag is set, the relay holds back CurrentFrameChanged but still
// passes on the insert and remove notifications.
void TDocument::ChangeFrames(const std::function<void()>& change, const TFrameSelection* chosen)
{
    const TFrame* before = FProject->CurrentFrame();
    FChangingFrames = true;
    try {
        change();
    } catch (...) {
        // A flag left set after an exception would silence CurrentFrameChanged from then on.
        FChangingFrames = false;
        throw;
    }
    FChangingFrames = false;
    const TFrame* current = FProject->CurrentFrame();
    // Frames are compared by pointer and not by row, so a current frame that merely moved does not
    // count as another one and painting not yet stored can stay on the screen.
    if (chosen)
        emit FramesChosen(*chosen, current && current != before);
}

void TDocument::DeleteFrames(const TFrameSelection& chosen, const QString& text)
{
    const TFrameSelection before = Checked(chosen);
    if (before.Rows.empty())
        return;
    const int left = FProject->FrameCount() - int(before.Rows.size());
    TFrameSelection after;
    if (left > 0) {
        // With 5 frames and rows {3, 4} deleted, 3 are left and min(3, 2) chooses row 2, the new
        // last one. When all frames go, after stays empty with current -1.
        after.Current = std::min(before.Rows.front(), left - 1);
        after.Rows = {after.Current};
    }
    TFramesStep::TPlan plan;
    plan.Out = before.Rows;
    Push(new TFramesStep(*this, text, std::move(plan), &before, &after));
}

void TDocument::MoveFrames(const TFrameSelection& chosen, int delta)
{
    // The rows are ascending after Checked, so testing the first and the last is enough to keep
    // every row within the list.
    const TFrameSelection before = Checked(chosen);
    if (before.Rows.empty() || (delta != -1 && delta != 1) || before.Rows.front() + delta < 0
        || before.Rows.back() + delta >= FProject->FrameCount())
        return;
    // Each run of chosen rows passes the one frame beside it, and that frame
    // goes to the run's other end: one frame moves per run, however long.
    TFramesStep::TPlan plan;
    // Out holds places before the change, In places after it. Rows {2, 3, 5} moved up form the
    // runs 2-3 and 5: frame 1 goes out and back in at 3, frame 4 goes out and back in at 5, and
    // the chosen rows end at {1, 2, 4}.
    const std::vector<int>& rows = before.Rows;
    for (size_t first = 0; first < rows.size();) {
        size_t last = first;
        while (last + 1 < rows.size() && rows[last + 1] == rows[last] + 1)
            ++last;
        const int passed = delta < 0 ? rows[first] - 1 : rows[last] + 1;
        plan.Out.push_back(passed);
        plan.In.push_back(delta < 0 ? rows[last] : rows[first]);
        plan.InFrames.push_back(FProject->Frame(passed));
        first = last + 1;
    }
    TFrameSelection after = before;
    for (int& row : after.Rows)
        row += delta;
    after.Current += delta;
    Push(new TFramesStep(*this, delta < 0 ? QStringLiteral("Up frame") : QStringLiteral("Down frame"), std::move(plan),
                         &before, &after));
}

void TDocument::MoveFramesTo(const TFrameSelection& chosen, int before)
{
    const TFrameSelection was = Checked(chosen);
    if (was.Rows.empty() || before < 0 || before > FProject->FrameCount())
        return;
    const std::vector<int>& rows = was.Rows;
    // Chosen rows above the target leave their places, which shifts the target up by their number.
    // For rows {1, 2, 5} and before 4, two rows lie above it, so first is 2 and the block takes
    // places 2, 3 and 4.
    const int first = before - int(std::lower_bound(rows.begin(), rows.end(), before) - rows.begin());
    // A block dropped onto itself stays where it is.
    if (rows.front() == first && rows.back() - rows.front() + 1 == int(rows.size()))
        return;
    TFramesStep::TPlan plan;
    plan.Out = rows;
    TFrameSelection after;
    for (size_t k = 0; k < rows.size(); ++k) {
        plan.In.push_back(first + int(k));
        plan.InFrames.push_back(FProject->Frame(rows[k]));
        if (rows[k] == was.Current)
            after.Current = first + int(k);
    }
    after.Rows = plan.In;
    Push(new TFramesStep(*this, QStringLiteral("Move frames"), std::move(plan), &was, &after));
}

// Callers pass rows already run through Checked and an index within the list. An empty list of
// frames makes no step.
void TDocument::InsertFrames(const QString& text, const TFrameSelection& chosen, int index,
                             std::vector<std::unique_ptr<TFrame>> frames, int currentOffset)
{
    if (frames.empty())
        return;
    TFramesStep::TPlan plan;
    for (size_t k = 0; k < frames.size(); ++k) {
        plan.In.push_back(index + int(k));
        plan.InFrames.push_back(frames[k].get());
    }
    TFrameSelection after;
    after.Rows = plan.In;
    after.Current = index + currentOffset;
    // The frames are handed over after their pointers were collected; frames is empty from here
    // on.
    plan.New = std::move(frames);
    Push(new TFramesStep(*this, text, std::move(plan), &chosen, &after));
}

void TDocument::PasteFrames(const TFrameSelection& chosen, std::vector<std::unique_ptr<TFrame>> frames)
{
    if (!FProject)
        return;
    const TFrameSelection before = Checked(chosen);
    // Rows are ascending, so back is the last chosen one. Rows {1, 4} put the pasted frames in
    // from place 5.
    const int index = before.Rows.empty() ? FProject->FrameCount() : before.Rows.back() + 1;
    InsertFrames(QStringLiteral("Paste frames"), before, index, std::move(frames), 0);
}

void TDocument::DuplicateFrames(const TFrameSelection& chosen)
{
    if (!FProject)
        return;
    const TFrameSelection before = Checked(chosen);
    if (before.Rows.empty())
        return;
    std::vector<std::unique_ptr<TFrame>> copies;
    copies.reserve(before.Rows.size());
    for (int row : before.Rows)
        copies.push_back(std::make_unique<TFrame>(*FProject->Frame(row)));
    // The current row's position among the chosen rows is also its copy's position among the
    // copies. Rows {1, 4} with current 4 give offset 1, so the copies go to 5 and 6 and 6 becomes
    // current.
    const int current = int(std::lower_bound(before.Rows.begin(), before.Rows.end(), before.Current) - before.Rows.begin());
    InsertFrames(QStringLiteral("Duplicate frames"), before, before.Rows.back() + 1, std::move(copies), current);
}

void TDocument::InsertFrame(const TFrameSelection& chosen)
{
    if (!FProject)
        return;
    const TFrameSelection before = Checked(chosen);
    const int index = before.Rows.empty() ? FProject->FrameCount() : before.Rows.front();
    std::vector<std::unique_ptr<TFrame>> frames;
    frames.push_back(FProject->NewFrame());
    InsertFrames(QStringLiteral("Insert frame"), before, index, std::move(frames), 0);
}

// Replacing without any chosen rows falls back to appending at the end. The number of new frames
// need not match the number replaced.
void TDocument::WriteFrames(const QString& text, const TFrameSelection& chosen,
                            std::vector<std::unique_ptr<TFrame>> frames, bool replaceChosen)
{
    if (!FProject || frames.empty())
        return;
    const TFrameSelection before = Checked(chosen);
    if (!replaceChosen || before.Rows.empty()) {
        const int index = before.Rows.empty() ? FProject->FrameCount() : before.Rows.back() + 1;
        InsertFrames(text, before, index, std::move(frames), 0);
        return;
    }
    // The rows before the first chosen one keep their places, so the new
    // frames start there.
    TFramesStep::TPlan plan;
    // For rows {2, 4} and three new frames, Out is {2, 4} and In is {2, 3, 4}, with 2 current; the
    // old frame 3 then follows the new ones at place 5.
    plan.Out = before.Rows;
    for (size_t k = 0; k < frames.size(); ++k) {
        plan.In.push_back(before.Rows.front() + int(k));
        plan.InFrames.push_back(frames[k].get());
    }
    TFrameSelection after;
    after.Rows = plan.In;
    after.Current = plan.In.front();
    plan.New = std::move(frames);
    Push(new TFramesStep(*this, text, std::move(plan), &before, &after));
}

// --- announced changes ----------------------------------------------------------

void TDocument::SetMode(TProjectMode mode)
{
    // The project tells its new mode itself.
    if (FProject)
        FProject->SetMode(mode);
}

void TDocument::SetDebugMode(bool value)
{
    if (!FProject)
        return;
    FProject->SetDebugMode(value);
    // Ending leaves the screen in show mode, often the mode it was in, and
    // the script's last colours must not stay on it.
    emit ModeChanged();
}

void TDocument::SetDebugger(TDebugHost* debugger)
{
    // Remembered even without a project, because SetProject hands it to each project opened later.
    // The pointer is not owned here.
    FDebugger = debugger;
    if (FProject)
        FProject->SetDebugger(debugger);
}

void TDocument::SetGridVisible(bool value)
{
    if (!FProject || FProject->Grid().Visibled() == value)
        return;
    FProject->Grid().SetVisibled(value);
    emit ViewChanged();
}

void TDocument::SetGridSnap(bool value)
{
    if (!FProject || FProject->Grid().Enabled() == value)
        return;
    FProject->Grid().SetEnabled(value);
    emit ViewChanged();
}

// Nothing is emitted here; the relay turns the project's GridChanged into ViewChanged. Without a
// project the grid passed in is simply freed.
void TDocument::SetGrid(std::unique_ptr<TGrid> grid)
{
    if (FProject)
        FProject->SetGrid(std::move(grid));
}

void TDocument::SetZoom(int percent)
{
    if (FZoom == percent)
        return;
    FZoom = percent;
    emit ViewChanged();
}

void TDocument::SelectionEdited()
{
    emit SelectionChanged();
}

void TDocument::PictureEdited()
{
    emit PictureChanged();
}

void TDocument::ViewPropertiesEdited()
{
    emit PropertiesChanged();
    emit Changed();
}

// --- controllers ------------------------------------------------------------

void TDocument::SetControllerPlan(const QString& text, const TControllerPlan& plan)
{
    // Any mode: the commands that offer these steps decide when they are offered.
    if (!FProject || !plan.IsValid(FProject->PixelCount()))
        return;
    // The step is held by a unique_ptr until it is known to change something: an empty one is
    // freed here, and release hands any other over to the stack.
    auto step = std::make_unique<TControllersStep>(*this, text, FProject->Controllers().Plan(), plan);
    if (!step->IsEmpty())
        Push(step.release());
}

void TDocument::AssignToController(const std::vector<TPixel*>& pixels, int controller, const QString& name)
{
    if (!FProject)
        return;
    const TOwningList<TPixel>& layout = FProject->Template().Pixels();
    // The set makes each lookup cheap. Going through the layout gives ascending indices without
    // duplicates, whatever the order of pixels, and drops pixels that are not in the template.
    std::unordered_set<const TPixel*> wanted(pixels.begin(), pixels.end());
    std::vector<qint32> indices;
    for (int i = 0; i < layout.Count(); ++i)
        if (wanted.contains(layout[i]))
            indices.push_back(i);
    const TControllerPlan before = FProject->Controllers().Plan();
    const TControllerPlan after = TControllers::Assign(before, indices, controller, name);
    // A new controller is a change even when it gets no lamps.
    SetControllerPlan(QStringLiteral("Assign to controller"), after);
}

void TDocument::RenameController(int index, const QString& name)
{
    // Checked before the plan is indexed. The same name again reaches SetControllerPlan, which
    // makes no step for a plan without changes.
    if (!FProject || index < 0 || index >= FProject->Controllers().Count())
        return;
    TControllerPlan plan = FProject->Controllers().Plan();
    plan.Controllers[size_t(index)].SetName(name);
    SetControllerPlan(QStringLiteral("Rename controller"), plan);
}

void TDocument::SetControllerOutputs(const std::vector<TOutputSettings>& outputs)
{
    // The lengths have to match because outputs are assigned by position, outputs[i] to controller
    // i.
    if (!FProject || outputs.size() != size_t(FProject->Controllers().Count()))
        return;
    TControllerPlan plan = FProject->Controllers().Plan();
    for (size_t i = 0; i < outputs.size(); ++i)
        plan.Controllers[i].SetOutput(outputs[i]);
    SetControllerPlan(QStringLiteral("Set outputs"), plan);
}

// The indices are not checked here; they go to TControllers::Move as given, and the resulting plan
// still has to pass IsValid.
void TDocument::MoveController(int from, int to)
{
    if (!FProject)
        return;
    SetControllerPlan(QStringLiteral("Move controller"), TControllers::Move(FProject->Controllers().Plan(), from, to));
}

void TDocument::DeleteController(int index)
{
    if (!FProject)
        return;
    SetControllerPlan(QStringLiteral("Delete controller"),
                      TControllers::Delete(FProject->Controllers().Plan(), index));
}
