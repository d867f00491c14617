// How long one picture of the virtual screen takes, against a bare QPainter
// loop that fills an image of the same size and format with the same
// background and draws the same circles, antialiased, at the same places.
//
// The project is 256 pixels and six rounds of clones to their right (1,792
// circles, the same layout as the file benchmark's), drawn in each of the
// three modes on the default 800 x 800 bitmap, where most clones fall beside
// the picture, and on 4000 x 4000, where all of them are in it. The bare loop
// draws what any picture of these circles needs: per circle the outline (dotted
// for clones in template design, as the project draws them) and, in the
// animation modes, the fill in the lamp's colour. It leaves out what only the
// project draws: numbers, grid and selection. Both sides run in the same
// iteration, one after the other, so a busy machine slows them alike.
//
// The options are the program's defaults, so template design shows the grid;
// a further case hides it, which tells the grid's share from the numbers'.
//
// Zoomed, the panel draws only its exposed part: the "Zoomed" cases draw a
// 1280 x 800 view at 400% of the picture's top left corner, the bare loop the
// same circles with the same scaled painter and outlines one screen pixel
// wide, into an image of the view's size.

#include "grid/grid.h"
#include "project/project.h"

#include "targetreporter.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int FixturePixels = 256;
constexpr int FixtureCloneRounds = 6;
constexpr int FixtureCircles = FixturePixels * (1 + FixtureCloneRounds);

template <class F>
double Seconds(F&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One circle as the bare loop draws it.
struct TCircle {
    qint32 X;
    qint32 Y;
    QColor Fill;
    bool Clone;
};

// A project of the program's default options, laid out and coloured, with
// one frame of its colours for show mode.
struct TScene {
    TNullLogSink Log;
    TBasicProjectHost Host{Log};
    TProject Project{Host};
    std::string Error;

    TScene(TProjectMode mode, int size, bool gridShown)
    {
        constexpr int side = 16;
        constexpr int step = 2 * PixelRadius + 2;
        for (int i = 0; i < FixturePixels; ++i)
            Project.AddPixel(PixelRadius + (i % side) * step, PixelRadius + (i / side) * step);
        for (int round = 0; round < FixtureCloneRounds; ++round) {
            // Selecting everything again puts each round right of the last one.
            Project.Selection().Clear();
            Project.SelectAll();
            Project.CloneSelection(step - 2 * PixelRadius, 0, true);
        }
        Project.Selection().Clear();

        // Random colours, so that the animation modes change the brush for
        // nearly every circle, as a real animation does.
        std::mt19937 random(20240601);
        for (TPixel* pixel : Project.Template().Pixels())
            pixel->SetColor(random() & 0xFFFFFF);
        Project.AddFrame();
        Project.SetFrameIndex(0);
        Project.ResizeBitmap(size, size);
        Project.SetMode(mode);
        Project.Grid().SetVisibled(gridShown);

        if (Project.PixelCount() + Project.CloneCount() != FixtureCircles || !Project.CloneVisible())
            Error = "the fixture is not 256 pixels with 1536 visible clones";
    }

    // The circles in the project's drawing order, coloured as the last
    // picture left the pixels.
    std::vector<TCircle> Circles() const
    {
        std::vector<TCircle> result;
        const bool filled = Project.Mode() != modeTemplateEdit;
        for (const TPixel* pixel : Project.Template().Pixels())
            result.push_back({pixel->X(), pixel->Y(), filled ? ToQColor(pixel->Color()) : QColor(), false});
        for (const TClone* clone : Project.Template().Clones())
            result.push_back({clone->X(), clone->Y(), filled ? ToQColor(clone->Parent()->Color()) : QColor(), true});
        return result;
    }

    QColor Background() const
    {
        return Project.Mode() == modeAnimationShow ? ToQColor(Host.Options().Background) : ScreenColors::EditBackground;
    }
};

// The bare loop: pen and brush change only where the next circle needs it.
// With a scale it draws as a zoomed view does.
void BareLoop(QImage& image, const QColor& background, const std::vector<TCircle>& circles, bool filled,
              qreal scale = 1)
{
    image.fill(background);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    QPen pen(Qt::black, 1, Qt::SolidLine);
    pen.setCosmetic(scale != 1);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    bool dotted = false;
    QColor fill;
    for (const TCircle& c : circles) {
        if (!filled && c.Clone != dotted) {
            dotted = c.Clone;
            pen.setStyle(dotted ? Qt::DotLine : Qt::SolidLine);
            p.setPen(pen);
        }
        if (filled && c.Fill != fill) {
            fill = c.Fill;
            p.setBrush(fill);
        }
        p.drawEllipse(QPointF(c.X + 0.5, c.Y + 0.5), PixelRadius, PixelRadius);
    }
}

bool Inside(const QImage& image, qint32 x, qint32 y)
{
    return x >= 0 && y >= 0 && x < image.width() && y < image.height();
}

// Empty when the project's picture shows the bare loop's circles. In the
// animation modes every visible centre has its lamp's colour in both
// pictures; in template design a number sits there instead, so each visible
// circle's box must merely hold something besides background in both.
std::string CheckPictures(const QImage& project, const QImage& bare, const QColor& background,
                          const std::vector<TCircle>& circles, bool filled, int& visible)
{
    visible = 0;
    const QRgb plain = background.rgb();
    for (const TCircle& c : circles) {
        if (!Inside(project, c.X, c.Y))
            continue;
        ++visible;
        if (filled) {
            if (project.pixel(c.X, c.Y) != c.Fill.rgb() || bare.pixel(c.X, c.Y) != c.Fill.rgb())
                return "a circle's centre lacks its lamp's colour";
            continue;
        }
        bool projectMarked = false, bareMarked = false;
        for (qint32 y = c.Y - PixelRadius; y <= c.Y + PixelRadius; ++y)
            for (qint32 x = c.X - PixelRadius; x <= c.X + PixelRadius; ++x)
                if (Inside(project, x, y)) {
                    projectMarked = projectMarked || project.pixel(x, y) != plain;
                    bareMarked = bareMarked || bare.pixel(x, y) != plain;
                }
        if (!projectMarked || !bareMarked)
            return "a visible circle is missing from a picture";
    }
    return {};
}

// controllers: the lamps on four controllers of 64, tinted, numbered "c.n".
void BenchDrawing(benchmark::State& state, TProjectMode mode, bool gridShown, bool controllers = false)
{
    const int size = int(state.range(0));
    TScene scene(mode, size, gridShown);
    if (controllers) {
        scene.Project.ControllerLook().Tint = true;
        if (!scene.Project.Controllers().SetPlan(TControllers::SplitByCount(scene.Project.Template(), 64)))
            scene.Error = "the split into controllers was refused";
    }
    if (!scene.Error.empty()) {
        state.SkipWithError(scene.Error.c_str());
        return;
    }
    // One untimed picture each: the frame's colours reach the pixels, fonts
    // and glyphs are loaded, and the images are touched once.
    scene.Project.Draw();
    const std::vector<TCircle> circles = scene.Circles();
    const QColor background = scene.Background();
    const bool filled = mode != modeTemplateEdit;
    QImage bare(size, size, scene.Project.Bitmap().format());
    BareLoop(bare, background, circles, filled);

    double drawSeconds = 0, bareSeconds = 0;
    for (auto _ : state) {
        bareSeconds += Seconds([&] { BareLoop(bare, background, circles, filled); });
        const double seconds = Seconds([&] { scene.Project.Draw(); });
        drawSeconds += seconds;
        state.SetIterationTime(seconds);
        benchmark::DoNotOptimize(scene.Project.Bitmap().constBits());
        benchmark::DoNotOptimize(bare.constBits());
    }

    int visible = 0;
    if (const std::string error = CheckPictures(scene.Project.Bitmap(), bare, background, circles, filled, visible);
        !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    const double n = double(state.iterations());
    state.counters["circles"] = double(circles.size());
    state.counters["circles_in_picture"] = visible;
    state.counters["bare_loop_ms"] = bareSeconds / n * 1e3;
    state.counters["ratio_to_bare_loop"] = drawSeconds / bareSeconds;
}

constexpr int ViewWidth = 1280;
constexpr int ViewHeight = 800;
constexpr qreal ViewScale = 4;

// A view's picture holds every circle in it: the lamp's colour at the centre
// in the animation modes, something besides background in its box in
// template design.
std::string CheckView(const QImage& view, const QImage& bare, const QColor& background,
                      const std::vector<TCircle>& circles, bool filled, int& visible)
{
    visible = 0;
    const QRgb plain = background.rgb();
    for (const TCircle& c : circles) {
        const int cx = int((c.X + 0.5) * ViewScale);
        const int cy = int((c.Y + 0.5) * ViewScale);
        if (!Inside(view, cx, cy))
            continue;
        ++visible;
        if (filled) {
            if (view.pixel(cx, cy) != c.Fill.rgb() || bare.pixel(cx, cy) != c.Fill.rgb())
                return "a circle's centre in the view lacks its lamp's colour";
            continue;
        }
        const int r = int(PixelRadius * ViewScale);
        bool viewMarked = false, bareMarked = false;
        for (int y = cy - r; y <= cy + r; y += 2)
            for (int x = cx - r; x <= cx + r; x += 2)
                if (Inside(view, x, y)) {
                    viewMarked = viewMarked || view.pixel(x, y) != plain;
                    bareMarked = bareMarked || bare.pixel(x, y) != plain;
                }
        if (!viewMarked || !bareMarked)
            return "a visible circle is missing from a view";
    }
    return visible > 0 ? std::string() : std::string("the view shows no circle");
}

void BenchZoomedView(benchmark::State& state, TProjectMode mode)
{
    const int size = int(state.range(0));
    TScene scene(mode, size, true);
    if (!scene.Error.empty()) {
        state.SkipWithError(scene.Error.c_str());
        return;
    }
    QImage view(ViewWidth, ViewHeight, scene.Project.Bitmap().format());
    const TView zoomed{&view, QPointF(0, 0), ViewScale};
    scene.Project.TakeShownColours();
    scene.Project.DrawPicture(&zoomed);
    const std::vector<TCircle> circles = scene.Circles();
    const QColor background = scene.Background();
    const bool filled = mode != modeTemplateEdit;
    QImage bare(view.size(), view.format());
    BareLoop(bare, background, circles, filled, ViewScale);

    double drawSeconds = 0, bareSeconds = 0;
    for (auto _ : state) {
        bareSeconds += Seconds([&] { BareLoop(bare, background, circles, filled, ViewScale); });
        // What the panel's paint does: the colours, then the view's picture.
        const double seconds = Seconds([&] {
            scene.Project.TakeShownColours();
            scene.Project.DrawPicture(&zoomed);
        });
        drawSeconds += seconds;
        state.SetIterationTime(seconds);
        benchmark::DoNotOptimize(view.constBits());
        benchmark::DoNotOptimize(bare.constBits());
    }

    int visible = 0;
    if (const std::string error = CheckView(view, bare, background, circles, filled, visible); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    const double n = double(state.iterations());
    state.counters["circles"] = double(circles.size());
    state.counters["circles_in_view"] = visible;
    state.counters["bare_loop_ms"] = bareSeconds / n * 1e3;
    state.counters["ratio_to_bare_loop"] = drawSeconds / bareSeconds;
}

} // namespace

// Time is the project's picture alone; CPU covers the whole iteration, the
// bare loop included.
BENCHMARK_CAPTURE(BenchDrawing, template, modeTemplateEdit, true)
    ->Name("Drawing/TemplateDesign")
    ->Arg(800)
    ->Arg(4000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BenchDrawing, templateNoGrid, modeTemplateEdit, false)
    ->Name("Drawing/TemplateDesignGridHidden")
    ->Arg(800)
    ->Arg(4000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BenchDrawing, templateControllers, modeTemplateEdit, true, true)
    ->Name("Drawing/TemplateDesignControllers")
    ->Arg(800)
    ->Arg(4000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BenchDrawing, animation, modeAnimationEdit, true)
    ->Name("Drawing/AnimationEdit")
    ->Arg(800)
    ->Arg(4000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BenchDrawing, show, modeAnimationShow, true)
    ->Name("Drawing/ShowAnimation")
    ->Arg(800)
    ->Arg(4000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(BenchZoomedView, template, modeTemplateEdit)
    ->Name("Drawing/Zoomed400/TemplateDesign")
    ->Arg(800)
    ->Arg(4000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BenchZoomedView, animation, modeAnimationEdit)
    ->Name("Drawing/Zoomed400/AnimationEdit")
    ->Arg(800)
    ->Arg(4000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BenchZoomedView, show, modeAnimationShow)
    ->Name("Drawing/Zoomed400/ShowAnimation")
    ->Arg(800)
    ->Arg(4000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The numbers are text, and text needs a GUI application; no window is
    // ever shown, so no display either.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    std::vector<TBenchTarget> targets;
    for (const char* mode :
         {"TemplateDesign", "TemplateDesignGridHidden", "TemplateDesignControllers", "AnimationEdit", "ShowAnimation"})
        for (const char* size : {"800", "4000"})
            targets.push_back({std::string("Drawing/") + mode + "/" + size + " ratio_to_bare_loop", 1.5,
                               std::string(mode) + ", " + size + " / bare loop"});
    for (const char* mode : {"TemplateDesign", "AnimationEdit", "ShowAnimation"})
        for (const char* size : {"800", "4000"})
            targets.push_back({std::string("Drawing/Zoomed400/") + mode + "/" + size + " ratio_to_bare_loop", 1.5,
                               std::string(mode) + " at 400%, " + size + " / bare loop"});
    return RunBenchmarks(argc, argv, targets);
}
