#include "interpreterfixture.h"

#include <set>

namespace {

class InterpreterTest : public InterpreterFixture {};

struct TScriptCase {
    const char* Name;
    QStringList Lines;
    std::string Expected;
    int Pixels = 4;
};

} // namespace

TEST_F(InterpreterTest, OperandForms)
{
    Load({"", ""}, 4);
    Start();
    FInterp.ExecuteLine("V3=2A VF=07");
    struct Case {
        const char16_t* Text;
        qint32 Byte;
    };
    const Case cases[] = {
        {u"00", 0},   {u"ff", 255}, {u"Fa", 250}, {u"9C", 156},   {u"0g", -1}, {u"g0", -1}, {u"0", -1},
        {u"", -1},    {u" 0", -1},  {u"0 ", -1},  {u"TP", 3},     {u"tp", -1}, {u"Tp", -1}, {u"V3", 42},
        {u"Vf", 7},   {u"VF", 7},   {u"V0", 0},   {u"VG", -1},    {u"V", -1},  {u"v3", -1}, {u"rd", -1},
        {u"0A1", 10}, {u"--", -1},  {u"1\t", -1}, {u"\u0661\u0662", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FInterp.ParseByte(QStringView(c.Text)), c.Byte) << QString::fromUtf16(c.Text).toStdString();

    EXPECT_EQ(FInterp.ParseColor(u"FF0000"), 0x0000FF);
    EXPECT_EQ(FInterp.ParseColor(u"0000ff"), 0xFF0000);
    EXPECT_EQ(FInterp.ParseColor(u"V3TP01"), 0x01032A);
    EXPECT_EQ(FInterp.ParseColor(u"FF00"), -1);
    EXPECT_EQ(FInterp.ParseColor(u"FF00GG"), -1);
    EXPECT_EQ(FInterp.ParseColor(u"FF 000"), -1);

    EXPECT_EQ(TInterpreter::ParseHexDigit(QChar('7')), 7);
    EXPECT_EQ(TInterpreter::ParseHexDigit(QChar('c')), 12);
    EXPECT_EQ(TInterpreter::ParseHexDigit(QChar('G')), -1);
    EXPECT_EQ(TInterpreter::ParseHexDigit(QChar()), -1);
}

TEST_F(InterpreterTest, TopPixelIsMinusOneWithoutPixels)
{
    Load({"", ""}, 0);
    Start();
    EXPECT_EQ(FInterp.ParseByte(u"TP"), -1);
    FInterp.ExecuteLine("V0=05 V0=TP GB=TP");
    EXPECT_EQ(FInterp.Vars(0), 5);
}

TEST_F(InterpreterTest, RandomOperandsStayInRangeAndFollowTheSeed)
{
    Load({"", ""}, 0);
    Start();
    std::set<qint32> bytes;
    std::set<qint32> pixels;
    std::vector<qint32> drawn;
    for (int i = 0; i < 3000; ++i) {
        drawn.push_back(FInterp.ParseByte(u"RD"));
        bytes.insert(drawn.back());
        drawn.push_back(FInterp.ParseByte(u"RP"));
        pixels.insert(drawn.back());
    }
    EXPECT_EQ(*bytes.begin(), 0);
    EXPECT_EQ(*bytes.rbegin(), 255);
    EXPECT_GT(bytes.size(), 250u);
    EXPECT_EQ(pixels.size(), 32u);
    EXPECT_EQ(*pixels.rbegin(), 31);

    FInterp.Seed(1);
    for (size_t i = 0; i < drawn.size(); i += 2) {
        ASSERT_EQ(FInterp.ParseByte(u"RD"), drawn[i]);
        ASSERT_EQ(FInterp.ParseByte(u"RP"), drawn[i + 1]);
    }
    // A colour draws all three parts even when the first is invalid.
    FInterp.Seed(1);
    EXPECT_EQ(FInterp.ParseColor(u"ZZRDRD"), -1);
    EXPECT_EQ(FInterp.ParseByte(u"RD"), drawn[2]);
}

TEST_F(InterpreterTest, CommandsOnOneLine)
{
    const TScriptCase cases[] = {
        {"lower-case keywords are words", {"pc=FF0000 Pc=FF0000 gc=FFFFFF clr v1=01 rpt Rst inf end"}, ""},
        {"hex digits in either case", {"PC=ff0000"}, "pen=0000FF/0/0"},
        {"short colour is ignored", {"PC=FF00 PB=01"}, "pen=000000/0/1"},
        {"bad digit is ignored", {"PC=FF00GG PB=02"}, "pen=000000/0/2"},
        {"rest of the token is skipped", {"PC=FF0000XYZ"}, "pen=0000FF/0/0"},
        {"operand across a space", {"PC=FF 0000 PB=03"}, "pen=000000/0/3"},
        {"group colour", {"GC=102030"}, "p0-3=102030/0/0"},
        {"group fade is signed", {"GF=FF"}, "p0-3=000000/0/-1"},
        {"group fade 80", {"GF=80"}, "p0-3=000000/0/-128"},
        {"group fade 7F", {"GF=7F"}, "p0-3=000000/0/127"},
        {"group brightness", {"GB=80"}, "p0-3=000000/128/0"},
        {"pen fade and brightness", {"PF=80 PB=40"}, "pen=000000/128/64"},
        {"difference below 0 gives 255", {"V1=03 V1-05"}, "V1=255"},
        {"difference", {"V1=05 V1-03"}, "V1=2"},
        {"sum is capped", {"V1=20 V1+F0"}, "V1=255"},
        {"product is capped", {"V1=10 V1*10"}, "V1=255"},
        {"product", {"V1=10 V1*0F"}, "V1=240"},
        {"quotient", {"V1=07 V1/02"}, "V1=3"},
        {"remainder", {"V1=07 V1%03"}, "V1=1"},
        {"division by 0 is skipped", {"V2=05 V2/00 V3=01"}, "V2=5 V3=1"},
        {"remainder by 0 is skipped", {"V2=05 V2%00 V3=01"}, "V2=5 V3=1"},
        {"variable digit in either case", {"VF=01 Vf+01 Va=07"}, "VA=7 VF=2"},
        {"invalid variable forms", {"VG=01 V1=0G V1= V1#05 V1=V V1==1"}, ""},
        {"variable operands", {"V1=05 V2=V1 V3=Vx V4=v1 V5=TP"}, "V1=5 V2=5 V5=3"},
        {"clear", {"PC=FFFFFF PF=01 PB=01 V0=01 VF=09 GC=FFFFFF GB=FF GF=01 REV RPT RPT CLR"}, "pen=000000/0/255 rev"},
        {"negate", {"GB=10 NEG"}, "p0-3=000000/239/0"},
        {"reverse toggles", {"REV"}, "rev"},
        {"reverse twice", {"REV REV"}, ""},
        {"pixel map", {"PC=0000FF PF=FF PB=80 PM=0003"}, "pen=FF0000/255/128 p0=0000FF/128/-1 p3=0000FF/128/-1"},
        {"pixel beyond the count", {"PB=FF PM=05"}, "pen=000000/0/255"},
        {"pixel beyond the count is skipped", {"PB=FF PM=000501"}, "pen=000000/0/255 p0-1=000000/255/0"},
        {"map ends at a space", {"PB=FF PM=00 TP"}, "pen=000000/0/255 p0=000000/255/0"},
        {"map ends at a space in the token", {"PB=FF PM=0001 02"}, "pen=000000/0/255 p0-1=000000/255/0"},
        {"map takes TP", {"PB=FF PM=00TP"}, "pen=000000/0/255 p0=000000/255/0 p3=000000/255/0"},
        {"map ends at a bad pair", {"PB=FF PM=00G101"}, "pen=000000/0/255 p0=000000/255/0"},
        {"one-character pair", {"PB=FF PM=0"}, "pen=000000/0/255"},
        {"map takes variables", {"PB=FF V0=02 PM=V0"}, "V0=2 pen=000000/0/255 p2=000000/255/0"},
        {"map again in a new colour", {"PB=FF PM=00 PC=FF0000 PM=00"}, "pen=0000FF/0/255 p0=FF0000/255/0"},
        {"reversed map", {"PB=FF REV PM=00"}, "pen=000000/0/255 rev p9=000000/255/0", 10},
        {"reversed map both ends", {"PB=FF REV PM=0009"}, "pen=000000/0/255 rev p0=000000/255/0 p9=000000/255/0", 10},
        {"reverse restored", {"PB=FF REV REV PM=00"}, "pen=000000/0/255 p0=000000/255/0", 10},
        {"first example",
         {"PC=FF0000 PF=00 PB=FF PM=000102 WT=0A"},
         "pen=0000FF/0/255 p0-2=FF0000/255/0"},
        {"fade out", {"GB=10 GF=01 WT=05"}, "p0-3=000000/11/1"},
        {"fade out stops at 0", {"GB=03 GF=05 WT=01"}, "p0-3=000000/0/5"},
        {"fade in", {"GF=FF WT=03"}, "p0-3=000000/3/-1"},
        {"fade turns at 255", {"GB=FE GF=FF WT=03"}, "p0-3=000000/253/1"},
        {"fade -128 stays", {"GB=FE GF=80 PNT PNT"}, "p0-3=000000/255/-128"},
        {"wait 0", {"GB=10 GF=01 WT=00"}, "p0-3=000000/16/1"},
        {"invalid wait is ignored", {"GF=FF WT=ZZ PNT"}, "p0-3=000000/1/-1"},
        {"END ends the line", {"V0=01 END V1=01"}, "V0=1"},
        {"end is a word", {"V0=01 end V1=01"}, "V0=1 V1=1"},
        {"bad loop variable ends the line", {"V0=01", "LVG CLR"}, "V0=1"},
        {"loop end without variable ends the line", {"V0=01", "LV"}, "V0=1"},
        {"bad conditional loop variable", {"V0=01", "LVG=00 CLR"}, "V0=1"},
        {"blanks around tokens", {"\t V0=01\t\x01V1=02  \r"}, "V0=1 V1=2"},
        {"control character inside a token", {"V0=01\x01V1=02"}, "V0=1"},
    };
    for (const TScriptCase& c : cases) {
        // A fresh interpreter per case: its state carries over from line to line.
        TInterpreterRig rig;
        EXPECT_EQ(rig.RunScript(c.Lines, c.Pixels), c.Expected) << c.Name;
        EXPECT_FALSE(rig.FInterp.Debug()) << c.Name;
    }
}

TEST_F(InterpreterTest, TopPixelAbove255)
{
    // Only "TP" with more than 256 pixels gives a byte operand above 255.
    const TScriptCase cases[] = {
        {"group fade takes the low byte", {"GF=TP"}, "p0-299=000000/0/43"},
        {"group brightness takes the low byte", {"GB=TP"}, "p0-299=000000/43/0"},
        {"pen takes it whole, the map its low byte", {"PF=TP PB=TP PM=00"}, "pen=000000/299/299 p0=000000/43/43"},
        {"variables take it whole", {"V0=TP V1=TP V1+01 V2=TP V2/02"}, "V0=299 V1=255 V2=149"},
        {"colour spills into the next byte", {"PC=00TP00 PB=FF PM=00"}, "pen=012B00/0/255 p0=002B01/255/0"},
        {"map ends there", {"PB=FF PM=00TP01"}, "pen=000000/0/255 p0=000000/255/0"},
        {"map reaches pixel 255", {"PB=FF PM=FF"}, "pen=000000/0/255 p255=000000/255/0"},
    };
    for (const TScriptCase& c : cases) {
        TInterpreterRig rig;
        EXPECT_EQ(rig.RunScript(c.Lines, 300), c.Expected) << c.Name;
    }
}

TEST_F(InterpreterTest, LoopsAndJumps)
{
    struct Case {
        const char* Name;
        QStringList Lines;
        std::vector<int> Trace; // NextLine after each step
        std::string Expected;
        int Shows = 0;
    };
    const QString longLine = QStringLiteral("RPT") + QString(300, ' ') + QStringLiteral("V1+01 LV0");
    const Case cases[] = {
        {"loop over the next line", {"V0=02 RPT", "PM=00 WT=01 LV0", "V1=01", ""}, {2, 2, 2, 3, 4, 0}, "V1=1", 3},
        {"loop on its own line", {"V0=01", "RPT PM=00 WT=01 LV0 V1+01", ""}, {2, 2, 3, 0}, "V1=1", 2},
        {"indented loop line", {"V0=01", " \tRPT PM=00 WT=01 LV0 V1+01", ""}, {2, 2, 3, 0}, "V1=1", 2},
        {"nested loops over lines",
         {"V0=01", "RPT", "V1=02", "RPT", "V2+01", "LV1", "LV0", ""},
         {2, 3, 4, 5, 6, 5, 6, 5, 6, 7, 3, 4, 5, 6, 5, 6, 5, 6, 7, 8, 0},
         "V2=6"},
        {"two loops on one line", {"V0=01", "RPT V1=02 RPT V3+01 LV1 LV0", ""}, {2, 2, 2, 2, 2, 2, 3, 0}, "V3=6"},
        {"fifth RPT is ignored",
         {"V0=01", "RPT", "RPT", "RPT", "RPT", "RPT", "V1+01", "LV0", ""},
         {2, 3, 4, 5, 6, 7, 8, 6, 7, 8, 9, 0},
         "V1=2 loop=3:0 loop=4:0 loop=5:0"},
        {"INF without a loop goes to line 1", {"V0+01", "INF", ""}, {2, 1, 2, 1, 2, 1}, "V0=3 loop=1:0"},
        {"RST finishes its line", {"V0+01", "V1+01 RST V2+01", ""}, {2, 1, 2, 1}, "V0=2 V1=2 V2=2"},
        {"conditional loop", {"RPT", "V0+01", "LV0<03", "V1=V0", ""}, {2, 3, 2, 3, 2, 3, 4, 5, 0}, "V0=3 V1=3"},
        {"bad loop variable keeps the loop", {"V0=01", "RPT", "LVG V1=01", ""}, {2, 3, 4, 0}, "V0=1 loop=3:0"},
        {"CLR closes every loop", {"RPT", "RPT", "CLR", ""}, {2, 3, 4, 0}, "pen=000000/0/255"},
        {"re-entry reads at most 255 characters", {"V0=01", longLine, ""}, {2, 2, 3, 0}, "V1=1 loop=2:3"},
        {"END", {"V0=01", "END V1=01", "V2=01", ""}, {2, 0}, "V0=1"},
        {"the last line never executes", {"V0=01", "V1=01"}, {2, 0}, "V0=1"},
        {"a script of one line", {"V0=01"}, {0}, ""},
        // After RST the loop's target is the line being executed: it is read
        // again from its second token, within the same step.
        {"same line again after RST",
         {"V0=01", "V3+01 RST V1+01 RPT V2+01 LV0", ""},
         {2, 1},
         "V1=2 V2=2 V3=1 loop=1:19"},
    };
    for (const Case& c : cases) {
        TInterpreterRig rig;
        rig.Load(c.Lines);
        rig.Start();
        EXPECT_EQ(rig.StepTrace(int(c.Trace.size())), c.Trace) << c.Name;
        EXPECT_EQ(rig.Dump(), c.Expected) << c.Name;
        EXPECT_EQ(int(rig.FScript.Shows.size()), c.Shows) << c.Name;
    }
}

TEST_F(InterpreterTest, ConditionalLoopEnds)
{
    struct Case {
        int Value;
        const char* End;
        bool Back;
    };
    const Case cases[] = {
        {5, "LV0=05", true},  {5, "LV0=06", false}, {5, "LV0>04", true}, {5, "LV0>05", false},
        {5, "LV0<06", true},  {5, "LV0<05", false}, {5, "LV0!06", true}, {5, "LV0!05", false},
        {5, "LV0=V1", false}, {0, "LV0=V1", true},  {0, "LV0>ZZ", true}, {0, "LV0!ZZ", true},
        {0, "LV0=ZZ", false}, {0, "LV0<Z", false},  {0, "LV0>", true},   {0, "LV0", false},
        {2, "LV0", true},
    };
    for (const Case& c : cases) {
        TInterpreterRig rig;
        rig.Load({QString::asprintf("V0=%02X RPT", c.Value), QStringLiteral("%1 V2=01").arg(c.End), ""});
        rig.Start();
        rig.StepTrace(2);
        EXPECT_EQ(rig.FInterp.NextLine(), c.Back ? 2 : 3) << c.End;
        EXPECT_EQ(rig.FInterp.LoopDepth(), c.Back ? 1 : 0) << c.End;
        EXPECT_EQ(rig.FInterp.Vars(2), c.Back ? 0 : 1) << c.End;
        // The counted form counts down on the way back.
        EXPECT_EQ(rig.FInterp.Vars(0), c.End == std::string("LV0") && c.Back ? c.Value - 1 : c.Value) << c.End;
    }
}

TEST_F(InterpreterTest, SameLineRepetitionIsBounded)
{
    struct Case {
        const char* Line;
        int Pixels;
        int Shows;
        int ResumeColumn;
        int LoopDepth;
        int CaretMoves; // all to line 1
    };
    constexpr int Most = TInterpreter::MaxSameLineReentries;
    const QString longLine = QStringLiteral("RST PNT INF").leftJustified(16384, ' ');
    const Case cases[] = {
        // RST, the jump, the step's own move.
        {"RST PNT INF", 4, 1 + Most, 0, 1, 3},
        // An indented line is read again from its first token, RST included.
        {" RST PNT INF", 4, 1 + Most, 0, 1, 3 + Most},
        {"RST RPT PNT INF", 4, 1 + Most, 7, 4, 3},
        // The work bounds it sooner: long lines, and pictures of many pixels
        // (a wait fades them in one pass, however long it is).
        {nullptr, 4, 1 + 228, 0, 1, 3},
        {"RST WT=FF INF", 256, 1 + 62, 0, 1, 3},
    };
    for (const Case& c : cases) {
        const QString line = c.Line ? QString::fromLatin1(c.Line) : longLine;
        TInterpreterRig rig;
        rig.Load({"PB=FF", line, ""}, c.Pixels);
        rig.Start();
        rig.StepTrace(1);
        rig.FScript.CaretMoves.clear();
        EXPECT_EQ(rig.StepTrace(1), std::vector<int>{1}) << c.Line;
        EXPECT_EQ(int(rig.FScript.Shows.size()), c.Shows) << c.Line;
        EXPECT_EQ(rig.FInterp.ResumeColumn(), c.ResumeColumn) << c.Line;
        EXPECT_EQ(rig.FInterp.LoopDepth(), c.LoopDepth) << c.Line;
        for (int i = 0; i < rig.FInterp.LoopDepth(); ++i)
            EXPECT_EQ(rig.FInterp.LoopStack(i), (TLoopEntry{1, c.ResumeColumn})) << c.Line;
        EXPECT_EQ(rig.FScript.CaretMoves, std::vector<int>(size_t(c.CaretMoves), 1)) << c.Line;
        // The next step carries on with line 1.
        EXPECT_EQ(rig.StepTrace(1), std::vector<int>{2}) << c.Line;
        EXPECT_EQ(rig.FInterp.ResumeColumn(), 0);
    }
}

TEST_F(InterpreterTest, DebugModeCopiesThePixelsAndSwitchesTheEditor)
{
    Load({"V0=05 GB=00", "GB=10", "V1=01", ""}, 3);
    TPixel* source = FProject.Template().Pixels()[1];
    source->StoreColor(1, 2, 3, 0, -5);
    EXPECT_FALSE(FProject.DebugMode());
    Start();

    EXPECT_TRUE(FProject.DebugMode());
    EXPECT_TRUE(FScript.ReadOnly);
    EXPECT_EQ(FInterp.NextLine(), 1);
    EXPECT_EQ(FScript.CaretMoves, std::vector<int>{1});
    EXPECT_EQ(FScript.CaretShows, 1);
    EXPECT_EQ(FScript.LogSink.Entries, (std::vector<TTestLog::TEntry>{{0, "Start debug mode"}}));
    const TOwningList<TPixel>& copies = *FInterp.DebugPixels();
    ASSERT_EQ(copies.Count(), 3);
    EXPECT_NE(copies[1], source);
    EXPECT_EQ(PixelValues(copies)[1], (TPixelValues{1, 2, 3, 0, -5}));
    EXPECT_EQ(copies[1]->Id(), 1);
    EXPECT_EQ(copies[1]->X(), 0);
    EXPECT_EQ(copies[1]->Project(), &FProject);

    // The copies read the project's mode, but what the script paints is
    // shown, never saved: no step marks the project.
    EXPECT_FALSE(FProject.Modyfied());
    FInterp.Step();
    EXPECT_FALSE(FProject.Modyfied());
    FInterp.Step();
    EXPECT_EQ(copies[0]->Bright(), 0x10) << "the script did paint";
    EXPECT_FALSE(FProject.Modyfied());
    EXPECT_EQ(source->Bright(), 0);
    EXPECT_TRUE(FScript.Shows.empty());

    FProject.SetDebugMode(false);
    EXPECT_FALSE(FProject.DebugMode());
    EXPECT_FALSE(FScript.ReadOnly);
    EXPECT_EQ(FInterp.NextLine(), 0);
    EXPECT_EQ(FScript.EditorRepaints, 1);
    EXPECT_EQ(FScript.LogSink.Entries.back(), (TTestLog::TEntry{0, "Stop debug mode"}));

    // Variables survive; the pixels are copied afresh from the template,
    // which the project left black and dark.
    Start();
    EXPECT_EQ(FInterp.Vars(0), 5);
    EXPECT_EQ(PixelValues(*FInterp.DebugPixels())[1], TPixelValues{});
    EXPECT_EQ(FInterp.DebugPixels()->Count(), 3);
}

TEST_F(InterpreterTest, ScriptEndsDebugModeSilently)
{
    struct Case {
        const char* Name;
        QStringList Lines;
        QSet<int> Unreadable;
        int Steps;
    };
    const Case cases[] = {
        {"END", {"V0=01", "END", "V0=02", ""}, {}, 2},
        {"last line", {"V0=01", "V0=02"}, {}, 2},
        {"unreadable line", {"V0=01", "V0=02", "V0=03", ""}, {2}, 2},
    };
    for (const Case& c : cases) {
        TInterpreterRig rig;
        rig.Load(c.Lines);
        rig.FScript.Unreadable = c.Unreadable;
        rig.Start();
        rig.FScript.LogSink.Entries.clear();
        EXPECT_EQ(int(rig.StepTrace().size()), c.Steps) << c.Name;
        EXPECT_EQ(rig.FInterp.Vars(0), 1) << c.Name;
        EXPECT_FALSE(rig.FProject.DebugMode()) << c.Name;
        EXPECT_FALSE(rig.FScript.ReadOnly) << c.Name;
        EXPECT_EQ(rig.FScript.EditorRepaints, 1) << c.Name;
        EXPECT_TRUE(rig.FScript.LogSink.Entries.empty()) << c.Name;
        // The step's own caret move comes last; the editor puts it on line 1.
        EXPECT_EQ(rig.FScript.CaretMoves.back(), 0) << c.Name;
    }
}

TEST_F(InterpreterTest, SingleStepsShowPixelsOnlyAtWaits)
{
    Load({"GC=FF0000 PNT", "GB=10 GF=01 WT=05", "GC=00FF00", "PNT", ""}, 2);
    Start();
    StepTrace(1);
    ASSERT_EQ(FScript.Shows.size(), 1u);
    EXPECT_EQ(FScript.Shows[0][0], (TPixelValues{255, 0, 0, 0, 0}));
    StepTrace(1);
    // Shown before the wait steps, faded after them.
    ASSERT_EQ(FScript.Shows.size(), 2u);
    EXPECT_EQ(FScript.Shows[1][1], (TPixelValues{255, 0, 0, 16, 1}));
    EXPECT_EQ(PixelValues(*FInterp.DebugPixels())[1], (TPixelValues{255, 0, 0, 11, 1}));
    StepTrace(1);
    EXPECT_EQ(FScript.Shows.size(), 2u);
    StepTrace(1);
    ASSERT_EQ(FScript.Shows.size(), 3u);
    EXPECT_EQ(FScript.Shows[2][1], (TPixelValues{0, 255, 0, 11, 1}));
}

TEST_F(InterpreterTest, LongWaitsFadeAsStepByStep)
{
    // One fade step by the language's rule: falling by the fade, or rising
    // by its size and turning to fall at full brightness.
    const auto step = [](int& bright, int& fade) {
        if (fade >= 0) {
            bright = std::max(bright - fade, 0);
            return;
        }
        bright = std::min(bright - fade, 255);
        if (bright == 255)
            fade = fade == -128 ? -128 : -fade;
    };
    Load({""}, 1);
    Start();
    for (const int fade : {-128, -127, -100, -7, -1, 0, 1, 3, 127}) {
        for (const int bright : {0, 1, 100, 249, 254, 255}) {
            for (const int count : {0, 1, 2, 3, 7, 36, 255, 50000}) {
                FInterp.ExecuteLine(QString::asprintf("PF=%02X PB=%02X PM=00", quint8(fade), bright));
                FInterp.FadeSteps(count);
                int wantBright = bright;
                int wantFade = fade;
                for (int i = 0; i < count; ++i)
                    step(wantBright, wantFade);
                const TPixel& pixel = *(*FInterp.DebugPixels())[0];
                EXPECT_EQ(std::pair(int(pixel.Bright()), int(pixel.Fade())), std::pair(wantBright, wantFade))
                    << "fade " << fade << ", brightness " << bright << ", " << count << " steps";
            }
        }
    }
}

TEST_F(InterpreterTest, ExecuteLineRunsTheTextItIsGiven)
{
    // Lines are split once while their text stays the same; a caller may
    // still hand any text for the line that was fetched.
    Load({"V0=01", "V0=02", ""});
    Start();
    const QString first = FInterp.FetchLine();
    FInterp.ExecuteLine(first);
    FInterp.ExecuteLine(QStringLiteral("V1=05"));
    FInterp.ExecuteLine(QStringLiteral("V2=06 V1+01"));
    EXPECT_EQ(Dump(), "V0=1 V1=6 V2=6");
}
