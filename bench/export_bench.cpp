// How long the animated GIF export of a long animation takes, against
// drawing the same pictures alone.
//
// The project is the default 800 x 800 screen with 400 lamps in a 20 x 20
// square and 1,000 frames of 20 ms, every lamp a new random colour in every
// frame: no rectangle of the screen stays as it was, and with 400 colours a
// picture holds more than one colour table, so every picture goes through
// the whole writer, the mapping of rare colours included. Drawing is what
// the preview does for each frame: the frame's colours into the template,
// then the picture in show mode. The export draws the same pictures and
// writes each into the GIF. Both run in the same iteration, one after the
// other, so a busy machine slows them alike.

#include "export/animationexport.h"
#include "export/screenpicture.h"
#include "project/project.h"

#include "targetreporter.h"

#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QTemporaryDir>

#include <chrono>
#include <random>
#include <string>

namespace {

constexpr int LampsPerSide = 20;
constexpr int Frames = 1000;

template <class F>
double Seconds(F&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct TScene {
    TNullLogSink Log;
    TBasicProjectHost Host{Log};
    TProject Project{Host};

    TScene()
    {
        constexpr int step = 40;
        for (int i = 0; i < LampsPerSide * LampsPerSide; ++i)
            Project.AddPixel(step / 2 + (i % LampsPerSide) * step, step / 2 + (i / LampsPerSide) * step);
        std::mt19937 random(20240601);
        for (int f = 0; f < Frames; ++f) {
            for (TPixel* pixel : Project.Template().Pixels()) {
                pixel->SetColor(random() & 0xFFFFFF);
                pixel->SetBright(255);
            }
            Project.AddFrame()->SetTime(2);
        }
    }
};

void BenchGifExport(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString gif = dir.filePath(QStringLiteral("bench.gif"));
    double drawSeconds = 0, gifSeconds = 0;
    int pictures = 0;
    for (auto _ : state) {
        // A project of its own for each side: both start from an opened
        // project's state and draw every frame.
        TScene drawn;
        drawSeconds += Seconds([&] {
            TScreenPicture screen(drawn.Project, 1);
            for (const TFrame* frame : drawn.Project.Frames()) {
                drawn.Project.TakeFrameColours(frame);
                benchmark::DoNotOptimize(screen.Draw().constBits());
            }
        });
        TScene exported;
        TExportResult result;
        const double seconds = Seconds([&] { result = AnimationExport::WriteGif(exported.Project, gif); });
        gifSeconds += seconds;
        state.SetIterationTime(seconds);
        if (!result.Ok()) {
            state.SkipWithError(result.Error.toStdString().c_str());
            return;
        }
        pictures = result.Pictures;
    }
    // Every frame differs from the last, so every one is a picture of the file.
    QImageReader reader(gif, "gif");
    if (pictures != Frames || reader.imageCount() != Frames) {
        state.SkipWithError("the GIF does not hold one picture per frame");
        return;
    }
    const double n = double(state.iterations());
    state.counters["drawing_ms"] = drawSeconds / n * 1e3;
    state.counters["gif_export_ms"] = gifSeconds / n * 1e3;
    state.counters["file_mb"] = double(QFileInfo(gif).size()) / (1024 * 1024);
    state.counters["ratio_to_drawing"] = gifSeconds / drawSeconds;
}

} // namespace

// Time is the export alone; CPU covers the whole iteration, the drawing
// included.
BENCHMARK(BenchGifExport)->Name("Export/Gif1000Frames800")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The template picture that comes first draws the numbers, and text
    // needs a GUI application; no window is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    return RunBenchmarks(argc, argv,
                         {{"Export/Gif1000Frames800 ratio_to_drawing", 3.0,
                           "GIF export / drawing, 1000 frames"},
                          {"Export/Gif1000Frames800 drawing_ms", -1,
                           "drawing 1000 frames", " ms"},
                          {"Export/Gif1000Frames800 gif_export_ms", -1,
                           "GIF export of 1000 frames", " ms"}});
}
