#pragma once

#include "fakeinterpreterhost.h"

#include "project/project.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A project of plain pixels whose debugger is the interpreter under test.
class TInterpreterRig {
public:
    TInterpreterRig()
    {
        FProject.SetDebugger(&FInterp);
        FScript.Owner = &FProject;
        FInterp.Seed(1);
    }

    // The editor's lines and a template of black, dark pixels with ids 0..n-1.
    void Load(const QStringList& lines, int pixels = 4)
    {
        FScript.Lines = lines;
        for (int i = 0; i < pixels; ++i) {
            auto pixel = std::make_unique<TPixel>(&FProject);
            pixel->StoreId(i);
            pixel->StorePosition(20 * i, 7);
            FProject.Template().Pixels().Add(std::move(pixel));
        }
    }

    void Start() { FProject.SetDebugMode(true); }

    // Steps until debug mode ends or maxSteps were made; NextLine after each.
    std::vector<int> StepTrace(int maxSteps = 1000)
    {
        std::vector<int> trace;
        for (int i = 0; i < maxSteps && FInterp.Debug(); ++i) {
            FInterp.Step();
            trace.push_back(FInterp.NextLine());
        }
        return trace;
    }

    // What differs from a fresh interpreter: variables, pen, reverse flag,
    // open loops, and runs of equal pixels that are not all zero.
    std::string Dump() const
    {
        QStringList parts;
        for (int i = 0; i < 16; ++i)
            if (FInterp.Vars(i) != 0)
                parts << QString::asprintf("V%X=%d", i, FInterp.Vars(i));
        if (FInterp.PenColor() != 0 || FInterp.PenFade() != 0 || FInterp.PenBright() != 0)
            parts << QString::asprintf("pen=%06X/%d/%d", FInterp.PenColor(), FInterp.PenFade(), FInterp.PenBright());
        if (FInterp.Reverse())
            parts << QStringLiteral("rev");
        for (int i = 0; i < FInterp.LoopDepth(); ++i)
            parts << QString::asprintf("loop=%d:%d", FInterp.LoopStack(i).Line, FInterp.LoopStack(i).Column);
        if (const TOwningList<TPixel>* pixels = FInterp.DebugPixels()) {
            const std::vector<TPixelValues> values = PixelValues(*pixels);
            for (size_t first = 0; first < values.size();) {
                size_t last = first;
                while (last + 1 < values.size() && values[last + 1] == values[first])
                    ++last;
                const TPixelValues& v = values[first];
                if (v != TPixelValues{}) {
                    const QString range = first == last ? QString::number(first)
                                                        : QStringLiteral("%1-%2").arg(first).arg(last);
                    parts << QString::asprintf("p%s=%02X%02X%02X/%d/%d", qPrintable(range), v.R, v.G, v.B,
                                               v.Bright, v.Fade);
                }
                first = last + 1;
            }
        }
        return parts.join(' ').toStdString();
    }

    // Loads the lines and an empty last line, as an imported script ends, and
    // steps through them.
    std::string RunScript(QStringList lines, int pixels = 4, int maxSteps = 1000)
    {
        lines << QString();
        Load(lines, pixels);
        Start();
        StepTrace(maxSteps);
        return Dump();
    }

    TTestHost FProjectHost;
    TProject FProject{FProjectHost};
    TFakeInterpreterHost FScript;
    TInterpreter FInterp{FScript};
};

class InterpreterFixture : public ::testing::Test, public TInterpreterRig {};
