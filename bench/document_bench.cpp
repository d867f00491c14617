// What the undo history costs on a long animation: the heap that 1,000 steps
// of ordinary editing keep beside the project, what one step of each kind
// keeps, and how long one undo and one redo of the heavy steps take.
//
// A step should keep what it changed: a drag the old and new places of the
// items it moved, a frame update one frame's entries, a pixel deletion one
// entry of each frame. Anything near a copy of the project shows at once
// against the project's own heap.
//
// Undo and redo are timed beside the plain data movement they cannot avoid,
// done in the same iteration on the same project, so a busy machine slows
// both. The document's signals have no receivers here: what the views do
// with them is the screen's and the frame list's cost, not the history's.

#include "document/document.h"
#include "project/project.h"

#include "largeproject.h"
#include "targetreporter.h"

#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <array>
#include <chrono>
#include <cstdio>
#include <malloc.h>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using LargeProject::HeapInUse;
using LargeProject::Seconds;
using LargeProject::TDiscardLogSink;
constexpr int FixturePixels = LargeProject::Pixels;
constexpr int FixtureCloneRounds = LargeProject::CloneRounds;
constexpr int FixtureFrames = LargeProject::Frames;
constexpr int HistorySteps = 1000;

struct TFixture {
    QTemporaryDir Dir;
    QString FileName;
    double FileBytes = 0;
    QString Error;
};

void BuildFixture(TFixture& result)
{
    if (!result.Dir.isValid()) {
        result.Error = QStringLiteral("no temporary folder: %1").arg(result.Dir.errorString());
        return;
    }
    result.FileName = result.Dir.filePath(QStringLiteral("fixture.lcwbp"));
    result.Error = LargeProject::Write(result.FileName);
    if (result.Error.isEmpty())
        result.FileBytes = double(QFileInfo(result.FileName).size());
}

TFixture& Fixture()
{
    static TFixture fixture;
    static const bool built = (BuildFixture(fixture), true);
    (void)built;
    return fixture;
}

// The fixture opened and handed to a document, as the window opens a file.
struct TOpened {
    TDiscardLogSink Log;
    TBasicProjectHost Host{Log};
    TDocument Document;
    // What the open project itself takes of the heap.
    double ProjectBytes = 0;
    std::string Error;

    TOpened()
    {
        const double before = HeapInUse();
        TOpenResult opened = TProject::Open(Host, Fixture().FileName);
        ProjectBytes = HeapInUse() - before;
        if (!opened.Ok() || !opened.Project) {
            Error = "the fixture did not open: " + opened.Error.toStdString();
            return;
        }
        const TProject& project = *opened.Project;
        if (project.PixelCount() != FixturePixels || project.CloneCount() != FixturePixels * FixtureCloneRounds
            || project.FrameCount() != FixtureFrames) {
            Error = "the project read is not the fixture";
            return;
        }
        Document.SetProject(std::move(opened.Project));
    }

    TProject& Project() const { return *Document.Project(); }
    QUndoStack& Stack() { return Document.UndoStack(); }
};

// Every pixel of the template and no clone: what a drag of "all 256 pixels" moves.
void SelectPixels(TProject& project)
{
    TSelection& selection = project.Selection();
    selection.Clear();
    for (TPixel* pixel : project.Template().Pixels())
        selection.Add(pixel);
}

void SelectOnly(TProject& project, TPixel* pixel)
{
    project.Selection().Clear();
    project.Selection().Add(pixel);
}

// A drag as the selection tool makes it: the record takes the positions
// before every mouse move, the release turns all the moves into one step.
void Drag(TDocument& document, int moves, qint32 dx, qint32 dy)
{
    TSelection& selection = document.Project()->Selection();
    TPositionRecord record;
    for (int i = 0; i < moves; ++i) {
        record.NoteAll(selection);
        selection.Move(dx, dy);
    }
    document.CommitPositions(QStringLiteral("Move"), record);
}

// Every frame has exactly one entry per template pixel.
bool FramesMatchTemplate(const TProject& project)
{
    for (const TFrame* frame : project.Frames())
        if (int(frame->Pixels().size()) != project.PixelCount())
            return false;
    return true;
}

enum TKind { kDrag, kPaint, kFrameUpdate, kFrameTime, kDeletion, KindCount };

// A day's editing in a repeating pattern of 20: the drags, paints and frame
// edits dominate.
constexpr std::array<TKind, 20> Pattern = {
    kDrag, kPaint, kFrameUpdate, kDrag, kFrameTime, kDrag, kPaint, kDrag, kFrameUpdate, kPaint,
    kDrag, kFrameTime, kDrag, kPaint, kFrameUpdate, kDrag, kFrameTime, kPaint, kDrag, kFrameUpdate};
// Four deletions stay on the stack (each undone and redone on the way);
// four more are undone and then dropped by the step that follows, as the
// editor drops an undone step when a new one comes.
constexpr int DeletionEvery = 250;
constexpr int KeptDeletionAt = 124;
constexpr int TakenBackDeletionAt = 249;

struct TKindFigures {
    double Bytes = 0;
    double Units = 0; // moved pixels, frame entries or frames, whatever the step's size is counted in
    int Count = 0;
    void Add(double bytes, double units)
    {
        Bytes += bytes;
        Units += units;
        ++Count;
    }
    double PerStep() const { return Count ? Bytes / Count : 0; }
    double PerUnit() const { return Units > 0 ? Bytes / Units : 0; }
};

// One step of the kind; false when it left no step on the stack, which
// would make its figure meaningless.
bool PushStep(TOpened& opened, TKind kind, std::mt19937& random, TKindFigures& figures, double& seconds,
              int& direction)
{
    TDocument& document = opened.Document;
    TProject& project = opened.Project();
    QUndoStack& stack = opened.Stack();
    // Above the index may wait an undone step, which the push drops.
    const int indexBefore = stack.index();
    const TOwningList<TPixel>& pixels = project.Template().Pixels();
    double units = 0;
    double before = 0;
    switch (kind) {
    case kDrag: {
        // Out and back again, so the drags stay on the screen.
        SelectPixels(project);
        units = project.Selection().Count();
        direction = -direction;
        before = HeapInUse();
        seconds += Seconds([&] { Drag(document, 5, direction * PixelRadius, direction * PixelRadius); });
        break;
    }
    case kPaint: {
        TPixel* pixel = pixels[int(random() % uint(pixels.Count()))];
        TColor color = random() & 0xFFFFFF;
        if (color == pixel->PlainColor())
            color ^= 1;
        units = 1;
        before = HeapInUse();
        seconds += Seconds([&] {
            document.ChangeColors(QStringLiteral("Paint"), {pixel}, [pixel, color] { pixel->SetColor(color); });
        });
        break;
    }
    case kFrameUpdate: {
        project.SetFrameIndex(int(random() % uint(project.FrameCount())));
        units = double(project.CurrentFrame()->Pixels().size());
        before = HeapInUse();
        seconds += Seconds([&] { document.UpdateFrame(); });
        break;
    }
    case kFrameTime: {
        const int index = int(random() % uint(project.FrameCount()));
        const quint8 time = quint8(project.Frame(index)->Time() + 1 + random() % 100);
        units = 1;
        before = HeapInUse();
        seconds += Seconds([&] { document.SetFrameTime(index, time); });
        break;
    }
    case kDeletion: {
        SelectOnly(project, pixels[int(random() % uint(pixels.Count()))]);
        units = project.FrameCount();
        before = HeapInUse();
        bool ok = true;
        seconds += Seconds([&] {
            document.DeleteSelected();
            stack.undo();
            ok = FramesMatchTemplate(project);
            stack.redo();
        });
        if (!ok || !FramesMatchTemplate(project))
            return false;
        break;
    }
    case KindCount:
        return false;
    }
    const double after = HeapInUse();
    if (stack.index() != indexBefore + 1 || stack.count() != stack.index())
        return false;
    figures.Add(after - before, units);
    return true;
}

void BenchHistory(benchmark::State& state)
{
    for (auto _ : state) {
        TOpened opened;
        if (!opened.Error.empty()) {
            state.SkipWithError(opened.Error.c_str());
            return;
        }
        TProject& project = opened.Project();
        QUndoStack& stack = opened.Stack();
        std::mt19937 random(20240602);
        std::array<TKindFigures, KindCount> figures;
        TKindFigures dropped;
        double seconds = 0;
        int direction = 1;
        std::string error;

        const double heapBefore = HeapInUse();
        for (int step = 0; step < HistorySteps && error.empty(); ++step) {
            bool droppedStep = false;
            if (step % DeletionEvery == TakenBackDeletionAt) {
                SelectOnly(project, project.Template().Pixels()[int(random() % uint(project.PixelCount()))]);
                seconds += Seconds([&] {
                    opened.Document.DeleteSelected();
                    stack.undo();
                });
                if (stack.index() != stack.count() - 1 || !FramesMatchTemplate(project))
                    error = "a deletion was not taken back";
                droppedStep = true;
            }
            const TKind kind = step % DeletionEvery == KeptDeletionAt ? kDeletion : Pattern[size_t(step % 20)];
            // The step that drops the undone deletion frees what that one
            // still held; its figure is no measure of its own kind.
            if (!PushStep(opened, kind, random, droppedStep ? dropped : figures[kind], seconds, direction))
                error = "a step of kind " + std::to_string(int(kind)) + " was not one step on the stack";
        }
        if (error.empty() && (stack.count() != HistorySteps || !FramesMatchTemplate(project)))
            error = "the history does not hold the steps made";
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
        const double heapFull = HeapInUse();
        // Clearing frees the steps and leaves the project as it is: the
        // difference is what the history held.
        stack.clear();
        const double stackBytes = heapFull - HeapInUse();
        state.SetIterationTime(seconds);

        const double projectBytes = opened.ProjectBytes;
        state.counters["project_MB"] = projectBytes / 1e6;
        state.counters["file_MB"] = Fixture().FileBytes / 1e6;
        state.counters["stack_MB"] = stackBytes / 1e6;
        state.counters["stack_x_project"] = stackBytes / projectBytes;
        state.counters["stack_pct_project"] = 100 * stackBytes / projectBytes;
        state.counters["stack_x_file"] = stackBytes / Fixture().FileBytes;
        state.counters["growth_MB"] = (heapFull - heapBefore) / 1e6;
        state.counters["ms_per_step"] = seconds / HistorySteps * 1e3;
        state.counters["drags"] = figures[kDrag].Count;
        state.counters["drag_KB"] = figures[kDrag].PerStep() / 1e3;
        state.counters["drag_B_per_pixel"] = figures[kDrag].PerUnit();
        state.counters["paint_B"] = figures[kPaint].PerStep();
        state.counters["frame_updates"] = figures[kFrameUpdate].Count;
        state.counters["frame_update_KB"] = figures[kFrameUpdate].PerStep() / 1e3;
        state.counters["frame_update_B_per_entry"] = figures[kFrameUpdate].PerUnit();
        state.counters["frame_time_B"] = figures[kFrameTime].PerStep();
        state.counters["deletions"] = figures[kDeletion].Count;
        state.counters["deletion_KB"] = figures[kDeletion].PerStep() / 1e3;
        state.counters["deletion_B_per_frame"] = figures[kDeletion].PerUnit();
    }
}

// --- one undo, one redo ---------------------------------------------------

struct TPlace {
    TClone* Item;
    qint32 X, Y;
};

std::vector<TPlace> PlacesOf(const TSelection& selection)
{
    std::vector<TPlace> places;
    for (TClone* item : selection)
        places.push_back({item, item->X(), item->Y()});
    return places;
}

bool AtPlaces(const std::vector<TPlace>& places)
{
    for (const TPlace& place : places)
        if (place.Item->X() != place.X || place.Item->Y() != place.Y)
            return false;
    return true;
}

// The plain side's seconds: the data movement an undo and a redo cannot
// avoid, done on the undone project and leaving it as it was.
struct TPlainSeconds {
    double Undo = 0;
    double Redo = 0;
};

// All 256 pixels dragged five grid steps down to the right. Plain: storing
// 256 remembered positions into the items.
class TDragUnderTest {
public:
    explicit TDragUnderTest(TOpened& opened)
    {
        TProject& project = opened.Project();
        SelectPixels(project);
        FOld = PlacesOf(project.Selection());
        Drag(opened.Document, 5, PixelRadius, PixelRadius);
        FNew = PlacesOf(project.Selection());
    }
    bool IsUndone() const { return AtPlaces(FOld); }
    bool IsDone() const { return AtPlaces(FNew); }
    TPlainSeconds Plain()
    {
        const double seconds = Seconds([&] {
            for (const TPlace& place : FOld)
                place.Item->StorePosition(place.X, place.Y);
        });
        return {seconds, seconds};
    }

private:
    std::vector<TPlace> FOld, FNew;
};

// The template's colours into the middle frame. Plain: copying 256 entries
// into the frame.
class TFrameUpdateUnderTest {
public:
    explicit TFrameUpdateUnderTest(TOpened& opened)
    {
        TProject& project = opened.Project();
        project.SetFrameIndex(project.FrameCount() / 2);
        FFrame = project.CurrentFrame();
        FOld = FFrame->Pixels();
        opened.Document.UpdateFrame();
        FNew = FFrame->Pixels();
    }
    // A frame the update did not change would make undo and redo look alike.
    bool IsUndone() const { return FFrame->Pixels() == FOld && FOld != FNew; }
    bool IsDone() const { return FFrame->Pixels() == FNew; }
    TPlainSeconds Plain()
    {
        const double seconds = Seconds([&] { FFrame->Pixels() = FOld; });
        return {seconds, seconds};
    }

private:
    TFrame* FFrame;
    std::vector<TFramePixel> FOld, FNew;
};

// The first pixel deleted, so every frame loses its first entry and every
// other entry of every frame is renumbered: the dearest single deletion.
// Plain: one entry taken out of each of the 10,000 frames (the redo's side)
// and put back (the undo's side).
class TDeletionUnderTest {
public:
    explicit TDeletionUnderTest(TOpened& opened) : FProject(opened.Project())
    {
        for (const TFrame* frame : FProject.Frames()) {
            FFirst.push_back(frame->Pixels()[0]);
            FSecond.push_back(frame->Pixels()[1]);
        }
        SelectOnly(FProject, FProject.Template().Pixels()[0]);
        opened.Document.DeleteSelected();
    }
    bool IsUndone() const
    {
        if (FProject.PixelCount() != FixturePixels)
            return false;
        for (int f = 0; f < FProject.FrameCount(); ++f) {
            const std::vector<TFramePixel>& entries = FProject.Frame(f)->Pixels();
            if (entries.size() != FixturePixels || entries[0] != FFirst[size_t(f)] || entries[1] != FSecond[size_t(f)])
                return false;
        }
        return true;
    }
    // The old second entry comes first, under the number of the first.
    bool IsDone() const
    {
        if (FProject.PixelCount() != FixturePixels - 1)
            return false;
        for (int f = 0; f < FProject.FrameCount(); ++f) {
            const std::vector<TFramePixel>& entries = FProject.Frame(f)->Pixels();
            const TFramePixel& second = FSecond[size_t(f)];
            if (entries.size() != FixturePixels - 1 || entries[0].Id() != 0 || entries[0].R() != second.R()
                || entries[0].G() != second.G() || entries[0].B() != second.B()
                || entries[0].Bright() != second.Bright() || entries[0].Fade() != second.Fade())
                return false;
        }
        return true;
    }
    TPlainSeconds Plain()
    {
        std::vector<TFramePixel> cut;
        cut.reserve(size_t(FProject.FrameCount()));
        TPlainSeconds result;
        result.Redo = Seconds([&] {
            for (TFrame* frame : FProject.Frames()) {
                std::vector<TFramePixel>& entries = frame->Pixels();
                cut.push_back(entries.front());
                entries.erase(entries.begin());
            }
        });
        result.Undo = Seconds([&] {
            size_t f = 0;
            for (TFrame* frame : FProject.Frames()) {
                std::vector<TFramePixel>& entries = frame->Pixels();
                entries.insert(entries.begin(), cut[f++]);
            }
        });
        return result;
    }

private:
    TProject& FProject;
    std::vector<TFramePixel> FFirst, FSecond;
};

enum class TDirection { Undo, Redo };

template <class TUnderTest>
void BenchUndoRedo(benchmark::State& state, TDirection direction, benchmark::TimeUnit unit)
{
    TOpened opened;
    if (!opened.Error.empty()) {
        state.SkipWithError(opened.Error.c_str());
        return;
    }
    QUndoStack& stack = opened.Stack();
    TUnderTest step(opened);
    if (stack.count() != 1 || stack.index() != 1 || !step.IsDone()) {
        state.SkipWithError("the step under test was not made");
        return;
    }
    const bool undo = direction == TDirection::Undo;
    double total = 0, plain = 0;
    std::string error;
    for (auto _ : state) {
        // Both directions leave the step done, ready for the next iteration.
        double seconds = undo ? Seconds([&] { stack.undo(); }) : (stack.undo(), 0.0);
        if (!step.IsUndone())
            error = "undo did not restore the project";
        const TPlainSeconds plainSeconds = step.Plain();
        if (undo)
            stack.redo();
        else
            seconds = Seconds([&] { stack.redo(); });
        if (!step.IsDone())
            error = "redo did not make the step again";
        state.SetIterationTime(seconds);
        total += seconds;
        plain += undo ? plainSeconds.Undo : plainSeconds.Redo;
        if (!error.empty())
            break;
    }
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    const double n = double(state.iterations());
    // In the unit of the table: a drag's undo would read 0.00 in milliseconds.
    const bool micro = unit == benchmark::kMicrosecond;
    const double scale = micro ? 1e6 : 1e3;
    state.counters[micro ? "mean_us" : "mean_ms"] = total / n * scale;
    state.counters[micro ? "plain_us" : "plain_ms"] = plain / n * scale;
    state.counters["x_plain"] = total / plain;
}

// Time is the undo or the redo alone; CPU covers the checks and the plain side.
template <class TUnderTest>
void RegisterUndoRedo(const std::string& step, benchmark::TimeUnit unit)
{
    for (const auto& [name, direction] : {std::pair{"Undo", TDirection::Undo}, std::pair{"Redo", TDirection::Redo}})
        benchmark::RegisterBenchmark(("Document/" + std::string(name) + "/" + step).c_str(),
                                     BenchUndoRedo<TUnderTest>, direction, unit)
            ->UseManualTime()
            ->Unit(unit);
}

} // namespace

// Time is the 1,000 steps' own work; the heap is read between them.
BENCHMARK(BenchHistory)->Name("Document/History1000")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Built before any clock runs; the first benchmark would otherwise pay for it.
    if (const TFixture& fixture = Fixture(); !fixture.Error.isEmpty()) {
        std::fprintf(stderr, "document_bench: %s\n", qPrintable(fixture.Error));
        return 1;
    }
    RegisterUndoRedo<TDragUnderTest>("Drag", benchmark::kMicrosecond);
    RegisterUndoRedo<TFrameUpdateUnderTest>("FrameUpdate", benchmark::kMicrosecond);
    RegisterUndoRedo<TDeletionUnderTest>("PixelDeletion", benchmark::kMillisecond);

    std::vector<TBenchTarget> targets = {
        // A copy of the project would be 100 % by itself; 1,000 steps that
        // keep only what they changed come to a fraction of one.
        {"Document/History1000 stack_pct_project", 25, "1,000 steps' heap / project's heap", " %"},
        {"Document/History1000 stack_MB", -1, "1,000 steps' heap", " MB"},
        {"Document/History1000 project_MB", -1, "project's heap", " MB"},
        // A move is a pointer and two positions, 24 bytes.
        {"Document/History1000 drag_B_per_pixel", 64, "drag step, per moved pixel", " B"},
        {"Document/History1000 drag_KB", -1, "drag step of all pixels", " KB"},
        // An entry is 20 bytes; the step keeps one frame's worth.
        {"Document/History1000 frame_update_B_per_entry", 40, "frame update step, per frame entry", " B"},
        {"Document/History1000 frame_update_KB", -1, "frame update step", " KB"},
        // A frame's entries are 5,120 bytes; the step keeps the one cut out.
        {"Document/History1000 deletion_B_per_frame", 128, "pixel deletion step, per frame", " B"},
        {"Document/History1000 deletion_KB", -1, "pixel deletion step on 10,000 frames", " KB"},
        {"Document/History1000 paint_B", 1024, "paint step of one pixel", " B"},
        {"Document/History1000 frame_time_B", 1024, "frame time step", " B"},
    };
    struct TTimed {
        const char* Name;
        const char* Meaning;
        const char* Counter;
        double Limit;
        const char* Unit;
    };
    // Well inside one frame at 60 Hz for the light steps; a tenth of a
    // second, still no noticeable wait, for a deletion that touches every frame.
    const TTimed timed[] = {{"Drag", "drag of 256 pixels", "mean_us", 1000.0, " us"},
                            {"FrameUpdate", "frame update", "mean_us", 1000.0, " us"},
                            {"PixelDeletion", "pixel deletion", "mean_ms", 100.0, " ms"}};
    for (const char* direction : {"Undo", "Redo"}) {
        for (const TTimed& step : timed) {
            const std::string key = std::string("Document/") + direction + "/" + step.Name;
            const std::string what = std::string(direction) + " of a " + step.Meaning;
            targets.push_back({key + " " + step.Counter, step.Limit, what, step.Unit});
            targets.push_back({key + " x_plain", -1, what + " / plain data", "x"});
        }
    }
    return RunBenchmarks(argc, argv, targets);
}
