// The script editor on a long script under the offscreen platform: how long
// the lint takes, and whether typing stays smooth with highlighting and the
// lint's marks.

#include "script/core/lint.h"
#include "script/ui/scripteditor.h"
#include "targetreporter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>

#include <algorithm>

namespace {

constexpr int ScriptLines = 10000;
// One frame of a 60 Hz display.
constexpr double FrameBudgetMs = 1000.0 / 60.0;

// Mean and worst of the iterations' times, as counters.
class TTimes {
public:
    void Add(double ms)
    {
        FTotal += ms;
        FWorst = std::max(FWorst, ms);
        ++FCount;
    }
    void Report(benchmark::State& state) const
    {
        state.counters["mean_ms"] = FTotal / double(std::max(FCount, 1));
        state.counters["worst_ms"] = FWorst;
    }

private:
    double FTotal = 0;
    double FWorst = 0;
    int FCount = 0;
};

// A generated show with loops and comments, and here and there a typo as
// people make them, so that the lint has findings to report and mark.
QStringList LongScript()
{
    QStringList lines;
    for (int i = 0; lines.size() < ScriptLines - 1; ++i) {
        lines << QStringLiteral("frame %1").arg(i + 1);
        lines << QStringLiteral("PC=%1%2FF PF=00 PB=FF").arg(i % 256, 2, 16, QLatin1Char('0')).arg(255 - i % 256, 2, 16, QLatin1Char('0')).toUpper();
        lines << QStringLiteral("PM=000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F");
        lines << QStringLiteral("V0=03 RPT GB=%1 NEG WT=02 LV0").arg(i % 200 + 10, 2, 16, QLatin1Char('0')).toUpper();
        if (i % 20 == 0)
            lines << QStringLiteral("pc=FF0000 PM=00GG WT=0");
        lines << QStringLiteral("WT=05");
    }
    lines = lines.mid(0, ScriptLines - 1);
    lines << QString();
    return lines;
}

void BenchLint(benchmark::State& state)
{
    const QStringList lines = LongScript();
    size_t findings = 0;
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        findings = ScriptLint::Lint(lines, 256).size();
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        total += seconds;
    }
    state.counters["findings"] = double(findings);
    state.counters["lint_ms"] = total / double(state.iterations()) * 1e3;
}

// The editor's own relint: its lines read out, linted and marked.
void BenchEditorRelint(benchmark::State& state)
{
    TScriptEditor editor;
    editor.resize(900, 700);
    editor.show();
    editor.SetLines(LongScript());
    QApplication::processEvents();
    TTimes times;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        editor.SetFindings(ScriptLint::Lint(editor.Lines(), 256));
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1e3);
        times.Add(ms);
    }
    times.Report(state);
}

// A key typed in the middle of the long script, with the styling and the
// repaint it causes, the lint's marks in place.
void BenchTyping(benchmark::State& state)
{
    TScriptEditor editor;
    editor.resize(900, 700);
    editor.show();
    editor.SetLines(LongScript());
    editor.SetFindings(ScriptLint::Lint(editor.Lines(), 256));
    editor.setCursorPosition(ScriptLines / 2, 0);
    editor.ensureCursorVisible();
    QApplication::processEvents();
    const QString keys = QStringLiteral("PC=FF00GG ");
    TTimes times;
    qsizetype typed = 0;
    for (auto _ : state) {
        const QChar c = keys[typed++ % keys.size()];
        QElapsedTimer clock;
        clock.start();
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&editor, &press);
        editor.viewport()->repaint();
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1e3);
        times.Add(ms);
    }
    times.Report(state);
}

} // namespace

BENCHMARK(BenchLint)->Name("Editor/Lint10000")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BenchEditorRelint)->Name("Editor/Relint10000")->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BenchTyping)->Name("Editor/Typing10000")->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    return RunBenchmarks(argc, argv,
                         {{"Editor/Lint10000 lint_ms", 50.0, "lint of 10,000 lines", " ms"},
                          {"Editor/Lint10000 findings", -1, "findings in them", ""},
                          {"Editor/Relint10000 mean_ms", 50.0, "editor relint (read, lint, mark), mean", " ms"},
                          {"Editor/Relint10000 worst_ms", -1, "editor relint, worst", " ms"},
                          {"Editor/Typing10000 mean_ms", FrameBudgetMs, "key with styling and repaint, mean", " ms"},
                          {"Editor/Typing10000 worst_ms", FrameBudgetMs, "key with styling and repaint, worst", " ms"}});
}
