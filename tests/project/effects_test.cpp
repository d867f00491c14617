/*
 * Runs the effect generator on small groups of lamps and compares the frames it writes with
 * pictures written by hand. A layout supplies the lamps and the entries they start from, the
 * parameters choose the effect, and the frames are turned into strings with one letter per entry,
 * so that a failure can be read at once. The letters carry colour alone, so brightness, fade, ids
 * and time are checked on the frames themselves. The last test puts the frames of all effects into
 * a project, exports it as a script and checks that script against the exported frames.
 */
#include "project/effects.h"
#include "project/project.h"
#include "scriptgen/exportcheck.h"
#include "scriptgen/exporter.h"
#include "support/testhost.h"

#include <gtest/gtest.h>

#include <set>

using namespace Effects;

namespace {

// These have to be constants and all different, because Letters() uses them as case labels. Grey
// must match the 9, 9, 9 that TLayout writes into the base.
constexpr TColor Red = RGBToColor(255, 0, 0);
constexpr TColor Green = RGBToColor(0, 255, 0);
constexpr TColor Blue = RGBToColor(0, 0, 255);
constexpr TColor Grey = RGBToColor(9, 9, 9);

// Lamps at the given positions, numbered by list place unless ids are given;
// the base gives every lamp grey at brightness 7 and fade 3.
struct TLayout {
    std::vector<TLamp> Lamps;
    std::vector<TFramePixel> Base;
    // Lamp i always describes entry i of the base, whatever its id is; the generator finds a
    // lamp's entry by this index. When ids are given there must be at least as many as points.
    TLayout(const std::vector<std::pair<int, int>>& points, std::vector<qint32> ids = {})
    {
        int index = 0;
        for (auto [x, y] : points) {
            const qint32 id = ids.empty() ? index : ids[size_t(index)];
            Lamps.push_back({index, x, y, id});
            TFramePixel entry;
            entry.SetId(id);
            entry.SetLook(9, 9, 9, 7, 3);
            Base.push_back(entry);
            ++index;
        }
    }
};

// Lamps 10 apart in a row.
TLayout Row(int count)
{
    // Row(3) gives lamps at x = 0, 10 and 20, all at y = 0, with ids 0, 1 and 2.
    std::vector<std::pair<int, int>> points;
    for (int i = 0; i < count; ++i)
        points.emplace_back(10 * i, 0);
    return TLayout(points);
}

// A frame as letters, one per template entry: R, G, B for those colours,
// '.' for black, '-' for the base's grey and '?' for anything else.
std::string Letters(const TFrame& frame)
{
    // Brightness and fade are not looked at: a red lamp at brightness 0 is still R.
    std::string text;
    for (const TFramePixel& entry : frame.Pixels()) {
        switch (entry.PlainColor()) {
        case Red:
            text += 'R';
            break;
        case Green:
            text += 'G';
            break;
        case Blue:
            text += 'B';
            break;
        case 0:
            text += '.';
            break;
        case Grey:
            text += '-';
            break;
        default:
            text += '?';
        }
    }
    return text;
}

std::vector<std::string> Letters(const std::vector<TFrame>& frames)
{
    std::vector<std::string> result;
    for (const TFrame& frame : frames)
        result.push_back(Letters(frame));
    return result;
}

// Red on black for every effect; the fields not set here keep the defaults of TParams, and a test
// changes just those it is about.
TParams Params(TKind kind, int frames)
{
    TParams p;
    p.Kind = kind;
    p.Frames = frames;
    p.Colour = Red;
    p.Background = 0;
    return p;
}

} // namespace

TEST(Effects, LampsTakeTheirPlacesAlongTheDirection)
{
    // Places holds the expected place of each lamp in list order, and Count the number of
    // different places, which is smaller than the number of lamps when some share one.
    struct Case {
        const char* Name;
        TLayout Layout;
        TDirection Direction;
        bool Reverse;
        std::vector<int> Places;
        int Count;
    };
    // For the rings, four lamps at x = 0 to 30 have their centre at 15, so the distances 15, 5, 5,
    // 15 give places 1, 0, 0, 1. In the last case the centre is (20, 20): the corner (0, 0) is
    // about 28.3 away but (20, 0) only 20, so they fall into different rings, although a square
    // would join them.
    const Case cases[] = {
        {"a column lights together", TLayout({{0, 0}, {10, 0}, {0, 10}, {10, 10}}), TDirection::LeftToRight, false,
         {0, 1, 0, 1}, 2},
        {"top to bottom", TLayout({{0, 0}, {10, 0}, {0, 10}, {10, 10}}), TDirection::TopToBottom, false, {0, 0, 1, 1}, 2},
        {"right to left", TLayout({{5, 0}, {30, 0}, {17, 0}}), TDirection::LeftToRight, true, {2, 0, 1}, 3},
        {"the numbers, not the list", TLayout({{0, 0}, {10, 0}, {20, 0}}, {7, 2, 5}), TDirection::PixelNumbers, false,
         {2, 0, 1}, 3},
        {"rings from a centre between lamps", TLayout({{0, 0}, {10, 0}, {20, 0}, {30, 0}}), TDirection::FromCentre,
         false, {1, 0, 0, 1}, 2},
        {"rings from a lamp at the centre, inward", TLayout({{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}}),
         TDirection::FromCentre, true, {0, 1, 2, 1, 0}, 3},
        {"a ring is a circle, not a square", TLayout({{0, 0}, {20, 20}, {20, 0}, {40, 40}, {40, 20}}),
         TDirection::FromCentre, false, {2, 0, 1, 2, 1}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const TPlaces places = PlacesOf(c.Layout.Lamps, c.Direction, c.Reverse);
        EXPECT_EQ(places.Place, c.Places);
        EXPECT_EQ(places.Count, c.Count);
    }
}

TEST(Effects, EveryFrameOfEachEffect)
{
    struct Case {
        const char* Name;
        TLayout Layout;
        TParams Params;
        std::vector<std::string> Frames;
    };
    // Five frames on four lamps, so the last one shows the run back at its start. With width 2,
    // frame 3 lights places 3 and 0 and gives R..R.
    TParams chase = Params(TKind::Chase, 5);
    chase.Width = 2;
    TParams reverseChase = chase;
    reverseChase.Reverse = true;
    // A width of 9 on three lamps must not wrap round and light or clear a lamp twice; every lamp
    // is simply lit.
    TParams wideChase = Params(TKind::Chase, 2);
    wideChase.Width = 9;
    TParams rainbow = Params(TKind::Rainbow, 3);
    TParams cycle = Params(TKind::ColourCycle, 3);
    TParams columns = Params(TKind::Wipe, 2);
    columns.Direction = TDirection::LeftToRight;
    // Its layout has the ids 3, 2, 1, 0, so the wipe starts at the last lamp in the list although
    // that one stands furthest right.
    TParams numbers = Params(TKind::Wipe, 4);
    numbers.Direction = TDirection::PixelNumbers;
    TParams outward = Params(TKind::Wipe, 3);
    outward.Direction = TDirection::FromCentre;
    TParams inward = outward;
    inward.Reverse = true;
    // Green on blue differs from the red and black of Params(), so the test shows that both
    // colours are taken from the parameters.
    TParams greenOnBlue = Params(TKind::Wipe, 2);
    greenOnBlue.Colour = Green;
    greenOnBlue.Background = Blue;
    // The wipe reaches its last place in the last frame, and the number of lit places is rounded
    // up on the way. Four places in three frames give 4/3, 8/3 and 4, so 2, 3 and 4 lamps; two
    // places in four frames give 1, 1, 2 and 2. The rainbow spreads the full circle over the
    // places and moves it one place a frame, here in steps of 120 degrees.
    const Case cases[] = {
        {"chase: the run starts at the start and comes round", Row(4), chase, {"RR..", ".RR.", "..RR", "R..R", "RR.."}},
        {"chase the other way", Row(4), reverseChase, {"..RR", ".RR.", "RR..", "R..R", "..RR"}},
        {"a run wider than the row lights it all", Row(3), wideChase, {"RRR", "RRR"}},
        {"wipe: one place more each frame", Row(4), Params(TKind::Wipe, 4), {"R...", "RR..", "RRR.", "RRRR"}},
        {"wipe: fewer frames than places", Row(4), Params(TKind::Wipe, 3), {"RR..", "RRR.", "RRRR"}},
        {"wipe: more frames than places", Row(2), Params(TKind::Wipe, 4), {"R.", "R.", "RR", "RR"}},
        {"wipe of columns", TLayout({{0, 0}, {10, 0}, {0, 10}, {10, 10}}), columns, {"R.R.", "RRRR"}},
        {"wipe along the numbers", TLayout({{0, 0}, {10, 0}, {20, 0}, {30, 0}}, {3, 2, 1, 0}), numbers,
         {"...R", "..RR", ".RRR", "RRRR"}},
        {"wipe outward", Row(5), outward, {"..R..", ".RRR.", "RRRRR"}},
        {"wipe inward", Row(5), inward, {"R...R", "RR.RR", "RRRRR"}},
        {"the two colours", Row(2), greenOnBlue, {"GB", "GG"}},
        {"rainbow moves along", Row(3), rainbow, {"RGB", "BRG", "GBR"}},
        {"colour cycle: every lamp the same hue", Row(2), cycle, {"RR", "GG", "BB"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Letters(Generate(c.Layout.Base, c.Layout.Lamps, c.Params)), c.Frames);
    }
}

// One row per effect: what the menus, the dialog and the tool show of it,
// and the frames it writes on a row of three lamps (width 2, seed 5). A new
// effect needs its row here, or the test fails.
TEST(Effects, EachEffectIsDescribedOnceAndWritesItsFrames)
{
    struct Case {
        TKind Kind;
        const char* Word;
        const char* Name;
        const char* Command;
        std::vector<TParam> Uses;
        std::vector<std::string> Frames;
    };
    using P = TParam;
    // The order of the rows matters, since the words are compared as a list with the descriptors.
    // Fade shows RRR throughout because letters leave out brightness, and the rows for twinkle
    // hold for seed 5 alone.
    const Case cases[] = {
        {TKind::Chase, "chase", "Chase", "ActEffectChase", {P::Colour, P::Background, P::Width, P::Direction},
         {"RR.", ".RR", "R.R"}},
        {TKind::Wipe, "wipe", "Wipe", "ActEffectWipe", {P::Colour, P::Background, P::Direction},
         {"R..", "RR.", "RRR"}},
        {TKind::Rainbow, "rainbow", "Rainbow", "ActEffectRainbow", {P::Direction}, {"RGB", "BRG", "GBR"}},
        {TKind::Fade, "fade", "Fade in/out", "ActEffectFade", {P::Colour, P::FadeWay},
         {"RRR", "RRR", "RRR"}},
        {TKind::ColourCycle, "cycle", "Colour cycle", "ActEffectCycle", {}, {"RRR", "GGG", "BBB"}},
        {TKind::Twinkle, "twinkle", "Twinkle", "ActEffectTwinkle", {P::Colour, P::Background, P::Width, P::Seed},
         {".RR", "R.R", "RR."}},
    };
    std::vector<std::string> described;
    for (const TDescriptor& effect : Descriptors())
        described.push_back(effect.Word);
    std::vector<std::string> tested;
    for (const Case& c : cases)
        tested.push_back(c.Word);
    // Compared before the single rows, so an effect without a row here, or one that changed its
    // position, is reported by its word.
    EXPECT_EQ(described, tested) << "every effect, in the order of the menu";

    const TLayout row = Row(3);
    std::set<std::string> commands;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Word);
        const TDescriptor& effect = Describe(c.Kind);
        EXPECT_EQ(effect.Kind, c.Kind);
        EXPECT_STREQ(effect.Word, c.Word);
        // Compares addresses and not contents: looking up by word and by kind must lead to the
        // same descriptor.
        EXPECT_EQ(FindWord(QLatin1String(c.Word)), &effect);
        EXPECT_EQ(Name(c.Kind), QString::fromUtf8(c.Name));
        EXPECT_STREQ(effect.Command, c.Command);
        // insert() reports false when the command is already in the set, so two effects sharing
        // one command fail here.
        EXPECT_TRUE(commands.insert(effect.Command).second) << "a command of its own";
        EXPECT_NE(std::string(effect.Hint), "");
        std::vector<TParam> uses;
        for (const TParamUse& use : effect.Uses) {
            uses.push_back(use.Param);
            // The loop variable is a reference for this comparison: Use() must give back the very
            // entry held in the descriptor's list, and a copy would have another address.
            EXPECT_EQ(effect.Use(use.Param), &use);
            if (use.Param == TParam::Width) {
                EXPECT_NE(use.Label, nullptr) << "the width says what it counts";
                // The width counts something different from effect to effect, so its entry needs a
                // label and a range that starts at 1 or more and is not empty.
                EXPECT_GE(use.Min, 1);
                EXPECT_GE(use.Max, use.Min);
            }
        }
        EXPECT_EQ(uses, c.Uses);
        TParams p = Params(c.Kind, 3);
        p.Width = 2;
        p.Seed = 5;
        EXPECT_EQ(Letters(Generate(row.Base, row.Lamps, p)), c.Frames);
    }
    // An unknown word gives null, so callers have to test the result before using it.
    EXPECT_EQ(FindWord(QStringLiteral("sparkle")), nullptr);
}

TEST(Effects, LampsOutsideTheEffectKeepTheBaseAndEveryEntryItsId)
{
    TLayout row = Row(5);
    // The places are counted among the chosen lamps only: lamp 1 has place 0 and lamp 3 place 1,
    // so two frames are enough to light both.
    const std::vector<TLamp> chosen = {row.Lamps[1], row.Lamps[3]};
    TParams p = Params(TKind::Wipe, 2);
    // These three values differ from the base's brightness 7 and fade 3, so it can be told whether
    // an entry was written by the effect or kept.
    p.Time = 42;
    p.Bright = 200;
    p.Fade = -5;
    const std::vector<TFrame> frames = Generate(row.Base, chosen, p);
    EXPECT_EQ(Letters(frames), (std::vector<std::string>{"-R-.-", "-R-R-"}));
    for (const TFrame& frame : frames) {
        EXPECT_EQ(frame.Time(), 42);
        ASSERT_EQ(frame.Pixels().size(), 5u);
        // Compares whole entries, so the brightness and fade of the lamps left out must survive as
        // well as their colour.
        for (int i : {0, 2, 4})
            EXPECT_EQ(frame.Pixels()[size_t(i)], row.Base[size_t(i)]);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(frame.Pixels()[size_t(i)].Id(), i);
    }
    // Lit lamps take the fade; the background must not fade away.
    EXPECT_EQ(frames[0].Pixels()[1].Bright(), 200);
    EXPECT_EQ(frames[0].Pixels()[1].Fade(), -5);
    EXPECT_EQ(frames[0].Pixels()[3].Bright(), 200);
    // Lamp 3 is still background in the first frame: it takes the brightness of the effect but a
    // fade of 0 in place of -5.
    EXPECT_EQ(frames[0].Pixels()[3].Fade(), 0);
}

TEST(Effects, FadeRampsTheBrightness)
{
    struct Case {
        const char* Name;
        TFadeWay Way;
        int Frames;
        std::vector<int> Bright;
    };
    // The ramp includes both ends, so five frames have four steps of 50 up to 200. In and out over
    // four frames has its peak between the middle two, which both get 200 * 2/3, rounded to 133. A
    // single frame has no step to divide by and is shown at full brightness, even when fading out.
    const Case cases[] = {
        {"in", TFadeWay::In, 5, {0, 50, 100, 150, 200}},
        {"out", TFadeWay::Out, 5, {200, 150, 100, 50, 0}},
        {"in and out", TFadeWay::InOut, 5, {0, 100, 200, 100, 0}},
        {"in and out, rounded", TFadeWay::InOut, 4, {0, 133, 133, 0}},
        {"one frame is full", TFadeWay::Out, 1, {200}},
    };
    TLayout row = Row(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TParams p = Params(TKind::Fade, c.Frames);
        p.FadeWay = c.Way;
        p.Bright = 200;
        std::vector<int> bright;
        for (const TFrame& frame : Generate(row.Base, row.Lamps, p)) {
            // Both lamps must have the same brightness in each frame, so the first one can stand
            // for the row in the list below.
            EXPECT_EQ(frame.Pixels()[1].Bright(), frame.Pixels()[0].Bright());
            EXPECT_EQ(frame.Pixels()[0].PlainColor(), Red);
            bright.push_back(frame.Pixels()[0].Bright());
        }
        EXPECT_EQ(bright, c.Bright);
    }
    // With the colours kept, the red set by Params() is ignored and the lamps stay in the base's
    // grey.
    TParams own = Params(TKind::Fade, 2);
    own.KeepColours = true;
    EXPECT_EQ(Letters(Generate(row.Base, row.Lamps, own)), (std::vector<std::string>{"--", "--"}));
}

TEST(Effects, TwinkleLightsAsManyLampsAsAskedTheSameForTheSameSeed)
{
    TLayout row = Row(12);
    TParams p = Params(TKind::Twinkle, 30);
    p.Width = 3;
    p.Seed = 77;
    const std::vector<std::string> first = Letters(Generate(row.Base, row.Lamps, p));
    // A second run with the same parameters has to give the same frames, so the choice may depend
    // on nothing but the seed and the parameters.
    EXPECT_EQ(Letters(Generate(row.Base, row.Lamps, p)), first);
    std::set<std::string> different(first.begin(), first.end());
    // Three lamps out of twelve can be chosen in 220 ways, so 30 frames may repeat now and then,
    // but more than 20 of them must differ.
    EXPECT_GT(different.size(), 20u) << "the lit lamps change from frame to frame";
    std::vector<int> litCount(12, 0);
    for (const std::string& frame : first) {
        EXPECT_EQ(std::count(frame.begin(), frame.end(), 'R'), 3) << frame;
        for (size_t i = 0; i < frame.size(); ++i)
            litCount[i] += frame[i] == 'R';
    }
    // Counts the lamps whose tally stayed at zero; there must be none after 30 frames.
    EXPECT_EQ(std::count(litCount.begin(), litCount.end(), 0), 0) << "every lamp twinkles some time";
    p.Seed = 78;
    EXPECT_NE(Letters(Generate(row.Base, row.Lamps, p)), first);
    // Asks for more lamps than the row has: all 12 are lit, and the choice must not run past the
    // end of the list.
    p.Width = 50;
    EXPECT_EQ(Letters(Generate(row.Base, row.Lamps, p))[0], std::string(12, 'R'));
}

TEST(Effects, HueColoursAreWholeAndTurnRound)
{
    // Between the six main hues one channel rises or falls in proportion: 30 degrees is half a
    // step, so 127.5 is rounded up to 128, and 359 leaves 255/60 = 4.25, rounded to 4, in blue.
    // Angles outside 0 to 359 turn round, so 360 equals 0 and -120 equals 240.
    const std::pair<int, TColor> cases[] = {
        {0, Red},    {60, RGBToColor(255, 255, 0)}, {120, Green}, {180, RGBToColor(0, 255, 255)},
        {240, Blue}, {300, RGBToColor(255, 0, 255)}, {30, RGBToColor(255, 128, 0)}, {359, RGBToColor(255, 0, 4)},
        {360, Red},  {-120, Blue},
    };
    for (auto [hue, colour] : cases)
        EXPECT_EQ(HueColor(hue), colour) << hue;
}

TEST(Effects, LengthIsKeptWithinItsRangeAndLampsOutsideTheBaseAreSkipped)
{
    TLayout row = Row(2);
    // A length of 0 is raised to one frame, and one above MaxFrames is cut down to it; neither is
    // refused.
    TParams p = Params(TKind::Wipe, 0);
    EXPECT_EQ(Generate(row.Base, row.Lamps, p).size(), 1u);
    p.Frames = MaxFrames + 5;
    EXPECT_EQ(Generate(row.Base, row.Lamps, p).size(), size_t(MaxFrames));
    std::vector<TLamp> lamps = row.Lamps;
    // Index 7 points beyond the two entries of the base. The lamp must be passed over without a
    // write and without disturbing the wipe of the other two.
    lamps.push_back({7, 0, 0, 7});
    p.Frames = 2;
    EXPECT_EQ(Letters(Generate(row.Base, lamps, p)), (std::vector<std::string>{"R.", "RR"}));
    // Without lamps the frames are still made, in the asked number, and each is the unchanged
    // base.
    EXPECT_EQ(Letters(Generate(row.Base, {}, p)), (std::vector<std::string>{"--", "--"}));
}

// What an effect writes must come out of the controller as it was designed:
// the generated script, plain and optimised, shows every frame as it is.
TEST(Effects, ScriptsGeneratedFromEffectsShowEveryFrame)
{
    TTestHost host;
    TProject project(host);
    // A block of six columns and four rows, 26 apart, with the first lamp at (26, 26).
    for (int i = 0; i < 24; ++i)
        project.AddPixel(26 * (i % 6 + 1), 26 * (i / 6 + 1));
    std::vector<TFramePixel> base;
    std::vector<TLamp> lamps;
    int index = 0;
    for (const TPixel* pixel : project.Template().Pixels()) {
        // Entries are added for every lamp, also for those left out of the effects, so that a
        // lamp's index stays its position in the base.
        base.push_back(TFramePixel::Of(*pixel));
        // Every other lamp, so that the untouched ones stay in the frames.
        if (index % 3 != 1)
            lamps.push_back({index, pixel->X(), pixel->Y(), pixel->Id()});
        ++index;
    }
    constexpr int FramesEach = 12;
    // Every effect gets the same parameters, including those it does not use. All frames go into
    // one project one after another, so the script also has to manage the change from one effect
    // to the next.
    for (const TDescriptor& effect : Descriptors()) {
        TParams p = Params(effect.Kind, FramesEach);
        p.Width = 4;
        p.Fade = 6;
        p.Bright = 180;
        p.Background = Blue;
        p.Direction = TDirection::FromCentre;
        // The frames are taken by a reference that is not const, so that each can be moved out of
        // the temporary list into the project instead of being copied.
        for (TFrame& frame : Generate(base, lamps, p, &project))
            project.AddFrame(std::make_unique<TFrame>(std::move(frame)));
    }
    for (bool optimize : {false, true}) {
        SCOPED_TRACE(optimize ? "optimised" : "plain");
        // Changed on the host between the two exports, while the project and its frames stay the
        // same, so both scripts are measured against the same design.
        host.Values.Optimize = optimize;
        QStringList lines;
        const std::optional<TExportedFrames> frames = ExportToScript(project, lines);
        // The export may give nothing, so this has to stop the test before the result is
        // dereferenced.
        ASSERT_TRUE(frames.has_value());
        const TExportCheck check = CheckExport(project, lines, *frames);
        // Six effects of 12 frames make 72. The number is checked on its own, so that a check
        // which stopped early cannot pass for a complete one.
        EXPECT_EQ(check.Frames, int(Descriptors().size()) * FramesEach);
        EXPECT_TRUE(check.Passed()) << check.Summary().toStdString();
    }
}
