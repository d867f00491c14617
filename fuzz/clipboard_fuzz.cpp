// Frames of any bytes on the clipboard, pasted into a small project: a paste
// never crashes, refuses with a reason without changing the project, gives
// every frame one entry per pixel of this template under its pixel numbers,
// and what it accepted copies and pastes again to the same frames.

#include "document/document.h"
#include "project/error.h"
#include "project/frameclipboard.h"
#include "project/logsink.h"
#include "project/project.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <numeric>

namespace {

// Three lamps whose numbers are not their positions, one frame of their
// colours: a frame of the wrong size or of another project's numbers shows.
std::unique_ptr<TProject> SmallProject(TProjectHost& host)
{
    auto project = std::make_unique<TProject>(host);
    for (int i = 0; i < 3; ++i) {
        TPixel* pixel = project->AddPixel(20 + 40 * i, 20);
        pixel->SetId(70 + 3 * i);
        pixel->StoreColor(quint8(30 * i), 5, 9, quint8(200 + i), qint8(i - 1));
    }
    project->AddFrame(project->NewFrame());
    project->SetModified(false);
    return project;
}

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

void RequireFitted(const std::vector<std::unique_ptr<TFrame>>& frames, const TProject& project)
{
    const TOwningList<TPixel>& pixels = project.Template().Pixels();
    for (const std::unique_ptr<TFrame>& frame : frames) {
        Require(frame->Project() == &project);
        Require(int(frame->Pixels().size()) == project.PixelCount());
        for (size_t i = 0; i < frame->Pixels().size(); ++i)
            Require(frame->Pixels()[i].Id() == pixels[int(i)]->Id());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    TNullLogSink log;
    TBasicProjectHost host(log);
    TDocument document;
    document.SetProject(SmallProject(host));
    TProject& project = *document.Project();
    const QByteArray before = FrameClipboard::Encode(project, {0});

    std::vector<std::unique_ptr<TFrame>> frames;
    try {
        frames = FrameClipboard::Decode(bytes, project);
    } catch (const EError&) {
        // Refused with its reason, and the project is as it was.
        Require(project.FrameCount() == 1 && !project.Modyfied());
        Require(FrameClipboard::Encode(project, {0}) == before);
        return 0;
    }
    Require(!frames.empty());
    RequireFitted(frames, project);
    const int pasted = int(frames.size());
    std::vector<int> rows(static_cast<size_t>(pasted));
    std::iota(rows.begin(), rows.end(), 1);

    // After the one frame, as the frame list pastes after its chosen row.
    document.PasteFrames({{0}, 0}, std::move(frames));
    Require(project.FrameCount() == 1 + pasted);
    Require(FrameClipboard::Encode(project, {0}) == before);

    // Copied again, the frames paste as they are, and their bytes are the
    // same the second time.
    const QByteArray copied = FrameClipboard::Encode(project, rows);
    const std::vector<std::unique_ptr<TFrame>> again = FrameClipboard::Decode(copied, project);
    Require(int(again.size()) == pasted);
    RequireFitted(again, project);
    for (int k = 0; k < pasted; ++k) {
        const TFrame& first = *project.Frame(rows[size_t(k)]);
        Require(again[size_t(k)]->Time() == first.Time());
        Require(again[size_t(k)]->Pixels() == first.Pixels());
    }

    document.UndoStack().undo();
    Require(project.FrameCount() == 1);
    Require(FrameClipboard::Encode(project, {0}) == before);
    return 0;
}
