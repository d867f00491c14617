#include "project/project.h"
#include "scriptgen/exportcheck.h"
#include "scriptgen/exporter.h"
#include "scriptgen/looks.h"
#include "support/testhost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

// A project whose frames a test lists look by look.
class TAnimation {
public:
    explicit TAnimation(int pixels)
    {
        FHost.Values.Duration = 1;
        for (int i = 0; i < pixels; ++i)
            FProject.AddPixel(26 * (i % 20 + 1), 26 * (i / 20 + 1));
    }
    // Colours the first pixels of the template as given and adds a frame.
    void Frame(const std::vector<TLook>& looks)
    {
        for (size_t i = 0; i < looks.size(); ++i) {
            TPixel* p = FProject.Template().Pixels()[int(i)];
            p->SetColor(looks[i].color);
            p->SetFade(looks[i].fade);
            p->SetBright(looks[i].bright);
        }
        FProject.AddFrame();
    }
    struct TResult {
        QStringList Lines;
        TExportCheck Check;
    };
    TResult Export(bool optimize, bool comment, const QString& startLine = {})
    {
        FHost.Values.Optimize = optimize;
        FHost.Values.Comment = comment;
        TResult result;
        const std::optional<TExportedFrames> frames = ExportToScript(FProject, result.Lines);
        EXPECT_TRUE(frames.has_value());
        result.Check = CheckExport(FProject, result.Lines, frames.value_or(TExportedFrames{}), startLine);
        return result;
    }
    TProject& Project() { return FProject; }

private:
    TTestHost FHost;
    TProject FProject{FHost};
};

std::string Describe(const TExportCheck& check)
{
    return check.Summary().toStdString();
}

} // namespace

// Optimised scripts once painted pixels with a pen nobody had set, and let
// the commands that reach every pixel repaint pixels left out as unchanged.
TEST(ExportCheck, OptimizedScriptsShowEveryFrameAsItIs)
{
    struct Case {
        const char* name;
        int pixels;
        std::vector<std::vector<TLook>> frames;
        QStringList lines;
    };
    const std::vector<TLook> allRed(4, TLook{Red});
    const Case cases[] = {
        {"a group-wide group needs no map, and the next group sets its whole pen",
         4,
         {allRed, {{Red}, {Red}, {Green}, {Green}}},
         // Frame 2: pixels 0 and 1 stay red, so green may not go group-wide.
         {"GC=FF0000", "GF=00", "GB=FF", "WT=01", "PC=00FF00", "PF=00", "PB=FF", "PM=0203", "WT=01"}},
        {"after a group-wide group the pen is still unknown",
         4,
         {{{Red}, {Red}, {Red}, {Green}}},
         {"GC=FF0000", "GF=00", "GB=FF", "PC=00FF00", "PF=00", "PB=FF", "PM=03", "WT=01"}},
        {"CLR would darken a pixel that kept its colour",
         4,
         {{{Red}, {Green}, {Green}, {Black}}, {{Red}, {Black}, {Black}, {Black}}},
         {"GC=00FF00", "GF=00", "GB=FF", "PC=000000", "PF=00", "PB=FF", "PM=03", "PC=FF0000", "PM=00", "WT=01",
          "PC=000000", "PF=00", "PB=FF", "PM=0102", "WT=01"}},
        {"pixels left out with the group's own values allow the group-wide commands",
         4,
         {{{Red}, {Red}, {Green}, {Green}}, std::vector<TLook>(4, TLook{Green})},
         {"GC=00FF00", "GF=00", "GB=FF", "PC=FF0000", "PF=00", "PB=FF", "PM=0001", "WT=01", "GC=00FF00", "GF=00",
          "GB=FF", "WT=01"}},
        {"left-out pixels of another brightness keep the group off every pixel",
         4,
         {{{Red}, {Red}, {Green, 0, 9}, {Green, 0, 9}}, {{Green}, {Green}, {Green, 0, 9}, {Green, 0, 9}}},
         {"GC=00FF00", "GF=00", "GB=09", "PC=FF0000", "PF=00", "PB=FF", "PM=0001", "WT=01", "PC=00FF00", "PF=00",
          "PB=FF", "PM=0001", "WT=01"}},
        {"the pen known from a group is not written again, even after CLR",
         6,
         {{{Black}, {Black}, {Black}, {Red, -3, 100}, {Red, -3, 100}, {Red, 0, 100}}},
         {"CLR", "PC=FF0000", "PF=FD", "PB=64", "PM=0304", "PF=00", "PM=05", "WT=01"}},
    };
    for (const Case& c : cases) {
        TAnimation animation(c.pixels);
        for (const auto& frame : c.frames)
            animation.Frame(frame);
        const TAnimation::TResult result = animation.Export(true, false, QStringLiteral("PC=123456 PF=7F PB=01"));
        EXPECT_EQ(result.Lines, c.lines) << c.name;
        EXPECT_TRUE(result.Check.Passed()) << c.name << ": " << Describe(result.Check);
    }
}

TEST(ExportCheck, UnaddressablePixelsNeitherBlockNorCount)
{
    // Pixels 256 and 257 cannot be named by a pixel map: they are left out of
    // the script, may be repainted by "GC=" and are not compared.
    TAnimation animation(258);
    std::vector<TLook> first(258, TLook{Red});
    first[256] = first[257] = {Blue};
    animation.Frame(first);
    std::vector<TLook> second(256, TLook{Green});
    animation.Frame(second);
    const TAnimation::TResult result = animation.Export(true, false);
    EXPECT_EQ(result.Lines.mid(result.Lines.indexOf("WT=01") + 1),
              (QStringList{"GC=00FF00", "GF=00", "GB=FF", "WT=01"}));
    EXPECT_TRUE(result.Check.Passed()) << Describe(result.Check);
}

TEST(ExportCheck, FindsEveryPixelAScriptShowsOtherwise)
{
    // The lines an earlier generator wrote for all red, then red, red, green,
    // green: "GC=" left the pen black, "PM=" then darkened the group.
    TAnimation animation(4);
    animation.Frame(std::vector<TLook>(4, TLook{Red}));
    animation.Frame({{Red}, {Red}, {Green}, {Green}});
    const QStringList faulty = {"GC=FF0000", "GF=00", "GB=FF", "PM=00010203", "WT=01",
                                "PC=00FF00", "PM=0203",  "WT=01"};
    const TExportCheck check = CheckExport(animation.Project(), faulty, {0, 1});
    EXPECT_EQ(check.Frames, 2);
    // Every pixel of both frames: pixels 0 and 1 were left out, still black.
    ASSERT_EQ(check.Differences.size(), 8u);
    const TExportDifference& first = check.Differences.front();
    EXPECT_EQ(first.Frame, 1);
    EXPECT_EQ(first.Pixel, 0);
    EXPECT_EQ(first.Want, (TPixelLook{255, 0, 0, 255, 0}));
    // The interpreter's pen starts black with brightness 0.
    EXPECT_EQ(first.Got, (TPixelLook{0, 0, 0, 0, 0}));
    EXPECT_EQ(check.Differences[6].Frame, 2);
    EXPECT_EQ(check.Differences[6].Pixel, 2);
    EXPECT_EQ(check.Differences[6].Got, (TPixelLook{0, 255, 0, 0, 0}));
    EXPECT_EQ(check.Summary(), "The generated script does not show the animation exactly: in frame 1, pixel 0 shows "
                               "colour 000000, brightness 0, fade 0 instead of colour FF0000, brightness 255, fade 0 "
                               "(differing pixels in all: 8)");

    // A script that ends before the last frame never shows it.
    const TExportCheck shortScript = CheckExport(animation.Project(), faulty.mid(0, 5), {0, 1});
    ASSERT_EQ(shortScript.Differences.size(), 8u);
    EXPECT_EQ(shortScript.Differences.back().Frame, 2);
    EXPECT_FALSE(shortScript.Differences.back().Got.has_value());
    EXPECT_TRUE(shortScript.Summary().contains("in frame 1, pixel 0 shows"));
}

TEST(ExportCheck, AnEntryBeyondTheLayoutIsADifference)
{
    // Frames keep their entries when pixels are deleted: the script then
    // names a lamp the controller does not have.
    TAnimation animation(2);
    animation.Frame({{Red}, {Green}});
    animation.Frame({{Red}, {Red}});
    TFramePixel extra = animation.Project().Frame(1)->Pixels()[1];
    extra.SetId(2);
    animation.Project().Frame(1)->Pixels().push_back(extra);
    for (const bool optimize : {false, true}) {
        const auto result = animation.Export(optimize, false);
        ASSERT_EQ(result.Check.Differences.size(), 1u) << "optimize " << optimize << ": " << Describe(result.Check);
        const TExportDifference& difference = result.Check.Differences.front();
        EXPECT_EQ(difference.Frame, 2);
        EXPECT_EQ(difference.Pixel, 2);
        EXPECT_TRUE(difference.NoLamp);
        EXPECT_FALSE(difference.Got.has_value());
        EXPECT_EQ(result.Check.Summary(), "The generated script does not show the animation exactly: in frame 2, "
                                          "pixel 2 is no lamp of the project (differing pixels in all: 1)");
    }
    // A script that never reaches the frame names the lamp all the same.
    const TExportCheck unshown = CheckExport(animation.Project(), {}, {0, 1});
    EXPECT_EQ(std::count_if(unshown.Differences.begin(), unshown.Differences.end(),
                            [](const TExportDifference& d) { return d.NoLamp; }),
              1);
}

TEST(ExportCheck, EveryPictureIsComparedExactlyBlackBrightnessAside)
{
    struct Case {
        const char* name;
        TLook want;
        QString line;
        QString firstWait;
        bool passes;
    };
    // Frame 1 sets the pixel; frame 2, the same, is not written again, as an
    // optimised script would leave it out: what the first wait did to the
    // lamp is what frame 2 shows.
    const Case cases[] = {
        {"exact", {Red, 0, 200}, "PC=FF0000 PF=00 PB=C8 PM=00", "WT=01", true},
        {"another brightness", {Red, 0, 200}, "PC=FF0000 PF=00 PB=C7 PM=00", "WT=01", false},
        {"another fade", {Red, 5, 200}, "PC=FF0000 PF=04 PB=C8 PM=00", "WT=00", false},
        {"another colour", {Red, 0, 200}, "PC=FE0000 PF=00 PB=C8 PM=00", "WT=01", false},
        {"black at any brightness", {Black, 0, 200}, "PC=000000 PF=00 PB=00 PM=00", "WT=01", true},
        {"black, faded meanwhile", {Black, 5, 200}, "PC=000000 PF=05 PB=C8 PM=00", "WT=01", true},
        {"faded meanwhile", {Red, 5, 200}, "PC=FF0000 PF=05 PB=C8 PM=00", "WT=01", false},
        {"risen meanwhile", {Red, -5, 200}, "PC=FF0000 PF=FB PB=C8 PM=00", "WT=01", false},
        {"turned from rising to falling", {Red, -100, 200}, "PC=FF0000 PF=9C PB=C8 PM=00", "WT=01", false},
        {"a wait of no steps fades nothing", {Red, 5, 200}, "PC=FF0000 PF=05 PB=C8 PM=00", "WT=00", true},
    };
    for (const Case& c : cases) {
        TAnimation animation(1);
        animation.Frame({c.want});
        animation.Frame({c.want});
        const TExportCheck check = CheckExport(animation.Project(), {c.line, c.firstWait, "WT=01"}, {0, 1});
        EXPECT_EQ(check.Passed(), c.passes) << c.name << ": " << Describe(check);
    }
}

// Random animations, every combination of the options, and a pen left in
// any state before the script: the k-th picture the script shows is frame k.
TEST(ExportCheck, RandomAnimationsRoundTrip)
{
    std::mt19937 random(20261215);
    const auto pick = [&random](int n) { return int(random() % unsigned(n)); };
    const TColor palette[] = {Black, Red, Green, Blue, RGBToColor(255, 255, 255), RGBToColor(12, 34, 56)};
    const quint8 brights[] = {255, 128, 40, 0};
    const qint8 fades[] = {0, 0, 3, -2, 127, -128};
    int groupWide = 0;
    int cleared = 0;
    for (int round = 0; round < 300; ++round) {
        const int pixels = 1 + pick(40);
        const bool fading = round % 2 == 1;
        // A few looks per animation, so that large groups are common.
        std::vector<TLook> kinds(size_t(1 + pick(5)));
        for (TLook& kind : kinds)
            kind = {palette[pick(6)], fading ? fades[pick(6)] : qint8(0), brights[pick(3 + int(fading))]};
        if (round % 3 == 0)
            kinds[0] = {Black};
        TAnimation animation(pixels);
        const auto look = [&]() { return kinds[size_t(pick(int(kinds.size())))]; };
        std::vector<TLook> looks(size_t(pixels), TLook{Black});
        for (TLook& l : looks)
            l = look();
        const int frames = 1 + pick(8);
        for (int f = 0; f < frames; ++f) {
            // Few or most pixels change from one frame to the next.
            const int changes = pick(2) ? 1 + pick(2) : pixels - pick(std::max(1, pixels / 4));
            for (int k = 0; k < changes; ++k)
                looks[size_t(pick(pixels))] = look();
            animation.Frame(looks);
        }
        // The debugger starts from whatever colours the template holds.
        for (TPixel* p : animation.Project().Template().Pixels())
            p->SetColor(palette[pick(6)]);
        const QString pen = QString::asprintf("PC=%06X PF=%02X PB=%02X", pick(1 << 24), pick(256), pick(256));
        for (const bool optimize : {false, true}) {
            for (const bool comment : {false, true}) {
                const TAnimation::TResult result = animation.Export(optimize, comment, pen);
                ASSERT_TRUE(result.Check.Passed())
                    << "round " << round << (optimize ? " optimized" : "") << (comment ? " commented" : "") << ": "
                    << Describe(result.Check) << "\n"
                    << result.Lines.join('\n').toStdString();
                groupWide += int(result.Lines.filter(QStringLiteral("GC=")).size());
                cleared += int(result.Lines.count(QStringLiteral("CLR")));
            }
        }
    }
    // What was tried includes frames written group-wide and cleared.
    EXPECT_GT(groupWide, 50);
    EXPECT_GT(cleared, 50);
}
