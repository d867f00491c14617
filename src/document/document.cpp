#include "document.h"

#include "steps.h"

#include <algorithm>

TDocument::TDocument(QObject* parent) : QObject(parent)
{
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
    if (FProject)
        FProject->SetFramesObserver(nullptr);
}

void TDocument::SetProject(std::unique_ptr<TProject> project)
{
    FUndoStack.clear();
    if (FProject) {
        emit ProjectAboutToBeReplaced();
        FProject->SetFramesObserver(nullptr);
        // Freeing a project restarts the program-wide pixel numbering; the
        // new project, made already, keeps its own.
        const qint32 nextId = NextPixelId;
        FProject.reset();
        NextPixelId = nextId;
    }
    FProject = std::move(project);
    FModifiedBase = FProject && FProject->Modyfied();
    if (FProject)
        FProject->SetFramesObserver(&FFrameRelay);
    emit ProjectReplaced();
    CheckModified();
    emit Changed();
}

void TDocument::Close()
{
    if (!FProject)
        return;
    FUndoStack.clear();
    emit ProjectAboutToBeReplaced();
    FProject->SetFramesObserver(nullptr);
    FProject.reset();
    emit ProjectReplaced();
    CheckModified();
    emit Changed();
}

bool TDocument::Save()
{
    if (!FProject)
        return false;
    const bool saved = FProject->Save();
    if (saved) {
        FModifiedBase = false;
        FUndoStack.setClean();
        FProject->SetModified(false);
    }
    CheckModified();
    return saved;
}

void TDocument::CheckModified()
{
    const bool modified = Modified();
    if (modified == FShownModified)
        return;
    FShownModified = modified;
    emit ModifiedChanged(modified);
}

void TDocument::Push(QUndoCommand* command)
{
    FUndoStack.push(command);
}

void TDocument::Announce(int changes)
{
    if (changes & chItems)
        emit ItemsChanged();
    if (changes & chSelection)
        emit SelectionChanged();
    if (changes & chProperties)
        emit PropertiesChanged();
    emit Changed();
}

// --- template design --------------------------------------------------------

TPixel* TDocument::AddPixel(qint32 x, qint32 y)
{
    if (!FProject)
        return nullptr;
    const qint32 nextId = NextPixelId;
    TPixel* pixel = FProject->AddPixel(x, y);
    if (pixel)
        Push(new TAddPixelStep(*this, pixel, nextId));
    return pixel;
}

void TDocument::DeleteSelected()
{
    if (!FProject || FProject->Selection().IsEmpty())
        return;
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
    const int first = FProject->CloneCount();
    FProject->CloneSelection(dx, dy, horizontal);
    if (FProject->CloneCount() > first)
        Push(new TAddClonesStep(*this, first));
}

void TDocument::EraseClones()
{
    if (!FProject)
        return;
    if (FProject->CloneCount() == 0) {
        FProject->Selection().Clear();
        Announce(chSelection);
        return;
    }
    Push(new TEraseClonesStep(*this));
}

void TDocument::ChangePositions(const QString& text, const std::vector<TClone*>& items,
                                const std::function<void()>& change)
{
    TPositionRecord record;
    record.NoteAll(items);
    change();
    CommitPositions(text, record);
}

void TDocument::CommitPositions(const QString& text, TPositionRecord& record)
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
    record.Clear();
    if (moves.empty() || !FProject) {
        Announce(chSelection);
        return;
    }
    // Cloning and the transforms work from the rectangle: it goes where the items went.
    if (selected)
        FProject->Selection().UpdateRect();
    Push(new TPositionsStep(*this, text, std::move(moves)));
}

void TPositionRecord::Note(TClone* item)
{
    if (FSeen.insert(item).second)
        FItems.push_back({item, item->X(), item->Y()});
}

// --- colours ------------------------------------------------------------------

void TDocument::ChangeColors(const QString& text, const std::vector<TPixel*>& pixels,
                             const std::function<void()>& change)
{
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
    if (changes.empty() || !FProject) {
        emit Changed();
        return;
    }
    Push(new TColorsStep(*this, text, std::move(changes)));
    ColoursEdited();
}

namespace {
// A look packed into one number, for the stroke's record.
quint64 Packed(const TColorsStep::TLook& look)
{
    return quint64(look.R) | quint64(look.G) << 8 | quint64(look.B) << 16 | quint64(look.Bright) << 24
         | quint64(quint8(look.Fade)) << 32;
}
TColorsStep::TLook Unpacked(quint64 value)
{
    return {quint8(value), quint8(value >> 8), quint8(value >> 16), quint8(value >> 24), qint8(quint8(value >> 32))};
}
} // namespace

bool TColorRecord::Note(TPixel* pixel)
{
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

bool TDocument::UnstoredColours() const
{
    const TFrame* frame = FProject ? FProject->CurrentFrame() : nullptr;
    if (!FColoursEdited || !frame)
        return false;
    const TOwningList<TPixel>& pixels = FProject->Template().Pixels();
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
    Push(new TInsertFrameStep(*this));
    ColoursShown();
}

void TDocument::UpdateFrame()
{
    if (!FProject || !FProject->CurrentFrame())
        return;
    Push(new TUpdateFrameStep(*this, FProject->FrameIndex()));
    ColoursShown();
}

void TDocument::DeleteFrame()
{
    if (FProject && FProject->CurrentFrame())
        Push(new TDeleteFrameStep(*this, FProject->FrameIndex()));
}

void TDocument::SwapFrames(int a, int b)
{
    if (!FProject || a < 0 || b < 0 || a >= FProject->FrameCount() || b >= FProject->FrameCount() || a == b)
        return;
    Push(new TSwapFramesStep(*this, a, b));
}

void TDocument::SetFrameTime(int index, quint8 time)
{
    if (!FProject || index < 0 || index >= FProject->FrameCount() || FProject->Frame(index)->Time() == time)
        return;
    Push(new TFrameTimeStep(*this, index, time));
}

void TDocument::ClearFrames()
{
    if (FProject && FProject->FrameCount() > 0)
        Push(new TClearFramesStep(*this));
}

// --- announced changes ----------------------------------------------------------

void TDocument::SetMode(TProjectMode mode)
{
    if (!FProject || FProject->Mode() == mode)
        return;
    FProject->SetMode(mode);
    emit ModeChanged();
}

void TDocument::SelectionEdited()
{
    emit SelectionChanged();
}

void TDocument::ViewPropertiesEdited()
{
    emit PropertiesChanged();
    emit Changed();
}
