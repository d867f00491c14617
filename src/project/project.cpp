#include "project.h"

#include "grid/grid.h"
#include "projectfile.h"

#include <algorithm>
#include <limits>

TProject::TProject(TProjectHost& host) : FHost(&host)
{
    FTemplate = std::make_unique<TTemplate>(this);
    ResizeBitmap(DefaultScreenSide, DefaultScreenSide);

    const TOptionValues options = FHost->Options();
    if (options.GridHexagon)
        FGrid = std::make_unique<THexagonGrid>(PixelRadius);
    else
        FGrid = std::make_unique<TSquareGrid>(PixelRadius);
    FGrid->SetVisibled(options.GridShow);
    FGrid->SetEnabled(options.GridSnap);
    FCloneVisible = options.CloneVisible;
    FinishReading();
}

namespace {
// Leaves the reading by way of the stack, past the reader's own errors.
struct TReadStopped {};
} // namespace

void TProject::ReadProgress(qint64 done, qint64 total) const
{
    if (FReadProgress && !FReadProgress(done, total))
        throw TReadStopped();
}

TOpenResult TProject::Open(TProjectHost& host, const QString& fileName, const TReadProgress& progress)
{
    TOpenResult result{std::make_unique<TProject>(host), {}};
    result.Project->FReadProgress = progress;
    try {
        result.Error = TProjectFile::Read(*result.Project, fileName);
    } catch (const TReadStopped&) {
        return TOpenResult{nullptr, {}, true};
    }
    result.Project->FReadProgress = nullptr;
    if (result.Ok())
        result.Project->FFileName = fileName;
    else
        host.Log().AddError(result.Error);
    result.Project->FinishOpening();
    return result;
}

TOpenResult TProject::Read(TProjectHost& host, QIODevice& device, const QString& name)
{
    TOpenResult result{std::make_unique<TProject>(host), {}};
    result.Error = TProjectFile::Read(*result.Project, device, name);
    if (!result.Ok())
        host.Log().AddError(result.Error);
    result.Project->FinishOpening();
    return result;
}

void TProject::FinishOpening()
{
    if (!FTemplate) {
        FTemplate = std::make_unique<TTemplate>(this);
        FControllers.Reset();
    }
    const qint64 pixels = NumberByPlace();
    const qint64 entries = FEntriesRenumbered;
    if (pixels > 0 || entries > 0)
        FHost->Log().AddInfo(QStringLiteral("Pixels renumbered by their places in the layout: "
                                           "%1 pixels and %2 frame entries had other numbers in the file")
                                .arg(pixels)
                                .arg(entries));
    WarnFitted(FFramesFitted, QStringLiteral(" of the file"));
    FFramesFitted.clear();
    FinishReading();
    FitScreenToLayout();
}

qint64 TProject::NumberByPlace()
{
    // Scripts address a lamp by its place in the layout. A file written while
    // numbers ran on after deletions names lamps the controller does not
    // have: the clones are linked already, so the numbers can simply follow
    // the places. The frames' entries were numbered so as they were read.
    qint64 pixels = 0;
    TOwningList<TPixel>& layout = FTemplate->Pixels();
    for (int i = 0; i < layout.Count(); ++i) {
        if (layout[i]->Id() != i) {
            layout[i]->StoreId(i);
            ++pixels;
        }
    }
    return pixels;
}

void TProject::FitScreenToLayout()
{
    // 64 bits: positions come from files and may be anywhere in 32.
    qint64 right = 0;
    qint64 bottom = 0;
    const auto reach = [&right, &bottom](const TClone* item) {
        right = std::max(right, qint64(item->X()) + PixelRadius);
        bottom = std::max(bottom, qint64(item->Y()) + PixelRadius);
    };
    for (const TPixel* pixel : FTemplate->Pixels())
        reach(pixel);
    for (const TClone* clone : FTemplate->Clones())
        reach(clone);
    // A side that holds the layout stays as it is; one that does not gets a
    // margin beyond the farthest circle.
    const qint64 wantWidth = right > Width() ? right + 2 * PixelRadius : Width();
    const qint64 wantHeight = bottom > Height() ? bottom + 2 * PixelRadius : Height();
    SetScreenSize(wantWidth, wantHeight);
}

void TProject::SetScreenSize(qint64 wantWidth, qint64 wantHeight)
{
    // A bitmap needs at least one pixel each way.
    qint64 width = std::clamp<qint64>(wantWidth, 1, MaxScreenSide);
    qint64 height = std::clamp<qint64>(wantHeight, 1, MaxScreenSide);
    if (width * height > MaxScreenPixels) {
        // The picture stays within its memory, and no side shrinks below
        // what the screen shows already.
        height = std::max<qint64>(Height(), MaxScreenPixels / width);
        if (width * height > MaxScreenPixels)
            width = std::max<qint64>(Width(), MaxScreenPixels / height);
    }
    const bool capped = width != wantWidth || height != wantHeight;
    // Told once for each reach: every later step would tell it again.
    if (capped && std::pair(wantWidth, wantHeight) != FWarnedReach)
        FHost->Log().AddWarning(QStringLiteral("The layout reaches beyond the largest screen (%1 x %2): "
                                              "pixels beyond it cannot be reached")
                                   .arg(width)
                                   .arg(height));
    FWarnedReach = capped ? std::pair(wantWidth, wantHeight) : std::pair<qint64, qint64>();
    if (width != Width() || height != Height())
        ResizeBitmap(qint32(width), qint32(height));
}

QString TProject::Write(QIODevice& device) const
{
    return TProjectFile::Write(*this, device);
}

void TProject::FinishReading()
{
    // Stored template colours do not survive opening; brightness and fade do.
    ResetColors();
    FModyfied = false;
}

TProject::~TProject() = default;

void TProject::SetFileName(const QString& value)
{
    if (FFileName == value)
        return;
    FFileName = value;
    FModyfied = true;
    if (FObserver)
        FObserver->FileNameChanged();
}

void TProject::SetDescription(const QString& value)
{
    if (FDescription == value)
        return;
    FDescription = value;
    FModyfied = true;
}

void TProject::SetMode(TProjectMode mode)
{
    if (FMode == mode)
        return;
    FMode = mode;
    if (FObserver)
        FObserver->ModeChanged();
}

void TProject::SetCloneVisible(bool value)
{
    if (FCloneVisible == value)
        return;
    FCloneVisible = value;
    FModyfied = true;
}

void TProject::SetWidth(qint32 value)
{
    if (value != Width())
        ResizeBitmap(value, Height());
}

void TProject::SetHeight(qint32 value)
{
    if (value != Height())
        ResizeBitmap(Width(), value);
}

void TProject::ResizeBitmap(qint32 width, qint32 height)
{
    FBitmap = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    FBitmap.fill(QColor(0xC0, 0xC0, 0xC0));
    if (FObserver)
        FObserver->ScreenResized();
}

void TProject::SetGrid(std::unique_ptr<TGrid> grid)
{
    if (grid.get() == FGrid.get()) {
        // The caller handed back the grid we own: keep it, do not free it twice.
        (void)grid.release();
        return;
    }
    FGrid = std::move(grid);
    if (FObserver)
        FObserver->GridChanged();
}

bool TProject::DebugMode() const
{
    return FDebugger && FDebugger->Debug();
}

void TProject::SetDebugMode(bool value)
{
    TDebugHost* debugger = FDebugger;
    if (value) {
        if (debugger)
            debugger->StartDebug(FTemplate->Pixels());
        return;
    }
    // The colours a debug run leaves are the screen's, not the project's:
    // darkening them again is no change to save.
    const bool modified = FModyfied;
    FTemplate->SetAllColors(nullptr);
    if (debugger)
        debugger->StopDebug();
    FMode = modeAnimationShow;
    FModyfied = modified;
}

QString TProject::Save(const QString& fileName)
{
    SetFileName(fileName);
    QString error = TProjectFile::Write(*this, FFileName);
    if (error.isEmpty())
        FModyfied = false;
    return error;
}

TPixel* TProject::AddPixel(qint32 x, qint32 y)
{
    if (FMode != modeTemplateEdit)
        return nullptr;
    auto pixel = std::make_unique<TPixel>(this);
    pixel->StorePosition(x, y);
    // A lamp's number is its place: the number scripts address it by.
    pixel->StoreId(PixelCount());
    // A lamp added to a run is wired on from the last one.
    if (const TPixel* last = FTemplate->Pixels().Last())
        pixel->SetControllerIndex(last->ControllerIndex());
    const TOptionValues options = FHost->Options();
    pixel->SetColor(options.PixelColor);
    pixel->SetFade(static_cast<qint8>(options.Fade));
    pixel->SetBright(static_cast<quint8>(options.Bright));
    return FTemplate->Pixels().Add(std::move(pixel));
}

TClone* TProject::FindAt(qint32 x, qint32 y) const
{
    if (FMode == modeAnimationShow)
        return nullptr;
    // Pixels are tried before clones, so a pixel wins where their circles overlap. Among several
    // pixels the first in list order is returned.
    for (TPixel* pixel : FTemplate->Pixels())
        if (pixel->HitTest(x, y))
            return pixel;
    for (TClone* clone : FTemplate->Clones())
        if (clone->HitTest(x, y))
            return clone;
    return nullptr;
}

void TProject::SelectRect(const TRect& rect)
{
    // Only the centre counts: a circle that merely reaches into the rectangle is not selected.
    for (TPixel* pixel : FTemplate->Pixels())
        if (rect.Contains(pixel->X(), pixel->Y()))
            FSelection.Add(pixel);
    for (TClone* clone : FTemplate->Clones())
        if (rect.Contains(clone->X(), clone->Y()))
            FSelection.Add(clone);
}

void TProject::SelectAll()
{
    constexpr qint32 Max = std::numeric_limits<qint32>::max();
    SelectRect(0, 0, Max, Max);
}

void TProject::DeleteSelected()
{
    if (FSelection.IsEmpty())
        return;
    // Selected pixels go together with all their clones; a selected clone
    // whose pixel stays only leaves the selection.
    FTemplate->Clones().RemoveIf([this](const TClone* clone) {
        return FSelection.Includes(clone->Parent());
    });
    FTemplate->Pixels().RemoveIf([this](const TPixel* pixel) { return FSelection.Includes(pixel); });
    FSelection.Clear();
    TOwningList<TPixel>& pixels = FTemplate->Pixels();
    for (int i = 0; i < pixels.Count(); ++i)
        pixels[i]->StoreId(i);
    FModyfied = true;
}

void TProject::CloneSelection(qint32 dx, qint32 dy, bool horizontal)
{
    // Every copy moves by the same distance, the selection's extent plus the gap, which keeps the
    // arrangement. With a width of 100 and dx 10, a pixel at X 40 gets a clone at X 150.
    const TRect rect = FSelection.Rect();
    for (TClone* item : FSelection) {
        if (!item->IsPixel())
            continue;
        // The cast holds because IsPixel is true only for an object that is its own parent, which
        // the TPixel constructor sets up.
        auto* pixel = static_cast<TPixel*>(item);
        auto clone = std::make_unique<TClone>(this, pixel);
        clone->SetX(pixel->X());
        clone->SetY(pixel->Y());
        if (horizontal)
            clone->SetX(clone->X() + dx + rect.Width());
        else
            clone->SetY(clone->Y() + dy + rect.Height());
        FTemplate->Clones().Add(std::move(clone));
    }
}

void TProject::EraseClones()
{
    FSelection.Clear();
    FTemplate->Clones().Clear();
    FModyfied = true;
}

void TProject::ResetColors()
{
    // Pixels that are already black change nothing, but a single coloured one is enough to mark
    // the project modified.
    for (TPixel* pixel : FTemplate->Pixels())
        pixel->SetColor(0);
}
