// cuewright-tool info on a large project (256 pixels, 10,000 frames, a
// 44 MB file), against writing the same JSON of the project already loaded:
// opening and converting may cost at most as much again as the writing.

#include "cli/infoverb.h"
#include "cli/json.h"
#include "cli/tool.h"
#include "project/project.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <chrono>
#include <ostream>
#include <random>
#include <streambuf>

namespace {

// Counts what is written and keeps nothing.
class TNullBuffer : public std::streambuf {
protected:
    std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
    // With no put area set, single characters arrive here; returning the character instead of EOF
    // reports success, so the stream stays good.
    int overflow(int c) override { return c; }
};

struct TLargeProject {
    QTemporaryDir Dir;
    // Built from Dir, so it must stay declared after it; the folder is removed when Dir is
    // destroyed.
    QString File = Dir.filePath(QStringLiteral("large.lcwbp"));

    TLargeProject()
    {
        TNullLogSink log;
        TBasicProjectHost host(log);
        TProject project(host);
        // A 16 by 16 grid 26 apart: i = 17 lands at (52, 52).
        for (int i = 0; i < 256; ++i)
            project.AddPixel(26 + 26 * (i % 16), 26 + 26 * (i / 16));
        // The fixed seed gives the same sequence of draws in every run, so results stay
        // comparable.
        std::mt19937 random(7);
        const TColor palette[] = {0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, 0x00FFFF, 0xFF00FF, 0x808080};
        for (int f = 0; f < 10000; ++f) {
            // Draws may repeat a pixel, so at most 25 are repainted before each frame is added.
            for (int k = 0; k < 25; ++k) {
                TPixel* p = project.Template().Pixels()[int(random() % 256)];
                p->SetColor(palette[random() % 8]);
                p->SetBright(quint8(random() % 2 ? 255 : 128));
            }
            project.AddFrame();
        }
        project.Save(File);
    }
};

void BenchInfo(benchmark::State& state)
{
    // Static, because the library may call this function several times while it settles the
    // iteration count.
    static TLargeProject large;
    TNullLogSink log;
    TNullBuffer buffer;
    std::ostream out(&buffer);
    TBasicProjectHost host(log);
    const std::unique_ptr<TProject> opened = TProject::Open(host, large.File).Project;
    const TProject& loaded = *opened;
    double info = 0;
    double json = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        RunTool({QStringLiteral("info"), large.File}, out, out, log);
        auto middle = std::chrono::steady_clock::now();
        TJsonWriter writer(out);
        writer.BeginObject();
        WriteProjectMembers(writer, loaded);
        writer.EndObject();
        // Flushed before the clock is read, so output still held by the writer counts in its time.
        writer.Flush();
        auto end = std::chrono::steady_clock::now();
        const double i = std::chrono::duration<double>(middle - start).count();
        info += i;
        json += std::chrono::duration<double>(end - middle).count();
        // Only the tool's run is reported as the iteration's time; the JSON writing enters through
        // the ratio alone.
        state.SetIterationTime(i);
    }
    // Totals are divided, not per-iteration ratios averaged: 0.3 + 0.5 s against 0.2 + 0.2 s gives
    // 2.
    state.counters["ratio_to_writing_json"] = info / json;
}

} // namespace

BENCHMARK(BenchInfo)->Name("Info/256x10000")->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
