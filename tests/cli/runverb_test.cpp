/*
 * Calls the tool's run verb inside the test process and checks the exit status, the JSON lines on
 * standard output, the text on standard error and the log. A test writes a script into the
 * fixture's temporary directory, hands its path and the options to Run and compares the result
 * with literal lines. Status 2 goes with wrong usage, 1 with input that cannot be read and 0 with
 * a finished run, even one stopped by its step limit.
 */
#include "cli/tool.h"
#include "support/projectbuilder.h"
#include "support/testhost.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sstream>

namespace {

struct TRun {
    int Status = -1;
    std::vector<std::string> Lines; // standard output
    std::string Err;
};

class RunVerbTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(FDir.isValid()); }

    QString Path(const QString& name) const { return FDir.filePath(name); }

    // A second script under the same name replaces the first, since WriteOnly truncates the file.
    // A test that needs two files at once passes another name.
    QString WriteScript(const QByteArray& text, const QString& name = QStringLiteral("s.sc")) const
    {
        QFile file(Path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return file.fileName();
    }

    // Puts the verb in front, so callers give only what follows it. The streams are new for each
    // call, but the log is the fixture's and keeps growing over several runs.
    TRun Run(const QStringList& args)
    {
        std::ostringstream out;
        std::ostringstream err;
        TRun run;
        run.Status = RunTool(QStringList{"run"} + args, out, err, FLog);
        // getline drops the line ends and adds no empty string after the final one, so
        // Lines.back() is the last record written.
        std::istringstream lines(out.str());
        for (std::string line; std::getline(lines, line);)
            run.Lines.push_back(line);
        run.Err = err.str();
        return run;
    }

    QTemporaryDir FDir;
    TTestLog FLog;
};

const std::string NoVars = "[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]";

} // namespace

TEST_F(RunVerbTest, UsageErrors)
{
    const QString script = WriteScript("V0=01\n");
    struct Case {
        QStringList Args;
        std::string Err;
    };
    // Giving neither source of pixels and giving both end in the same message. The numbers lie
    // just outside their ranges, such as 0 and 4097 for 1..4096. No p.lcwbp exists here, yet the
    // result is a usage error: the arguments are judged before the project is opened.
    const Case cases[] = {
        {{}, "cuewright-tool run: missing argument SCRIPT\n"},
        {{script}, "cuewright-tool run: give either --project FILE or --pixels N\n"},
        {{script, "--pixels", "3", "--project", "p.lcwbp"},
         "cuewright-tool run: give either --project FILE or --pixels N\n"},
        {{script, "--pixels", "0"}, "cuewright-tool run: option --pixels: 0 is out of range 1..4096\n"},
        {{script, "--pixels", "4097"}, "cuewright-tool run: option --pixels: 4097 is out of range 1..4096\n"},
        {{script, "--pixels", "3", "--max-steps", "0"},
         "cuewright-tool run: option --max-steps: 0 is out of range 1..100000000\n"},
        {{script, "--pixels", "3", "--seed", "-1"},
         "cuewright-tool run: option --seed: -1 is out of range 0..2147483647\n"},
        {{script, "--project"}, "cuewright-tool run: option --project needs a value\n"},
        {{script, "--pixels", "3", "--fast"}, "cuewright-tool run: unknown option \"--fast\"\n"},
    };
    for (const Case& c : cases) {
        const TRun run = Run(c.Args);
        EXPECT_EQ(run.Status, 2) << c.Err;
        EXPECT_EQ(run.Err, c.Err);
        EXPECT_TRUE(run.Lines.empty()) << c.Err;
    }
    EXPECT_TRUE(FLog.Entries.empty());
}

TEST_F(RunVerbTest, UnreadableInputIsAnError)
{
    const QString missing = Path("missing.sc");
    const TRun noScript = Run({missing, "--pixels", "2"});
    EXPECT_EQ(noScript.Status, 1);
    EXPECT_TRUE(noScript.Lines.empty());
    EXPECT_EQ(FLog.Entries,
              (std::vector<TTestLog::TEntry>{{2, QStringLiteral("Unable to open file \"%1\"").arg(missing)}}));

    // Without this the entry of the first run would satisfy the checks on the log below.
    FLog.Entries.clear();
    const QString script = WriteScript("PNT\n");
    const QString notProject = WriteScript("not a project", "p.lcwbp");
    const TRun noProject = Run({script, "--project", notProject});
    EXPECT_EQ(noProject.Status, 1);
    EXPECT_TRUE(noProject.Lines.empty());
    ASSERT_FALSE(FLog.Entries.empty());
    EXPECT_EQ(FLog.Entries.back().first, 2);
}

TEST_F(RunVerbTest, StepsThroughTheScriptAsTheEditorShowsIt)
{
    // Every kind of line end. The editor's last line never runs; here it is
    // empty, as an import leaves it.
    const QString script = WriteScript("PB=FF PM=00 WT=02\r\nPC=0000FF PM=01 PNT\nV0=05 REV\rRPT\r\n\r\n");
    // Five lines give five steps: the final line end opens no sixth line, and reaching the last
    // one counts as a step. PC=0000FF is blue and comes back in the pen as 16711680, which is 255
    // * 65536, so blue is the highest of the three colour bytes.
    const TRun run = Run({script, "--pixels", "3"});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Err, "");
    const std::vector<std::string> expected = {
        R"({"show":1,"pixels":[[0,0,0,255,0],[0,0,0,0,0],[0,0,0,0,0]]})",
        R"({"show":2,"pixels":[[0,0,0,255,0],[0,0,255,255,0],[0,0,0,0,0]]})",
        R"({"end":"script","steps":5,"vars":[5,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0],"pen":[16711680,0,255],)"
        R"("reverse":true,"loops":[[5,0]],"pixels":[[0,0,0,255,0],[0,0,255,255,0],[0,0,0,0,0]]})",
    };
    EXPECT_EQ(run.Lines, expected);
    EXPECT_EQ(FLog.Entries, (std::vector<TTestLog::TEntry>{{0, "Start debug mode"}}));
}

TEST_F(RunVerbTest, EndsOfARun)
{
    struct Case {
        QByteArray Script;
        QStringList Options;
        std::string End;
    };
    // In the fourth case step 1 is RPT and steps 2 to 10 each add 1 and jump back, so V0 is 9 at
    // the limit. In the second and third cases the last line is counted as a step but does not
    // run. With --auto the END case takes 3 steps in place of 2, because the first tick is spent
    // on a wait.
    const Case cases[] = {
        {"V0=01\nEND\nV0=02\n", {}, R"({"end":"END","steps":2,"vars":[1,)"},
        {"V0=01\nV0=02", {}, R"({"end":"script","steps":2,"vars":[1,)"},
        {"V0=01", {}, R"({"end":"script","steps":1,"vars":[0,)"},
        {"RPT\nV0+01 INF\n\n", {"--max-steps", "10"}, R"({"end":"max-steps","steps":10,"vars":[9,)"},
        {"V0=01\nEND\n\n", {"--auto"}, R"({"end":"END","steps":3,"vars":[1,)"},
        // Line 1 comes back to itself within its step until the repetition
        // bound ends the step; V0 stops at 255.
        {"RST V0+01 INF\nV0=02\n", {"--auto", "--max-steps", "7"}, R"({"end":"max-steps","steps":7,"vars":[255,)"},
    };
    for (const Case& c : cases) {
        const TRun run = Run(QStringList{WriteScript(c.Script), "--pixels", "1"} + c.Options);
        EXPECT_EQ(run.Status, 0) << c.End;
        ASSERT_FALSE(run.Lines.empty()) << c.End;
        // rfind with position 0 matches only at the start of the line. The expected text ends with
        // a comma, so "[1," cannot match a value such as 10.
        EXPECT_EQ(run.Lines.back().rfind(c.End, 0), 0u) << run.Lines.back();
    }
}

TEST_F(RunVerbTest, AFinalLineEndStartsNoLineThatWouldRun)
{
    // Three lines, as the script panel opens them: the third is the last and
    // never runs, so pixel 1 stays dark.
    const QString script = WriteScript("CLR\nPC=FF0000 PB=FF PM=00 WT=01\nPC=00FF00 PM=01 WT=01\n");
    const TRun run = Run({script, "--pixels", "2"});
    EXPECT_EQ(run.Status, 0);
    const std::vector<std::string> expected = {
        R"({"show":2,"pixels":[[255,0,0,255,0],[0,0,0,0,0]]})",
        R"({"end":"script","steps":3,"vars":)" + NoVars
            + R"(,"pen":[255,0,255],"reverse":false,"loops":[],"pixels":[[255,0,0,255,0],[0,0,0,0,0]]})",
    };
    EXPECT_EQ(run.Lines, expected);
}

TEST_F(RunVerbTest, AutoTicksShowEveryWaitStep)
{
    const QString script = WriteScript("PF=01 PB=FF PM=00 WT=02\nV1=01\n\n");
    // Seven ticks: the wait at the start, one that runs the first line, three that show its wait,
    // one for V1=01 and one for the last line. The fade of 1 is taken off after each of the three
    // shows, so 255 is shown first and 252 is left at the end.
    const TRun run = Run({script, "--pixels", "1", "--auto"});
    EXPECT_EQ(run.Status, 0);
    // The first tick shows a wait step, as after a stop; "WT=02" three more.
    const std::vector<std::string> expected = {
        R"({"show":1,"pixels":[[0,0,0,0,0]]})",
        R"({"show":3,"pixels":[[0,0,0,255,1]]})",
        R"({"show":4,"pixels":[[0,0,0,254,1]]})",
        R"({"show":5,"pixels":[[0,0,0,253,1]]})",
        R"({"end":"script","steps":7,"vars":[0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0],"pen":[0,1,255],)"
        R"("reverse":false,"loops":[],"pixels":[[0,0,0,252,1]]})",
    };
    EXPECT_EQ(run.Lines, expected);
}

TEST_F(RunVerbTest, SeedRepeatsTheRandomNumbers)
{
    const QString script = WriteScript("V0=RD V1=RP V2=RD V3=RD PC=RDRDRD\n\n");
    const TRun first = Run({script, "--pixels", "1", "--seed", "7"});
    const TRun again = Run({script, "--pixels", "1", "--seed", "7"});
    const TRun other = Run({script, "--pixels", "1", "--seed", "8"});
    // No command in the script shows pixels, so the end line is the whole output; its vars and pen
    // carry the random numbers.
    ASSERT_EQ(first.Lines.size(), 1u);
    EXPECT_EQ(first.Lines, again.Lines);
    EXPECT_NE(first.Lines, other.Lines);
}

TEST_F(RunVerbTest, ProjectPixelsKeepBrightnessAndFadeButNotColour)
{
    const QString file = TProjectBuilder()
                             .Pixel(20, 20, 0, 0x56, 0x34, 0x12, 200, 10)
                             .Pixel(60, 20, 1, 255, 255, 255, 5, -3)
                             .WriteTo(FDir, "p.lcwbp");
    // A show prints the values before the fade is taken: 200 - 10 leaves 190 for the end line, and
    // 5 - (-3) gives 8.
    const TRun run = Run({WriteScript("PNT\n\n"), "--project", file});
    EXPECT_EQ(run.Status, 0);
    const std::vector<std::string> expected = {
        R"({"show":1,"pixels":[[0,0,0,200,10],[0,0,0,5,-3]]})",
        R"({"end":"script","steps":2,"vars":)" + NoVars
            + R"(,"pen":[0,0,0],"reverse":false,"loops":[],"pixels":[[0,0,0,190,10],[0,0,0,8,-3]]})",
    };
    EXPECT_EQ(run.Lines, expected);
}
