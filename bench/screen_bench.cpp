// The virtual screen panel as the user feels it, with the program's windows
// under the offscreen platform:
//
// - dragging 256 selected pixels with the selection tool: each mouse move,
//   the repaint it asks for and the idle update that follows, against the
//   16.7 ms of one frame at 60 Hz;
// - the animation preview: how far the real period of each frame, in the
//   real event loop, strays from the frame's Time x 10 + 1 ms;
// - the script debugger at its top speed: how many ticks of the 1 ms run
//   timer a looping script gets per second, with the editor, the screen's
//   pictures at its waits and the event loop's idle updates all included;
//   once more with the Watch panel shown, following the run.

#include "app/lcw.h"
#include "app/layoutdlgs.h"
#include "ui/prompter.h"
#include "app/windows.h"
#include "app/outputcommands.h"
#include "project/output.h"
#include "document/document.h"
#include "app/application.h"
#include "project/project.h"
#include "screen/workscreen.h"
#include "script/core/interpreter.h"
#include "script/ui/scripteditor.h"
#include "script/ui/scriptpanel.h"
#include "script/ui/watchpanel.h"

#include "refusingprompter.h"
#include "targetreporter.h"

#include <benchmark/benchmark.h>

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QEventLoop>
#include <QMouseEvent>
#include <QScrollArea>
#include <QSpinBox>
#include <QSlider>
#include <QTabBar>
#include <QTimer>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <optional>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

constexpr int FixturePixels = 256;
constexpr double FrameBudgetMs = 1000.0 / 60.0;

double Milliseconds(TClock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// This thread's processor time: on a shared machine the wall clock also
// counts the time others had the processor, this only the program's work.
double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Watches one object's events of one type without taking them: the time and
// a caller's note for each.
class TEventRecorder : public QObject {
public:
    TEventRecorder(QObject* watched, QEvent::Type type) : FWatched(watched), FType(type)
    {
        watched->installEventFilter(this);
    }
    ~TEventRecorder() override { FWatched->removeEventFilter(this); }

    struct TEntry {
        TClock::time_point Time;
        int Note;
    };
    std::vector<TEntry> Entries;
    std::function<int()> Note = [] { return 0; };
    std::function<void()> After = [] {};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == FWatched && event->type() == FType) {
            Entries.push_back({TClock::now(), Note()});
            After();
        }
        return false;
    }

private:
    QObject* FWatched;
    QEvent::Type FType;
};

// The program's windows with a project of 256 pixels in a 16 x 16 square
// made current through the project commands, as opening a file does.
struct TScene {
    // No settings file: the runs neither read nor leave any.
    TWindows Windows{QString()};
    TWorkScreen* Screen = nullptr;
    QWidget* PB = nullptr;
    std::string Error;

    explicit TScene(int size, int pixels = FixturePixels)
    {
        Windows.SetPrompter(std::make_unique<TRefusingPrompter>());
        auto project = std::make_unique<TProject>(Windows.LCW->ProjectCommands());
        constexpr int side = 16;
        constexpr int step = 2 * PixelRadius + 2;
        // The first pixel on a grid point, so the press does not snap it away.
        for (int i = 0; i < pixels; ++i)
            project->AddPixel(FirstX + (i % side) * step, FirstY + (i / side) * step);
        project->ResizeBitmap(size, size);
        Windows.LCW->ProjectCommands().SetProject(std::move(project));
        Screen = Windows.WorkScreen;
        PB = Screen->PB();
        Windows.LCW->show();
        // Room for the whole 800 x 800 picture, as on a desktop screen.
        Screen->resize(1000, 950);
        QCoreApplication::processEvents();
        if (!Screen->Project() || Screen->Project()->PixelCount() != pixels)
            Error = "the project is not as many pixels as asked";
        else if (!PB->isVisible())
            Error = "the drawing control is not visible";
    }

    TProject& Project() const { return *Screen->Project(); }
    QSize ViewportSize() const { return Screen->ASB()->viewport()->size(); }

    static constexpr int FirstX = 3 * PixelRadius;
    static constexpr int FirstY = 3 * PixelRadius;
};

// "Output to lamps" on, every controller sending sACN to a socket of the
// benchmark's own on the loopback, which reads nothing: the lamps are
// another machine, and what they cost is not the window's.
class TOutputOn {
public:
    explicit TOutputOn(TScene& scene) : FScene(scene)
    {
        if (!FSink.bind(QHostAddress::LocalHost, 0)) {
            Error = "no socket for the lamps";
            return;
        }
        TOutputSettings output;
        output.Protocol = TOutputProtocol::Sacn;
        output.Destination = QStringLiteral("127.0.0.1:%1").arg(FSink.localPort());
        std::vector<TOutputSettings> outputs;
        int universe = 1;
        const TControllers& controllers = scene.Project().Controllers();
        for (int c = 0; c < controllers.Count(); ++c) {
            output.FirstUniverse = universe;
            universe += output.UniverseCount(controllers.LampCount(c));
            outputs.push_back(output);
        }
        scene.Windows.Document().SetControllerOutputs(outputs);
        if (!scene.Windows.Output().Start())
            Error = "output to lamps did not start";
        QCoreApplication::processEvents();
    }
    ~TOutputOn() { FScene.Windows.Output().Stop(); }
    // The packets that reached the socket (as many as its buffer held): the
    // proof that the figures were taken with the lamps fed.
    int Received()
    {
        int count = 0;
        while (FSink.hasPendingDatagrams()) {
            FSink.receiveDatagram(0);
            ++count;
        }
        return count;
    }
    std::string Error;

private:
    TScene& FScene;
    QUdpSocket FSink;
};

void Send(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
          Qt::KeyboardModifiers modifiers)
{
    QMouseEvent event(type, at, target->mapToGlobal(at), button, buttons, modifiers);
    QApplication::sendEvent(target, &event);
}

// What the event loop does after an input: it delivers what the input
// posted (the repaint of the drawing control among it), then, with the
// queue empty, lets the idle handlers run (the commands' states).
void SettleAsTheEventLoopDoes()
{
    QCoreApplication::sendPostedEvents();
    emit QAbstractEventDispatcher::instance()->aboutToBlock();
}

void BenchDragSelection(benchmark::State& state)
{
    TScene scene(int(state.range(0)));
    if (!scene.Error.empty()) {
        state.SkipWithError(scene.Error.c_str());
        return;
    }
    // The pointer's places are bitmap points shown at the zoom.
    scene.Screen->SetZoom(int(state.range(1)));
    QCoreApplication::processEvents();
    const auto onScreen = [&scene](QPoint bitmap) { return scene.Screen->ToControl(bitmap); };
    TProject& project = scene.Project();
    project.SelectAll();
    TEventRecorder paints(scene.PB, QEvent::Paint);

    // Ctrl keeps the selection; a plain press would make the pressed pixel
    // the only one selected.
    const QPoint down(TScene::FirstX, TScene::FirstY);
    Send(scene.PB, QEvent::MouseButtonPress, onScreen(down), Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
    SettleAsTheEventLoopDoes();
    const auto* tool = dynamic_cast<const TToolSel*>(scene.Screen->Tool());
    if (!tool || !tool->Tracking() || project.Selection().Count() != FixturePixels) {
        state.SkipWithError("the press did not take hold of the 256 selected pixels");
        return;
    }

    // One grid step per move, so every move really moves the selection; 20
    // steps down to the right and back keep it inside an 800 x 800 picture.
    constexpr int legSteps = 20;
    int position = 0;
    int direction = 1;
    double worst = 0, total = 0, idle = 0, worstCpu = 0, totalCpu = 0;
    int overBudget = 0;
    std::string error;
    for (auto _ : state) {
        if (position + direction < 0 || position + direction > legSteps)
            direction = -direction;
        position += direction;
        const QPoint to = down + QPoint(position, position) * PixelRadius;
        const size_t paintsBefore = paints.Entries.size();
        const TRect before = project.Selection().Rect();

        const double startCpu = ThreadCpuMs();
        const auto start = TClock::now();
        Send(scene.PB, QEvent::MouseMove, onScreen(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendPostedEvents();
        const auto painted = TClock::now();
        emit QAbstractEventDispatcher::instance()->aboutToBlock();
        const auto end = TClock::now();
        const double cpu = ThreadCpuMs() - startCpu;

        const double ms = Milliseconds(end - start);
        state.SetIterationTime(ms / 1e3);
        total += ms;
        idle += Milliseconds(end - painted);
        worst = std::max(worst, ms);
        totalCpu += cpu;
        worstCpu = std::max(worstCpu, cpu);
        overBudget += ms > FrameBudgetMs;
        if (paints.Entries.size() != paintsBefore + 1)
            error = "a move did not repaint the drawing control exactly once";
        else if (project.Selection().Rect().Left != before.Left + direction * PixelRadius)
            error = "a move did not move the selection by one grid step";
        if (!error.empty())
            break;
    }
    Send(scene.PB, QEvent::MouseButtonRelease, onScreen(down + QPoint(position, position) * PixelRadius), Qt::LeftButton,
         Qt::NoButton, Qt::NoModifier);
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    const double n = double(state.iterations());
    state.counters["mean_ms"] = total / n;
    state.counters["worst_ms"] = worst;
    state.counters["mean_cpu_ms"] = totalCpu / n;
    state.counters["worst_cpu_ms"] = worstCpu;
    state.counters["idle_update_ms"] = idle / n;
    state.counters["moves_over_16.7ms"] = overBudget;
    state.counters["viewport_w"] = scene.ViewportSize().width();
    state.counters["viewport_h"] = scene.ViewportSize().height();
}

// Frame times in steps of 10 ms, played in this order over and over.
const std::vector<quint8> PreviewTimes = {1, 2, 5, 2, 1, 5};
constexpr int PreviewIntervals = 200;

double Median(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// The value that 95 of 100 stay within, by size.
double Percentile95Abs(std::vector<double> values)
{
    for (double& v : values)
        v = std::abs(v);
    const size_t at = std::min(values.size() - 1, values.size() * 95 / 100);
    std::nth_element(values.begin(), values.begin() + at, values.end());
    return values[at];
}

double WorstAbs(const std::vector<double>& values)
{
    double worst = 0;
    for (double v : values)
        worst = std::max(worst, std::abs(v));
    return worst;
}

void PreviewPeriod(benchmark::State& state, bool output)
{
    TScene scene(800);
    if (!scene.Error.empty()) {
        state.SkipWithError(scene.Error.c_str());
        return;
    }
    std::optional<TOutputOn> lamps;
    if (output && !lamps.emplace(scene).Error.empty()) {
        state.SkipWithError(lamps->Error.c_str());
        return;
    }
    TProject& project = scene.Project();
    std::mt19937 random(20240601);
    for (size_t i = 0; i < PreviewTimes.size(); ++i) {
        for (TPixel* pixel : project.Template().Pixels())
            pixel->SetColor(random() & 0xFFFFFF);
        project.AddFrame();
        project.SetFrameTime(int(i), PreviewTimes[i]);
    }
    scene.Screen->Tabs()->setCurrentIndex(modeAnimationShow);
    auto* timer = scene.Screen->findChild<QTimer*>(QStringLiteral("AnimationTimer"));
    if (project.Mode() != modeAnimationShow || !timer) {
        state.SkipWithError("no show mode or no preview timer");
        return;
    }
    QAction* start = scene.Windows.LCW->Actions()["ActAniStart"];
    QAction* stop = scene.Windows.LCW->Actions()["ActAniStop"];

    // A tick starts when the preview timer's event arrives, before the panel
    // draws anything; at that moment the panel's index names the frame the
    // tick shows. The paint that follows is when the frame appears.
    TEventRecorder ticks(timer, QEvent::Timer);
    TEventRecorder paints(scene.PB, QEvent::Paint);
    ticks.Note = [&] { return scene.Screen->FrameIndex(); };
    paints.Note = [&] { return int(ticks.Entries.size()); };

    std::vector<double> tickDeviations, paintDeviations, drawMs;
    std::string error;
    for (auto _ : state) {
        ticks.Entries.clear();
        paints.Entries.clear();
        ticks.Entries.reserve(PreviewIntervals + 2);
        paints.Entries.reserve(PreviewIntervals + 8);
        QEventLoop loop;
        // The last tick still draws and paints; the loop ends after it.
        ticks.After = [&] {
            if (ticks.Entries.size() == PreviewIntervals + 2)
                QTimer::singleShot(0, &loop, &QEventLoop::quit);
        };
        // The commands' states follow the frames only once the loop idles.
        SettleAsTheEventLoopDoes();
        const auto begun = TClock::now();
        start->trigger();
        if (!scene.Screen->AnimationRunning()) {
            error = "the preview did not start";
            break;
        }
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
        stop->trigger();
        state.SetIterationTime(std::chrono::duration<double>(TClock::now() - begun).count());
        if (ticks.Entries.size() < PreviewIntervals + 2) {
            error = "the preview stopped ticking";
            break;
        }

        // The first paint after each tick start is that tick's frame.
        std::vector<TClock::time_point> shown;
        for (size_t tick = 1; tick <= ticks.Entries.size(); ++tick) {
            const auto found = std::find_if(paints.Entries.begin(), paints.Entries.end(),
                                            [&](const TEventRecorder::TEntry& e) { return e.Note == int(tick); });
            if (found == paints.Entries.end()) {
                error = "a preview tick did not paint";
                break;
            }
            shown.push_back(found->Time);
        }
        if (!error.empty())
            break;
        for (int i = 0; i < PreviewIntervals; ++i) {
            const int frame = ticks.Entries[size_t(i)].Note;
            if (ticks.Entries[size_t(i + 1)].Note != (frame + 1) % int(PreviewTimes.size())) {
                error = "the preview skipped or repeated a frame";
                break;
            }
            const double expected = PreviewTimes[size_t(frame)] * 10 + 1;
            tickDeviations.push_back(Milliseconds(ticks.Entries[size_t(i + 1)].Time - ticks.Entries[size_t(i)].Time)
                                     - expected);
            paintDeviations.push_back(Milliseconds(shown[size_t(i + 1)] - shown[size_t(i)]) - expected);
            drawMs.push_back(Milliseconds(shown[size_t(i)] - ticks.Entries[size_t(i)].Time));
        }
        if (!error.empty())
            break;
    }
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    state.counters["frames"] = double(tickDeviations.size());
    state.counters["tick_median_dev_ms"] = Median(tickDeviations);
    state.counters["tick_p95_dev_ms"] = Percentile95Abs(tickDeviations);
    state.counters["tick_worst_dev_ms"] = WorstAbs(tickDeviations);
    state.counters["shown_median_dev_ms"] = Median(paintDeviations);
    state.counters["shown_p95_dev_ms"] = Percentile95Abs(paintDeviations);
    state.counters["shown_worst_dev_ms"] = WorstAbs(paintDeviations);
    state.counters["draw_median_ms"] = Median(drawMs);
    if (lamps)
        state.counters["lamp_packets"] = lamps->Received();
}

void BenchPreviewPeriod(benchmark::State& state)
{
    PreviewPeriod(state, false);
}

void BenchPreviewPeriodOutput(benchmark::State& state)
{
    PreviewPeriod(state, true);
}

// A show as the generator writes it, played for ever: each frame colours the
// 256 pixels in four lines of 64, then waits two steps.
QStringList LoopingShow()
{
    constexpr int frames = 10;
    constexpr int perLine = 64;
    QStringList lines{QStringLiteral("  looping show for the run rate"), QStringLiteral("CLR PB=FF"),
                      QStringLiteral("RPT")};
    std::mt19937 random(7);
    for (int frame = 0; frame < frames; ++frame) {
        for (int first = 0; first < FixturePixels; first += perLine) {
            QString line = QStringLiteral("PC=%1 PF=08 PB=FF PM=").arg(uint(random() & 0xFFFFFF), 6, 16, QLatin1Char('0'));
            for (int pixel = first; pixel < first + perLine; ++pixel)
                line += QStringLiteral("%1").arg(pixel, 2, 16, QLatin1Char('0')).toUpper();
            lines << line.toUpper();
        }
        lines << QStringLiteral("WT=02");
    }
    lines << QStringLiteral("INF") << QString();
    return lines;
}

void DebuggerTopSpeed(benchmark::State& state, bool watched, bool output = false)
{
    TScene scene(800);
    if (!scene.Error.empty()) {
        state.SkipWithError(scene.Error.c_str());
        return;
    }
    std::optional<TOutputOn> lamps;
    if (output && !lamps.emplace(scene).Error.empty()) {
        state.SkipWithError(lamps->Error.c_str());
        return;
    }
    TScript& script = *scene.Windows.Script;
    scene.Windows.LCW->ShowPanel(&script);
    script.resize(500, 400);
    TWatchPanel& watch = *scene.Windows.Watch;
    if (watched)
        scene.Windows.LCW->ShowPanel(&watch);
    script.Editor()->SetLines(LoopingShow());
    script.RunSpeed()->setValue(TDebugRun::MaxRunSpeed);
    const TActions& actions = scene.Windows.LCW->Actions();
    SettleAsTheEventLoopDoes();
    actions["ActDebug"]->trigger();
    if (!script.Interpreter().Debug()) {
        state.SkipWithError("debugging did not start");
        return;
    }
    std::vector<double> rates, cpuPerTick, refreshRates;
    std::string error;
    for (auto _ : state) {
        SettleAsTheEventLoopDoes();
        const quint64 ticksBefore = script.TickCount();
        const quint64 refreshesBefore = watch.RefreshCount();
        const double startCpu = ThreadCpuMs();
        const auto start = TClock::now();
        actions["ActDebugRun"]->trigger();
        QEventLoop loop;
        QTimer::singleShot(2000, &loop, &QEventLoop::quit);
        loop.exec();
        const double seconds = std::chrono::duration<double>(TClock::now() - start).count();
        const double cpu = ThreadCpuMs() - startCpu;
        SettleAsTheEventLoopDoes();
        actions["ActDebugStop"]->trigger();
        state.SetIterationTime(seconds);
        const double ticks = double(script.TickCount() - ticksBefore);
        if (!script.Interpreter().Debug() || ticks == 0) {
            error = "the script stopped running";
            break;
        }
        const double refreshes = double(watch.RefreshCount() - refreshesBefore);
        // Shown, the panel must follow the run; hidden, it must not work.
        if (watched ? refreshes < 10 : refreshes > 0) {
            error = watched ? "the Watch panel did not follow the run" : "the hidden Watch panel read the run";
            break;
        }
        rates.push_back(ticks / seconds);
        cpuPerTick.push_back(cpu / ticks);
        refreshRates.push_back(refreshes / seconds);
    }
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    state.counters["ticks_per_s"] = Median(rates);
    state.counters["ms_per_tick"] = 1000.0 / Median(rates);
    state.counters["cpu_ms_per_tick"] = Median(cpuPerTick);
    if (watched)
        state.counters["watch_refreshes_per_s"] = Median(refreshRates);
    if (lamps)
        state.counters["lamp_packets"] = lamps->Received();
}

void BenchDebuggerTopSpeed(benchmark::State& state)
{
    DebuggerTopSpeed(state, false);
}

void BenchDebuggerTopSpeedWatched(benchmark::State& state)
{
    DebuggerTopSpeed(state, true);
}

void BenchDebuggerTopSpeedOutput(benchmark::State& state)
{
    DebuggerTopSpeed(state, false, true);
}

} // namespace

// The same event loop with nothing but a 1 ms timer: what the machine's timer
// resolution alone allows.
void BenchBareTimer(benchmark::State& state)
{
    TScene scene(800);
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    int ticks = 0;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    std::vector<double> rates;
    for (auto _ : state) {
        ticks = 0;
        const auto start = TClock::now();
        timer.start(1);
        QEventLoop loop;
        QTimer::singleShot(2000, &loop, &QEventLoop::quit);
        loop.exec();
        timer.stop();
        const double seconds = std::chrono::duration<double>(TClock::now() - start).count();
        state.SetIterationTime(seconds);
        rates.push_back(ticks / seconds);
    }
    state.counters["ticks_per_s"] = Median(rates);
}

// A real installation's layout: 20,000 lamps, a 200 x 100 grid placed by
// "Add matrix..." as the user does it (the dialog, then a click), of which
// the first five rows, 1,000 lamps, are dragged as in BenchDragSelection.
// The show hangs on one controller or is split into 80 of 250 lamps, as
// "Split into controllers..." does it, and its outlines are tinted by
// controller or not: labels and outlines differ between them. With its
// 1,000 frames the frame list follows each move's step too; with a venue
// picture it is drawn under the lamps.
void BenchDragThousandOfLargeMatrix(benchmark::State& state)
{
    const int controllers = int(state.range(0));
    const bool tint = state.range(1) != 0;
    const int frames = int(state.range(2));
    const bool withVenue = state.range(3) != 0;
    TScene scene(800, 0);
    if (!scene.Error.empty()) {
        state.SkipWithError(scene.Error.c_str());
        return;
    }
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<TMatrixDlg*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        dialog->Columns()->setValue(200);
        dialog->Rows()->setValue(100);
        dialog->Spacing()->setValue(2 * PixelRadius);
        dialog->accept();
    });
    QAction* command = scene.Windows.LCW->Actions()["ActAddMatrix"];
    emit QAbstractEventDispatcher::instance()->aboutToBlock();
    command->trigger();
    const QPoint first(TScene::FirstX, TScene::FirstY);
    Send(scene.PB, QEvent::MouseButtonPress, scene.Screen->ToControl(first), Qt::LeftButton, Qt::LeftButton,
         Qt::NoModifier);
    Send(scene.PB, QEvent::MouseButtonRelease, scene.Screen->ToControl(first), Qt::LeftButton, Qt::NoButton,
         Qt::NoModifier);
    SettleAsTheEventLoopDoes();
    TProject& project = scene.Project();
    if (project.PixelCount() != 20000 || project.Template().Pixels()[0]->X() != first.x() ||
        project.Template().Pixels()[0]->Y() != first.y()) {
        const std::string at = project.PixelCount() ? std::to_string(project.Template().Pixels()[0]->X()) + ", " +
                                                          std::to_string(project.Template().Pixels()[0]->Y())
                                                    : std::string("none");
        state.SkipWithError(("Add matrix did not place 20,000 lamps from the click, first at " + at).c_str());
        return;
    }
    if (controllers > 1)
        scene.Windows.Document().SetControllerPlan(
            QStringLiteral("Split into controllers"),
            TControllers::SplitByCount(project.Template(), project.PixelCount() / controllers));
    for (int f = 0; f < frames; ++f)
        project.AddFrame();
    scene.Windows.LCW->Actions()["ActShowControllers"]->setChecked(tint);
    SettleAsTheEventLoopDoes();
    if (project.Controllers().Count() != controllers || project.ControllerLook().Tint != tint ||
        project.FrameCount() != frames) {
        state.SkipWithError("the show is not on as many controllers, tinted or as long as asked");
        return;
    }
    constexpr int dragged = 1000;
    project.Selection().Clear();
    for (int i = 0; i < dragged; ++i)
        project.Selection().Add(project.Template().Pixels()[i]);
    project.Selection().UpdateRect();
    // A photograph of the venue under the lamps: scaled once for the zoom,
    // it must cost the drag next to nothing.
    if (withVenue) {
        QImage venue(3000, 2000, QImage::Format_RGB32);
        venue.fill(QColor(90, 110, 140));
        project.Venue().Set(QStringLiteral("/venue.jpg"), venue);
    }
    SettleAsTheEventLoopDoes();
    TEventRecorder paints(scene.PB, QEvent::Paint);
    const auto onScreen = [&scene](QPoint bitmap) { return scene.Screen->ToControl(bitmap); };
    Send(scene.PB, QEvent::MouseButtonPress, onScreen(first), Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
    SettleAsTheEventLoopDoes();
    const auto* tool = dynamic_cast<const TToolSel*>(scene.Screen->Tool());
    if (!tool || !tool->Tracking() || project.Selection().Count() != dragged) {
        state.SkipWithError("the press did not take hold of the 1,000 selected lamps");
        return;
    }
    constexpr int legSteps = 20;
    int position = 0;
    int direction = 1;
    double total = 0, worst = 0, totalCpu = 0;
    int moves = 0;
    std::string error;
    for (auto _ : state) {
        if (position + direction < 0 || position + direction > legSteps)
            direction = -direction;
        position += direction;
        // Straight down: the grid reaches the screen's right edge.
        const QPoint to = first + QPoint(0, position) * PixelRadius;
        const size_t paintsBefore = paints.Entries.size();
        const TRect before = project.Selection().Rect();
        const double startCpu = ThreadCpuMs();
        const auto start = TClock::now();
        Send(scene.PB, QEvent::MouseMove, onScreen(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendPostedEvents();
        emit QAbstractEventDispatcher::instance()->aboutToBlock();
        const double ms = Milliseconds(TClock::now() - start);
        totalCpu += ThreadCpuMs() - startCpu;
        state.SetIterationTime(ms / 1e3);
        total += ms;
        worst = std::max(worst, ms);
        ++moves;
        if (paints.Entries.size() != paintsBefore + 1)
            error = "a move did not repaint the drawing control exactly once";
        else if (project.Selection().Rect().Top != before.Top + direction * PixelRadius)
            error = "a move did not move the selection by one grid step";
        if (!error.empty())
            break;
    }
    Send(scene.PB, QEvent::MouseButtonRelease, onScreen(first + QPoint(0, position) * PixelRadius),
         Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    state.counters["mean_ms"] = total / std::max(moves, 1);
    state.counters["worst_ms"] = worst;
    state.counters["mean_cpu_ms"] = totalCpu / std::max(moves, 1);
}

// Time is the move with its repaint and idle update; CPU covers the checks.
BENCHMARK(BenchDragSelection)
    ->Name("Screen/DragSelection")
    ->ArgNames({"size", "zoom"})
    ->Args({800, 100})
    ->Args({4000, 100})
    ->Args({800, 400})
    ->Args({4000, 400})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BenchDragThousandOfLargeMatrix)
    ->Name("Screen/DragThousandOfLargeMatrix")
    ->ArgNames({"controllers", "tint", "frames", "venue"})
    ->Args({1, 0, 0, 0})
    ->Args({80, 0, 0, 0})
    ->Args({80, 1, 0, 0})
    ->Args({80, 1, 1000, 0})
    ->Args({80, 1, 0, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// One iteration plays 200 frames, about five and a half seconds.
BENCHMARK(BenchPreviewPeriod)
    ->Name("Screen/PreviewPeriod")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Each iteration runs the script for two seconds.
BENCHMARK(BenchDebuggerTopSpeed)
    ->Name("Screen/DebuggerTopSpeed")
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BenchDebuggerTopSpeedWatched)
    ->Name("Screen/DebuggerTopSpeedWatched")
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// The same two with "Output to lamps" on.
BENCHMARK(BenchPreviewPeriodOutput)
    ->Name("Screen/PreviewPeriodOutput")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BenchDebuggerTopSpeedOutput)
    ->Name("Screen/DebuggerTopSpeedOutput")
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BenchBareTimer)->Name("Screen/BareTimer")->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Real widgets, on a screen of their own.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    std::vector<TBenchTarget> targets;
    for (const char* size : {"800", "4000"})
        for (const char* zoom : {"100", "400"})
            for (const char* figure : {"mean_ms", "worst_ms", "worst_cpu_ms"})
                targets.push_back({std::string("Screen/DragSelection/size:") + size + "/zoom:" + zoom + " " + figure,
                                   FrameBudgetMs,
                                   std::string("move + repaint, ") + figure + ", " + size + " at " + zoom + "%",
                                   " ms"});
    for (const char* shape : {"controllers:1/tint:0/frames:0", "controllers:80/tint:0/frames:0",
                              "controllers:80/tint:1/frames:0", "controllers:80/tint:1/frames:1000"})
        targets.push_back({std::string("Screen/DragThousandOfLargeMatrix/") + shape + " mean_ms", FrameBudgetMs,
                           std::string("move + repaint of 1,000 of 20,000 lamps, ") + shape, " ms"});
    // The preview's deviations from Time x 10 + 1 ms have no limit of their own.
    for (const char* figure : {"tick_median_dev_ms", "tick_p95_dev_ms", "tick_worst_dev_ms", "shown_median_dev_ms",
                               "shown_p95_dev_ms", "shown_worst_dev_ms"})
        targets.push_back({std::string("Screen/PreviewPeriod ") + figure, -1, std::string("preview ") + figure, " ms"});
    for (const char* figure : {"tick_median_dev_ms", "tick_worst_dev_ms", "shown_median_dev_ms", "shown_worst_dev_ms"})
        targets.push_back({std::string("Screen/PreviewPeriodOutput ") + figure, -1,
                           std::string("preview with output ") + figure, " ms"});
    // 900 of the 1000 ticks per second the 1 ms timer allows.
    targets.push_back({"Screen/DebuggerTopSpeed ms_per_tick", 1000.0 / 900.0, "debugger top speed, time per tick", " ms"});
    targets.push_back({"Screen/DebuggerTopSpeed ticks_per_s", -1, "debugger top speed, ticks per second", "/s"});
    targets.push_back({"Screen/DebuggerTopSpeed cpu_ms_per_tick", -1, "debugger top speed, processor per tick", " ms"});
    targets.push_back({"Screen/DebuggerTopSpeedOutput ms_per_tick", 1000.0 / 900.0,
                       "debugger top speed with output, time per tick", " ms"});
    targets.push_back({"Screen/DebuggerTopSpeedWatched ms_per_tick", 1000.0 / 900.0,
                       "debugger top speed with Watch, time per tick", " ms"});
    targets.push_back({"Screen/DebuggerTopSpeedWatched ticks_per_s", -1, "debugger top speed with Watch, ticks/s",
                       "/s"});
    targets.push_back({"Screen/DebuggerTopSpeedWatched cpu_ms_per_tick", -1,
                       "debugger top speed with Watch, processor per tick", " ms"});
    targets.push_back({"Screen/DebuggerTopSpeedWatched watch_refreshes_per_s", -1, "Watch panel refreshes per second",
                       "/s"});
    targets.push_back({"Screen/BareTimer ticks_per_s", -1, "bare 1 ms timer, ticks per second", "/s"});
    return RunBenchmarks(argc, argv, targets);
}
