// An optimised script may be shorter than the plain one, but the controller
// must show every frame from it just as from the plain one: lamps fade while
// the controller waits, so a lamp whose entry did not change may still need
// writing again.

#include "project/effects.h"
#include "project/logsink.h"
#include "project/project.h"
#include "script/core/texthost.h"
#include "scriptgen/exportcheck.h"
#include "scriptgen/exporter.h"
#include "support/testhost.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using TPicture = std::vector<TPixelLook>;

TPixelLook LookOf(const TPixel& pixel)
{
    return {pixel.R(), pixel.G(), pixel.B(), pixel.Bright(), pixel.Fade()};
}

TPixelLook LookOf(const TFramePixel& pixel)
{
    return {pixel.R(), pixel.G(), pixel.B(), pixel.Bright(), pixel.Fade()};
}

// The interpreter without a window, recording what every wait shows.
class TRecordingHost : public TTextInterpreterHost {
public:
    explicit TRecordingHost(QStringList lines) : TTextInterpreterHost(std::move(lines), nullptr) {}
    void ShowPixels(const TOwningList<TPixel>& pixels) override
    {
        TPicture picture;
        for (const TPixel* pixel : pixels)
            picture.push_back(LookOf(*pixel));
        Pictures.push_back(std::move(picture));
    }
    TLogSink& Log() override { return FLog; }
    std::vector<TPicture> Pictures;

private:
    TNullLogSink FLog;
};

// Runs the script, with the empty last line an import leaves, from the
// template's colours to its end.
std::vector<TPicture> Pictures(TProject& project, const QStringList& lines)
{
    TRecordingHost host(lines + QStringList{QString()});
    TInterpreter interpreter(host);
    interpreter.StartDebug(project.Template().Pixels());
    while (interpreter.Debug())
        interpreter.Step();
    return std::move(host.Pictures);
}

std::string Text(const TPixelLook& look)
{
    return QString::asprintf("%02X%02X%02X bright %d fade %d", look.R, look.G, look.B, look.Bright, look.Fade)
        .toStdString();
}

// Compares the pictures with the frames in the frame list, pixel by pixel,
// as the check of an import does it; an empty text when all of them agree.
std::string Mismatch(const TProject& project, const std::vector<TPicture>& pictures)
{
    if (int(pictures.size()) != project.FrameCount())
        return std::to_string(pictures.size()) + " pictures for " + std::to_string(project.FrameCount()) + " frames";
    for (int f = 0; f < project.FrameCount(); ++f) {
        const auto& entries = project.Frame(f)->Pixels();
        for (size_t p = 0; p < entries.size(); ++p) {
            if (!ShowsLook(LookOf(entries[p]), pictures[size_t(f)][p]))
                return "frame " + std::to_string(f + 1) + ", pixel " + std::to_string(p) + ": " +
                       Text(pictures[size_t(f)][p]) + " instead of " + Text(LookOf(entries[p]));
        }
    }
    return {};
}

} // namespace

// Wipes and chases whose lit lamps fade: the optimised script once let the
// lamps lit earlier fade away during the waits, so a wipe played as a chase
// with a tail and the check of the import accepted it.
TEST(OptimizedScript, FadingEffectsShowEveryFrameAsThePlainScriptDoes)
{
    using namespace Effects;
    struct Case {
        const char* name;
        int lamps;
        TKind kind;
        int frames;
        quint8 time;
        qint8 fade;
    };
    const Case cases[] = {
        {"wipe of 8 lamps", 8, TKind::Wipe, 8, 5, 20},
        {"wipe of 16 lamps", 16, TKind::Wipe, 10, 3, 12},
        {"chase of 16 lamps", 16, TKind::Chase, 10, 3, 12},
        {"chase of 16 lamps, slow fade", 16, TKind::Chase, 10, 7, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTestHost host;
        TProject project(host);
        std::vector<TFramePixel> base;
        std::vector<TLamp> lamps;
        for (int i = 0; i < c.lamps; ++i) {
            const TPixel* pixel = project.AddPixel(26 * (i + 1), 26);
            base.push_back(TFramePixel::Of(*pixel));
            lamps.push_back({i, pixel->X(), pixel->Y(), pixel->Id()});
        }
        TParams params;
        params.Kind = c.kind;
        params.Frames = c.frames;
        params.Time = c.time;
        params.Colour = RGBToColor(255, 0, 0);
        params.Fade = c.fade;
        for (TFrame& frame : Generate(base, lamps, params, &project))
            project.AddFrame(std::make_unique<TFrame>(std::move(frame)));

        QStringList plain;
        QStringList optimized;
        host.Values.Optimize = false;
        ASSERT_TRUE(ExportToScript(project, plain).has_value());
        host.Values.Optimize = true;
        const std::optional<TExportedFrames> frames = ExportToScript(project, optimized);
        ASSERT_TRUE(frames.has_value());

        EXPECT_EQ(Mismatch(project, Pictures(project, plain)), "");
        EXPECT_EQ(Mismatch(project, Pictures(project, optimized)), "") << optimized.join(' ').toStdString();
        EXPECT_LE(optimized.join('\n').size(), plain.join('\n').size()) << "never longer than the plain script";
        const TExportCheck check = CheckExport(project, optimized, *frames);
        EXPECT_TRUE(check.Passed()) << check.Summary().toStdString();
    }
}

// What an optimised frame writes after the first, for a lamp the controller
// has faded meanwhile or not. The other three lamps stay black throughout.
TEST(OptimizedScript, LeavesOutOnlyLampsThatStillShowTheFramesValues)
{
    struct TLamp {
        TColor color;
        qint8 fade;
        quint8 bright;
    };
    struct Case {
        const char* name;
        TLamp first;
        quint8 time;
        TLamp second;
        QStringList secondLines;
    };
    const TColor red = RGBToColor(255, 0, 0);
    const QStringList rewritten = {"PC=FF0000", "PF=14", "PB=FF", "PM=00"};
    const Case cases[] = {
        {"faded during the wait", {red, 20, 255}, 5, {red, 20, 255}, rewritten},
        {"faded as the frames say", {red, 20, 255}, 5, {red, 20, 155}, {}},
        {"faded out after a long wait", {red, 1, 255}, 255, {red, 1, 0}, {}},
        {"a wait of no steps", {red, 20, 255}, 0, {red, 20, 255}, {}},
        {"risen during the wait", {red, -20, 100}, 2, {red, -20, 100}, {"PC=FF0000", "PF=EC", "PB=64", "PM=00"}},
        {"risen to the top and turned", {red, -100, 200}, 1, {red, 100, 255}, {}},
        {"rising by 128 stays lit", {red, -128, 255}, 9, {red, -128, 255}, {}},
        {"black at any brightness", {0, 20, 255}, 5, {0, 20, 255}, {}},
        {"black that faded from a colour", {red, 20, 255}, 5, {0, 20, 255}, {"PC=000000", "PF=14", "PB=FF", "PM=00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTestHost host;
        TProject project(host);
        for (int i = 0; i < 4; ++i)
            project.AddPixel(26 * (i + 1), 26);
        for (const auto& [look, time] : {std::pair{c.first, c.time}, std::pair{c.second, quint8(1)}}) {
            TPixel* lamp = project.Template().Pixels()[0];
            lamp->SetColor(look.color);
            lamp->SetFade(look.fade);
            lamp->SetBright(look.bright);
            project.AddFrame()->SetTime(time);
        }
        host.Values.Optimize = true;
        QStringList lines;
        const std::optional<TExportedFrames> frames = ExportToScript(project, lines);
        ASSERT_TRUE(frames.has_value());
        // Frame 1: "CLR" for the three black lamps, then lamp 0's pen and map.
        ASSERT_EQ(lines.first(), "CLR");
        const qsizetype firstWait = lines.indexOf(QString::asprintf("WT=%02X", c.time));
        ASSERT_GT(firstWait, 0);
        EXPECT_EQ(lines.mid(firstWait + 1), c.secondLines + QStringList{"WT=01"});
        EXPECT_EQ(Mismatch(project, Pictures(project, lines)), "");
        EXPECT_TRUE(CheckExport(project, lines, *frames).Passed());
    }
}
