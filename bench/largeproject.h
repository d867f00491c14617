#pragma once

// The long animation the file and history benchmarks work on: 256 pixels in
// a square, six rounds of clones to their right and 10,000 frames in which
// some colour always changed, so no two neighbours are equal (a 44 MB file).

#include "project/project.h"

#include <QString>

#include <chrono>
#include <malloc.h>
#include <random>

namespace LargeProject {

constexpr int Pixels = 256;
constexpr int CloneRounds = 6;
constexpr int Frames = 10000;

// Messages are dropped, except that an error is kept: a failed open is fast,
// and timing it as a success would flatter the figures.
class TDiscardLogSink : public TLogSink {
public:
    void Add(const QString& text, int kind) override
    {
        if (kind == lkError)
            FLastError = text;
    }
    const QString& LastError() const { return FLastError; }

private:
    QString FLastError;
};

template <class F>
double Seconds(F&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Heap in use, in the arenas and in blocks mapped on their own.
inline double HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
}

// Builds the project and saves it as fileName; the error's text, or empty.
inline QString Write(const QString& fileName)
{
    TDiscardLogSink log;
    TBasicProjectHost host(log);
    TProject project(host);

    constexpr int side = 16;
    constexpr int step = 2 * PixelRadius + 2;
    for (int i = 0; i < Pixels; ++i)
        project.AddPixel(PixelRadius + (i % side) * step, PixelRadius + (i / side) * step);
    for (int round = 0; round < CloneRounds; ++round) {
        // Selecting everything again puts each round right of the last one.
        project.Selection().Clear();
        project.SelectAll();
        project.CloneSelection(step - 2 * PixelRadius, 0, true);
    }

    std::mt19937 random(20240601); // the same file in every run
    const TOwningList<TPixel>& pixels = project.Template().Pixels();
    for (int frame = 0; frame < Frames; ++frame) {
        if (frame % 100 == 0) {
            for (TPixel* pixel : pixels)
                pixel->SetColor(random() & 0xFFFFFF);
        }
        pixels[frame % Pixels]->SetColor(random() & 0xFFFFFF);
        project.AddFrame();
    }

    if (project.PixelCount() != Pixels || project.CloneCount() != Pixels * CloneRounds
        || project.FrameCount() != Frames)
        return QStringLiteral("fixture has %1 pixels, %2 clones, %3 frames")
            .arg(project.PixelCount())
            .arg(project.CloneCount())
            .arg(project.FrameCount());
    // Opening clears the template's colours; cleared here too, an opened and
    // saved fixture must come out byte for byte as it went in.
    project.ResetColors();
    if (const QString error = project.Save(fileName); !error.isEmpty())
        return QStringLiteral("fixture not saved: %1").arg(error);
    return {};
}

} // namespace LargeProject
