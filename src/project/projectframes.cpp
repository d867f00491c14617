// The project's animation: frames in playing order and the selected one.
#include "error.h"
#include "project.h"
#include "stream.h"

#include <algorithm>

// Keeps a project's list of frames and the selected index in step while frames are added, moved,
// edited, saved and loaded. The methods share FFrames, FFrameIndex, where -1 means no selection,
// and FObserver, which may be null and hears of a change after the list holds it. Entry i of a
// frame belongs to the template's pixel i, so the template must be in place before frames are made
// or loaded. Loading brings each frame to the template's length before it joins the list.
TFrame* TProject::CurrentFrame() const
{
    return FFrameIndex >= 0 && FFrameIndex < FFrames.Count() ? FFrames[FFrameIndex] : nullptr;
}

void TProject::CheckFrameIndex(int index) const
{
    if (index < 0 || index >= FFrames.Count())
        throw EError(QStringLiteral("List index exceeds bounds (%1)").arg(index));
}

void TProject::SetFrameIndex(int index)
{
    // -1 clears the selection and so skips the range check; another index outside the list throws
    // before anything changes.
    if (index != -1)
        CheckFrameIndex(index);
    if (FFrameIndex == index)
        return;
    FFrameIndex = index;
    if (FObserver)
        FObserver->CurrentFrameChanged(index);
}

std::unique_ptr<TFrame> TProject::NewFrame()
{
    auto frame = std::make_unique<TFrame>(this);
    frame->SetTime(static_cast<quint8>(FHost->Options().Duration));
    frame->Pixels().reserve(size_t(PixelCount()));
    for (const TPixel* pixel : FTemplate->Pixels())
        frame->Pixels().push_back(TFramePixel::Of(*pixel));
    return frame;
}

// A null frame asks for one built by NewFrame from the template. The frame goes to the end of the
// list and the selection stays where it was.
TFrame* TProject::AddFrame(std::unique_ptr<TFrame> frame)
{
    if (!frame)
        frame = NewFrame();
    TFrame* added = FFrames.Add(std::move(frame));
    if (FObserver)
        FObserver->FrameInserted(FFrames.Count() - 1);
    FModyfied = true;
    return added;
}

void TProject::DeleteFrame()
{
    if (FFrameIndex < 0 || FFrameIndex >= FFrames.Count())
        return;
    // Kept because FFrameIndex is reset before the observer is told which row went.
    const int index = FFrameIndex;
    FFrames.Delete(index);
    // The row is gone, and with it the list's selection.
    FFrameIndex = -1;
    if (FObserver)
        FObserver->FrameRemoved(index);
    FModyfied = true;
}

void TProject::ClearFrames()
{
    FFrames.Clear();
    FFrameIndex = -1;
    if (FObserver)
        FObserver->FramesReset();
    FModyfied = true;
}

void TProject::UpdateFrame()
{
    TFrame* frame = CurrentFrame();
    if (!frame)
        return;
    const TOwningList<TPixel>& pixels = FTemplate->Pixels();
    // The shorter length bounds the copy, so neither list is read or written past its end when
    // they differ. The frame's time is left alone.
    const int count = std::min(pixels.Count(), static_cast<int>(frame->Pixels().size()));
    for (int i = 0; i < count; ++i)
        frame->Pixels()[size_t(i)].CopyFrom(*pixels[i]);
    if (FObserver)
        FObserver->FramesChanged(FFrameIndex, FFrameIndex);
    FModyfied = true;
}

void TProject::SetFrameTime(int index, quint8 time)
{
    CheckFrameIndex(index);
    FFrames[index]->SetTime(time);
    if (FObserver)
        FObserver->FramesChanged(index, index);
}

void TProject::ApplyPixels(const TOwningList<TPixel>* source, bool withPosition)
{
    // The template's own list as source would only be copied onto itself.
    if (!source || source == &FTemplate->Pixels())
        return;
    // The flag is put back after the loop, so this call leaves it as it was, whatever CopyFrom
    // does to it.
    const bool modified = FModyfied;
    const TOwningList<TPixel>& pixels = FTemplate->Pixels();
    const int count = std::min(source->Count(), pixels.Count());
    for (int i = 0; i < count; ++i)
        pixels[i]->CopyFrom(*(*source)[i], withPosition);
    FModyfied = modified;
}

void TProject::ApplyPixels(const TFrame* frame)
{
    if (!frame)
        return;
    const TOwningList<TPixel>& pixels = FTemplate->Pixels();
    const int count = std::min(static_cast<int>(frame->Pixels().size()), pixels.Count());
    for (int i = 0; i < count; ++i)
        pixels[i]->CopyFrom(frame->Pixels()[size_t(i)], false);
}

void TProject::SwapFrames(int a, int b)
{
    // Both indexes are checked before the exchange, so a bad one throws with the order unchanged.
    CheckFrameIndex(a);
    CheckFrameIndex(b);
    FFrames.Exchange(a, b);
    FModyfied = true;
    // The observer expects first and last row in order: swapping 5 and 2 announces 2 to 5, rows
    // between included.
    if (FObserver)
        FObserver->FramesChanged(std::min(a, b), std::max(a, b));
    // The selection ends at b, where the frame that stood at a is now.
    SetFrameIndex(b);
}

void TProject::InsertFrame(int index, std::unique_ptr<TFrame> frame)
{
    FFrames.Insert(index, std::move(frame));
    // Keeps the same frame selected: with 3 selected, inserting at 3 moves the selection to 4,
    // inserting at 5 leaves it. No selection (-1) stays so.
    if (FFrameIndex >= index)
        ++FFrameIndex;
    if (FObserver)
        FObserver->FrameInserted(index);
    FModyfied = true;
}

std::unique_ptr<TFrame> TProject::ExtractFrame(int index)
{
    CheckFrameIndex(index);
    std::unique_ptr<TFrame> frame = FFrames.Extract(index);
    // Extracting the selected frame clears the selection; extracting one before it shifts it down,
    // so with 4 selected, taking out 2 gives 3.
    if (FFrameIndex == index)
        FFrameIndex = -1;
    else if (FFrameIndex > index)
        --FFrameIndex;
    if (FObserver)
        FObserver->FrameRemoved(index);
    FModyfied = true;
    return frame;
}

// Hands the whole animation to the caller and leaves the project without frames; PutFrames is the
// way back. Neither keeps a selection.
TOwningList<TFrame> TProject::TakeFrames()
{
    TOwningList<TFrame> frames = std::move(FFrames);
    FFrames.Clear();
    FFrameIndex = -1;
    if (FObserver)
        FObserver->FramesReset();
    FModyfied = true;
    return frames;
}

void TProject::PutFrames(TOwningList<TFrame> frames)
{
    FFrames = std::move(frames);
    FFrameIndex = -1;
    if (FObserver)
        FObserver->FramesReset();
    FModyfied = true;
}

void TProject::FramesEdited(int first, int last)
{
    FModyfied = true;
    if (FObserver)
        FObserver->FramesChanged(first, last);
}

// The count goes first because LoadFrames reads it to know how many frames follow.
void TProject::SaveFrames(TWriteStream& stream) const
{
    stream.WriteInt32(FFrames.Count());
    for (const TFrame* frame : FFrames)
        frame->Save(stream);
}

// Returns true only if the length had to change. With 10 pixels, a frame of 12 entries loses the
// last two, and one of 7 gains entries 7 to 9 from the template.
bool TProject::FitToTemplate(TFrame& frame) const
{
    // Entries belong to lamps by position: one beyond the template would make
    // the generator address a lamp the controller does not have, and one
    // missing would leave a lamp to whatever the previous frame showed.
    std::vector<TFramePixel>& entries = frame.Pixels();
    const TOwningList<TPixel>& pixels = FTemplate->Pixels();
    const size_t count = size_t(pixels.Count());
    if (entries.size() == count)
        return false;
    if (entries.size() > count) {
        entries.resize(count);
        entries.shrink_to_fit();
    } else {
        entries.reserve(count);
        for (size_t i = entries.size(); i < count; ++i)
            entries.push_back(TFramePixel::Of(*pixels[int(i)]));
    }
    return true;
}

namespace {

// "1, 3-5, 9": a long list in runs, and only its beginning when it is long.
QString FrameNumbers(const std::vector<int>& numbers)
{
    constexpr int MaxRuns = 20;
    QStringList runs;
    size_t i = 0;
    while (i < numbers.size() && runs.size() < MaxRuns) {
        size_t last = i;
        // Extends the run while the next number is one higher, so the numbers must ascend: 1, 3,
        // 4, 5, 9 gives the runs 1, 3-5 and 9.
        while (last + 1 < numbers.size() && numbers[last + 1] == numbers[last] + 1)
            ++last;
        runs << (last == i ? QString::number(numbers[i])
                           : QStringLiteral("%1-%2").arg(numbers[i]).arg(numbers[last]));
        i = last + 1;
    }
    QString text = runs.join(QStringLiteral(", "));
    // Counts the numbers left, not the runs: 25 numbers without neighbours show 20 and then "and 5
    // more".
    if (i < numbers.size())
        text += QStringLiteral(" and %1 more").arg(numbers.size() - i);
    return text;
}

} // namespace

// The text puts nothing between the numbers and where, so where must bring its own leading space.
void TProject::WarnFitted(const std::vector<int>& numbers, const QString& where) const
{
    if (numbers.empty())
        return;
    FHost->Log().AddWarning(QStringLiteral("%1 %2%3 had another number of entries than the template's %4 pixels: "
                                          "entries beyond them were dropped, missing ones took the template's values")
                               .arg(numbers.size() == 1 ? QStringLiteral("Frame") : QStringLiteral("Frames"),
                                    FrameNumbers(numbers), where)
                               .arg(PixelCount()));
}

qint64 TProject::FrameEntryCount() const
{
    // Summed in 64 bits, as many frames of many pixels can exceed an int.
    qint64 entries = 0;
    for (const TFrame* frame : FFrames)
        entries += qint64(frame->Pixels().size());
    return entries;
}

// Appends to the frames already in the list. Each frame is added once it is read and fitted, so an
// error thrown later leaves the earlier ones in place.
void TProject::LoadFrames(TReadStream& stream)
{
    FEntriesRenumbered = 0;
    FFramesFitted.clear();
    const qint32 count = stream.ReadInt32();
    qint64 entries = 0;
    for (qint32 i = 0; i < count; ++i) {
        ReadProgress(i, count);
        // Refused once the frames are there, so that a damaged count still
        // reads as the short file it is; the frames read stay.
        if (i == MaxFrames)
            throw EError(QStringLiteral("Too many frames: %1, a project holds at most %2").arg(count).arg(MaxFrames));
        // Every frame holds one entry per pixel once it is fitted.
        entries += PixelCount();
        if (entries > MaxFrameEntries)
            throw EError(QStringLiteral("Too many frame entries: frame %1 takes the animation beyond %2, "
                                        "the most a project holds")
                             .arg(i + 1)
                             .arg(MaxFrameEntries));
        // Entries beyond the template are read past, never kept.
        qint64 records = 0;
        std::unique_ptr<TFrame> frame = TFrame::Load(this, stream, PixelCount(), &records);
        // Taken before fitting, to tell the entries read from those FitToTemplate adds.
        const size_t read = frame->Pixels().size();
        // A frame with too many records already arrives cut to the template's length, so
        // FitToTemplate returns false; only the record count, say 12 against 10 pixels, shows that
        // some were dropped. Frame numbers in the list start at 1.
        if (FitToTemplate(*frame) || records != PixelCount()) {
            FFramesFitted.push_back(i + 1);
            // The template's stored colours do not survive opening (see
            // FinishReading): an added entry is the lamp as it opens.
            for (size_t k = read; k < frame->Pixels().size(); ++k)
                frame->Pixels()[k].SetPlainColor(0);
        }
        // Entry i belongs to the lamp at place i and takes its number, as the
        // lamp does (see NumberByPlace): done while the entries are at hand.
        std::vector<TFramePixel>& lamps = frame->Pixels();
        for (size_t k = 0; k < lamps.size(); ++k) {
            if (lamps[k].Id() != qint32(k)) {
                lamps[k].SetId(qint32(k));
                ++FEntriesRenumbered;
            }
        }
        AddFrame(std::move(frame));
    }
}
