/*
 * Tests the command line tool from its dispatch and usage errors to the projects it creates and
 * describes. Most tests run a verb inside the test program and compare exit status, both output
 * streams and the log; projects made by the new verb or by TProjectBuilder are read back through
 * the info verb. The NewProject tests skip the file and look at the parsed values and the project
 * in memory. The last test starts the real program, as it needs a process of its own to limit.
 * Success is status 0, a failed operation 1 and a usage error 2.
 */
#include "cli/newverb.h"
#include "cli/tool.h"
#include "support/projectbuilder.h"
#include "support/testhost.h"
#include "support/toolrun.h"

#include "project/project.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include "version.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <tuple>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Gives each test its own folder and log. Entries gather in the log over the runs of a test, so a
// test comparing the whole log clears it before the run in question.
class ToolTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(FDir.isValid()); }

    QString Path(const QString& name) const { return FDir.filePath(name); }

    TRun Run(const QStringList& args) { return RunToolCaptured(args, FLog); }

    // Runs info and parses its one line of output.
    QJsonObject Info(const QString& file, int expectedStatus)
    {
        const TRun run = Run({"info", file});
        EXPECT_EQ(run.Status, expectedStatus);
        // The first line break has to be the last character too, which rules out a second line, an
        // unfinished one and empty output.
        EXPECT_TRUE(!run.Out.empty() && run.Out.back() == '\n' && run.Out.find('\n') == run.Out.size() - 1)
            << run.Out;
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(run.Out), &error);
        // After a parse error the document is null and the returned object empty, so the caller's
        // own checks fail as well instead of crashing.
        EXPECT_EQ(error.error, QJsonParseError::NoError) << run.Out;
        return doc.object();
    }

    QTemporaryDir FDir;
    TTestLog FLog;
};

using TXY = std::pair<int, int>;
using TClonePlace = std::tuple<int, int, int>;

// Keeps the order of the output, so a comparison covers the sequence of the pixels and not just
// their places.
std::vector<TXY> PixelPlaces(const QJsonObject& info)
{
    std::vector<TXY> result;
    for (const QJsonValue& v : info["pixels"].toArray())
        result.emplace_back(v["x"].toInt(), v["y"].toInt());
    return result;
}

// The parent comes first in each tuple; a clone at the right place but tied to the wrong pixel
// still fails the comparison.
std::vector<TClonePlace> ClonePlaces(const QJsonObject& info)
{
    std::vector<TClonePlace> result;
    for (const QJsonValue& v : info["clones"].toArray())
        result.emplace_back(v["parent"].toInt(), v["x"].toInt(), v["y"].toInt());
    return result;
}

} // namespace

TEST_F(ToolTest, DispatchHelpAndUsageErrors)
{
    struct Case {
        QStringList Args;
        int Status;
        std::string Err;
    };
    // Messages are compared whole. The row counts are rounded up: 6 pixels in rows of 4 make 2
    // rows, the second one half full, so --my 9 is refused. Without --mx, 16 pixels go in rows of
    // 4, which makes --my 5 wrong too.
    const Case cases[] = {
        {{}, 2, "cuewright-tool: missing verb (see cuewright-tool --help)\n"},
        {{"frobnicate"}, 2, "cuewright-tool: unknown verb \"frobnicate\" (see cuewright-tool --help)\n"},
        {{"--version", "x"}, 2, "cuewright-tool: unknown verb \"--version\" (see cuewright-tool --help)\n"},
        {{"info"}, 2, "cuewright-tool info: missing argument FILE\n"},
        {{"info", "a", "b"}, 2, "cuewright-tool info: unexpected argument \"b\"\n"},
        {{"info", "a", "--pixels", "3"}, 2, "cuewright-tool info: unknown option \"--pixels\"\n"},
        {{"new", Path("n.lcwbp"), "--pixels", "0"},
         2,
         "cuewright-tool new: option --pixels: 0 is out of range 1..20000\n"},
        // X and Y are the matrix made, as in the dialog: a Y the count does not make is refused.
        {{"new", Path("n.lcwbp"), "--pixels", "6", "--place", "matrix", "--mx", "4", "--my", "9"},
         2,
         "cuewright-tool new: option --my: 6 pixels in rows of 4 make 2 rows, not 9\n"},
        {{"new", Path("n.lcwbp"), "--pixels", "16", "--place", "matrix", "--my", "5"},
         2,
         "cuewright-tool new: option --my: 16 pixels in rows of 4 make 4 rows, not 5\n"},
        {{"new", Path("n.lcwbp"), "--pixels", "20000", "--place", "matrix", "--mx", "2"},
         2,
         "cuewright-tool new: 20000 pixels in rows of 2 make 10000 rows, more than 1258\n"},
        // A pixel map names at most 256 lamps.
        {{"new", Path("n.lcwbp"), "--pixels", "1200", "--split", "257"},
         2,
         "cuewright-tool new: option --split: 257 is out of range 1..256\n"},
        {{"new", Path("n.lcwbp"), "--split", "0"}, 2, "cuewright-tool new: option --split: 0 is out of range 1..256\n"},
    };
    for (const Case& c : cases) {
        const TRun run = Run(c.Args);
        EXPECT_EQ(run.Status, c.Status) << c.Args.join(' ').toStdString();
        EXPECT_EQ(run.Err, c.Err);
        EXPECT_EQ(run.Out, "");
    }
    // A usage error does nothing else.
    EXPECT_FALSE(QFile::exists(Path("n.lcwbp")));
    // Nothing has cleared the log since the first case, so this covers the whole loop.
    EXPECT_TRUE(FLog.Entries.empty());

    const TRun help = Run({"--help"});
    EXPECT_EQ(help.Status, 0);
    EXPECT_EQ(help.Err, "");
    // Walks the tool's own table of verbs, so a verb added there is checked without a change here.
    for (const TVerb& verb : Verbs()) {
        EXPECT_NE(help.Out.find(std::string("  ") + verb.Name + ' ' + verb.Usage + '\n'), std::string::npos);
        EXPECT_NE(help.Out.find(verb.Summary), std::string::npos);
    }
    const TRun version = Run({"--version"});
    EXPECT_EQ(version.Status, 0);
    EXPECT_EQ(version.Out, std::string("cuewright-tool ") + CuewrightVersion + "\n");
    EXPECT_EQ(QString::fromStdString(version.Out).count(QLatin1Char('.')), 1) << "a version of two numbers";

    const TRun verbHelp = Run({"new", "--help"});
    EXPECT_EQ(verbHelp.Status, 0);
    // Searching backwards from position 0 can only match at the very start, which makes this a
    // test for a prefix.
    EXPECT_EQ(verbHelp.Out.rfind("usage: cuewright-tool new OUT [--pixels N]", 0), 0u) << verbHelp.Out;
    EXPECT_NE(verbHelp.Out.find("[--split N]"), std::string::npos) << verbHelp.Out;
    EXPECT_NE(verbHelp.Out.find("controllers of at most N lamps each"), std::string::npos) << verbHelp.Out;
}

TEST_F(ToolTest, NewWithDefaultsGivesSixteenPixelsInALine)
{
    const QString out = Path("line.lcwbp");
    const TRun run = Run({"new", out});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, "");
    // The save is logged after the project is made; kind 0 marks plain messages, where the
    // failures further down have kind 2.
    const std::vector<TTestLog::TEntry> logged = {
        {0, "Created new project"},
        {0, QStringLiteral("Save project to \"%1\"").arg(out)},
    };
    EXPECT_EQ(FLog.Entries, logged);

    // Drops the two entries of the new verb, so that opening the file is compared alone.
    FLog.Entries.clear();
    const QJsonObject info = Info(out, 0);
    EXPECT_EQ(FLog.Entries, (std::vector<TTestLog::TEntry>{{0, QStringLiteral("Open project file \"%1\"").arg(out)}}));
    EXPECT_EQ(info["description"].toString(), "");
    EXPECT_EQ(info["width"].toInt(), 800);
    EXPECT_EQ(info["height"].toInt(), 800);
    const QJsonArray pixels = info["pixels"].toArray();
    ASSERT_EQ(pixels.size(), 16);
    for (int i = 0; i < 16; ++i) {
        const QJsonObject p = pixels[i].toObject();
        EXPECT_EQ(p["id"].toInt(), i);
        // Pixels stand 26 apart, the first at 26 and the sixteenth at 26 + 26 * 15 = 416, well
        // within the default width of 800.
        EXPECT_EQ(p["x"].toInt(), 26 + 26 * i);
        EXPECT_EQ(p["y"].toInt(), 26);
        // Colour parts are not negative, so a sum of 0 means that each of them is 0.
        EXPECT_EQ(p["r"].toInt() + p["g"].toInt() + p["b"].toInt(), 0);
        EXPECT_EQ(p["bright"].toInt(), 255);
        EXPECT_EQ(p["fade"].toInt(), 0);
    }
    EXPECT_TRUE(info["clones"].toArray().isEmpty());
    EXPECT_TRUE(info["frames"].toArray().isEmpty());
    EXPECT_FALSE(info.contains("error"));
}

TEST_F(ToolTest, NewLaysOutLinesMatricesAndClones)
{
    struct Case {
        QStringList Options;
        std::vector<TXY> Pixels;
        std::vector<TClonePlace> Clones;
    };
    // Clones are listed set by set, in the order of their parents. In the matrix case two rows of
    // 26 make a selection 52 high, so the sets start at 26 + 52 = 78 and at 130. In the last case
    // two pixels are 52 wide, and the sets start at 78, 130 and 182.
    const Case cases[] = {
        {{"--pixels", "3", "--place", "column"}, {{26, 26}, {26, 52}, {26, 78}}, {}},
        // Rows of --mx pixels; the clone sets go below, one selection height apart.
        {{"--pixels", "6", "--place", "matrix", "--mx", "4", "--my", "2", "--clones", "2", "--clone-place", "below"},
         {{26, 26}, {52, 26}, {78, 26}, {104, 26}, {26, 52}, {52, 52}},
         {{0, 26, 78}, {1, 52, 78}, {2, 78, 78}, {3, 104, 78}, {4, 26, 104}, {5, 52, 104},
          {0, 26, 130}, {1, 52, 130}, {2, 78, 130}, {3, 104, 130}, {4, 26, 156}, {5, 52, 156}}},
        {{"--pixels", "2", "--clones", "3"},
         {{26, 26}, {52, 26}},
         {{0, 78, 26}, {1, 104, 26}, {0, 130, 26}, {1, 156, 26}, {0, 182, 26}, {1, 208, 26}}},
    };
    // Numbers the output files, so no case reads the file of another, and names the case in a
    // failure message.
    int n = 0;
    for (const Case& c : cases) {
        const QString out = Path(QStringLiteral("layout%1.lcwbp").arg(++n));
        EXPECT_EQ(Run(QStringList{"new", out} + c.Options).Status, 0);
        const QJsonObject info = Info(out, 0);
        EXPECT_EQ(PixelPlaces(info), c.Pixels) << n;
        EXPECT_EQ(ClonePlaces(info), c.Clones) << n;
        const QJsonArray pixels = info["pixels"].toArray();
        // Ids follow the order of the layout, which the clones' parent numbers above rely on.
        for (int i = 0; i < pixels.size(); ++i)
            EXPECT_EQ(pixels[i]["id"].toInt(), i);
    }
}

TEST_F(ToolTest, NewSplitsTheLayoutIntoControllersWhenAsked)
{
    // Reads a file as raw bytes for the comparison at the end. The check inside is not fatal
    // because the lambda returns a value.
    const auto contents = [](const QString& path) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return file.readAll();
    };
    struct Case {
        QStringList Options;
        // Lamps per controller; empty where info tells no controllers, one
        // controller holding them all.
        std::vector<int> Lamps;
    };
    // Each controller is filled before the next one starts: 1200 lamps at 256 each give four full
    // ones, 1024 lamps, and 176 on the fifth. The fourth case fits on one controller and so lists
    // none. Its position in this table matters, as its file is compared by name after the loop.
    const Case cases[] = {
        {{"--pixels", "1200", "--place", "matrix", "--mx", "40", "--split", "256"}, {256, 256, 256, 256, 176}},
        {{"--pixels", "1200", "--place", "matrix", "--mx", "40"}, {}},
        {{"--pixels", "100", "--split", "40"}, {40, 40, 20}},
        {{"--pixels", "256", "--place", "matrix", "--split", "256"}, {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = c.Options.join(' ').toStdString();
        const QString out = Path(QStringLiteral("split%1.lcwbp").arg(++n));
        ASSERT_EQ(Run(QStringList{"new", out} + c.Options).Status, 0) << name;
        const QJsonObject info = Info(out, 0);
        // The lamp count is read from the second option, so each case has to begin with --pixels
        // and its number.
        EXPECT_EQ(info["pixels"].toArray().size(), c.Options[1].toInt()) << name;
        ASSERT_EQ(info.contains("controllers"), !c.Lamps.empty()) << name;
        const QJsonArray controllers = info["controllers"].toArray();
        ASSERT_EQ(controllers.size(), qsizetype(c.Lamps.size())) << name;
        // In wiring order: each controller takes on where the last one ended.
        int next = 0;
        for (int i = 0; i < controllers.size(); ++i) {
            EXPECT_EQ(controllers[i]["name"].toString(), QStringLiteral("Controller %1").arg(i + 1)) << name;
            const QJsonArray lamps = controllers[i]["lamps"].toArray();
            ASSERT_EQ(lamps.size(), c.Lamps[size_t(i)]) << name << ", controller " << i;
            for (const QJsonValue& lamp : lamps)
                EXPECT_EQ(lamp.toInt(), next++) << name;
        }
    }
    // Up to one controller's worth the file is the one made without asking.
    EXPECT_EQ(contents(Path("split4.lcwbp")),
              contents(QStringLiteral(CUEWRIGHT_TEST_DATA "/golden/matrix256.lcwbp")));
}

TEST(NewProject, ScreenGrowsToHoldTheLayout)
{
    // The file keeps no screen size, so this is seen on the project before saving.
    struct Case {
        QStringList Args;
        int Width;
        int Height;
    };
    // A grown side ends 39 beyond the outermost pixel. Sixteen pixels and six clone sets make 7 *
    // 16 = 112 places, the last at 112 * 26 = 2912, hence 2951. A requested size stays where it is
    // large enough, as 3000 by 150 is, and gives way where it is not: 64 * 26 + 39 = 1703 replaces
    // 100.
    const Case cases[] = {
        {{"o", "--clones", "6"}, 2951, 800},
        {{"o", "--clones", "6", "--width", "3000", "--height", "150"}, 3000, 150},
        {{"o", "--place", "column", "--clones", "6", "--clone-place", "below"}, 800, 2951},
        {{"o", "--pixels", "4096", "--place", "matrix", "--mx", "64", "--width", "100", "--height", "100"}, 1703, 1703},
        // Without X the matrix squares up as in the dialog: 142 x 141 of 26.
        {{"o", "--pixels", "20000", "--place", "matrix"}, 3731, 3705},
    };
    for (const Case& c : cases) {
        // A fresh log for each case lets the last check ask for exactly one entry, which also
        // shows that nothing was saved.
        TTestLog log;
        TBasicProjectHost host(log);
        // The "o" in the arguments only fills the required OUT; the project is made in memory and
        // no such file is written.
        const auto project = CreateNewProject(host, ParseNewVerbArguments(c.Args).Values);
        EXPECT_EQ(project->Width(), c.Width) << c.Args.join(' ').toStdString();
        EXPECT_EQ(project->Height(), c.Height) << c.Args.join(' ').toStdString();
        EXPECT_EQ(log.Entries, (std::vector<TTestLog::TEntry>{{0, "Created new project"}}));
    }
}

TEST(NewProject, MatrixSizesAreTheMatrixMade)
{
    struct Case {
        QStringList Args;
        int X;
        int Y;
    };
    // A missing side follows from the other: 100 pixels in 5 rows make 20 columns, and 10 pixels
    // in rows of 4 make 3 rows, the last holding two. With neither side given the matrix is
    // squared up, as 256 pixels to 16 by 16.
    const Case cases[] = {
        {{"o", "--place", "matrix"}, 4, 4},
        {{"o", "--pixels", "256", "--place", "matrix"}, 16, 16},
        {{"o", "--pixels", "256", "--place", "matrix", "--my", "16"}, 16, 16},
        {{"o", "--pixels", "100", "--place", "matrix", "--my", "5"}, 20, 5},
        {{"o", "--pixels", "10", "--place", "matrix", "--mx", "4"}, 4, 3},
        {{"o", "--pixels", "20000", "--place", "matrix", "--mx", "16"}, 16, 1250},
    };
    for (const Case& c : cases) {
        const TNewProjectValues values = ParseNewVerbArguments(c.Args).Values;
        const std::string name = c.Args.join(' ').toStdString();
        // Parsing already settles both sides, before any project exists; the second half of the
        // loop checks that the layout agrees.
        EXPECT_EQ(std::pair(values.MatrixX, values.MatrixY), std::pair(c.X, c.Y)) << name;
        TTestLog log;
        TBasicProjectHost host(log);
        const auto project = CreateNewProject(host, values);
        // Sets count each coordinate once, so their sizes are the columns and rows really used,
        // and a last row that is only partly filled still counts.
        std::set<qint32> columns;
        std::set<qint32> rows;
        for (const TPixel* pixel : project->Template().Pixels()) {
            columns.insert(pixel->X());
            rows.insert(pixel->Y());
        }
        EXPECT_EQ(std::pair(int(columns.size()), int(rows.size())), std::pair(c.X, c.Y)) << name << ": made";
    }
}

TEST_F(ToolTest, NewReportsAFailedSave)
{
    // The folder is never made, so the file cannot be created.
    const QString out = Path("missing/dir/x.lcwbp");
    const TRun run = Run({"new", out});
    EXPECT_EQ(run.Status, 1);
    // The project is complete before the save is tried, so its message stays; the "Save project"
    // message is not logged when the save fails.
    const std::vector<TTestLog::TEntry> logged = {
        {0, "Created new project"},
        {2, QStringLiteral("Unable to create file \"%1\"").arg(out)},
    };
    EXPECT_EQ(FLog.Entries, logged);
}

TEST_F(ToolTest, InfoWritesEveryMemberInOrder)
{
    // Template colours are cleared on opening; brightness and fade stay,
    // and a short frame takes the template's look for its missing entry.
    const QString file = TProjectBuilder()
                             .Description("two")
                             .Pixel(10, 20, 0, 9, 8, 7, 100, -5)
                             .Pixel(40, 20, 1, 1, 2, 3, 255, 0)
                             .Clone(1, 70, 20)
                             .Frame(10)
                             .Entry(0, 255, 0, 0, 255, 0)
                             .Entry(1, 0, 128, 0, 1, 127)
                             .Frame(200)
                             .Entry(0, 1, 2, 3, 4, -128)
                             .WriteTo(FDir, "full.lcwbp");
    const TRun run = Run({"info", file});
    EXPECT_EQ(run.Status, 0);
    // Compared as text, not parsed, because QJsonObject sorts its keys and would hide a change in
    // the order of the members. The colours 9, 8, 7 of the first pixel come out as 0, and the
    // second frame, stored without an entry for pixel 1, shows it black with brightness 255 and
    // fade 0.
    EXPECT_EQ(run.Out,
              R"({"description":"two","width":800,"height":800,)"
              R"("pixels":[{"id":0,"x":10,"y":20,"r":0,"g":0,"b":0,"bright":100,"fade":-5},)"
              R"({"id":1,"x":40,"y":20,"r":0,"g":0,"b":0,"bright":255,"fade":0}],)"
              R"("clones":[{"parent":1,"x":70,"y":20}],)"
              R"("frames":[{"time":10,"pixels":[{"id":0,"r":255,"g":0,"b":0,"bright":255,"fade":0},)"
              R"({"id":1,"r":0,"g":128,"b":0,"bright":1,"fade":127}]},)"
              R"({"time":200,"pixels":[{"id":0,"r":1,"g":2,"b":3,"bright":4,"fade":-128},)"
              R"({"id":1,"r":0,"g":0,"b":0,"bright":255,"fade":0}]}]})"
              "\n");
    EXPECT_EQ(run.Err, "");
}

TEST_F(ToolTest, InfoReportsTheScreenGrownToHoldTheLayout)
{
    // The width comes from the pixel, 900 + 39 = 939, and the height from the clone, 3354 + 39 =
    // 3393, so clones count towards the screen as pixels do.
    const QString file = TProjectBuilder().Pixel(900, 20, 0).Clone(0, 10, 3354).WriteTo(FDir, "tall.lcwbp");
    const TRun run = Run({"info", file});
    EXPECT_EQ(run.Status, 0);
    EXPECT_TRUE(run.Out.starts_with(R"({"description":"","width":939,"height":3393,)")) << run.Out;
}

TEST_F(ToolTest, InfoOnABrokenFileShowsWhatWasReadAndTheError)
{
    // Both lambdas give a new builder at each call, so a case can damage its copy without touching
    // the others.
    const auto head = [] { return TProjectBuilder().Description("cut"); };
    const auto twoPixels = [&] { return head().Pixel(26, 26, 0).Pixel(52, 26, 1); };
    // Three frames announced; two follow, the second cut short.
    const TProjectBuilder frames = [&] {
        TProjectBuilder file = twoPixels();
        for (int i = 0; i < 2; ++i)
            file.Frame(10).Entry(0, 255, 0, 0, 255, -3).Entry(1);
        // The count is raised to 3 and the end cut off, so reading fails inside the second frame,
        // before the missing third one matters.
        return file.FrameCount(3).DropLast(9);
    }();

    struct Case {
        QString Name;
        QByteArray Data; // empty: the file does not exist
        QString Error;   // %1 is the file's path
        QString Description;
        int Pixels;
        int Frames;
    };
    // How much survives depends on where reading stops. A wrong signature leaves nothing, a fault
    // in the template keeps the description but no pixels, not even those read before it, and a
    // fault in a frame keeps the template and the complete frames. The clone of the parent case
    // names pixel 7, while only pixel 0 exists.
    const Case cases[] = {
        {"missing.lcwbp", {}, "Unable to open file \"%1\"", "", 0, 0},
        {"signature.lcwbp", TProjectBuilder().Signature("LCW projekt").Description("d").Bytes(),
         "File \"%1\" is not valid project file", "", 0, 0},
        {"empty.lcwbp", QByteArray(1, '\0'), "Stream read error", "", 0, 0},
        {"template.lcwbp", twoPixels().CutIn(TProjectBuilder::ptTemplate, 4 + 17 + 5).Bytes(), "Stream read error",
         "cut", 0, 0},
        {"parent.lcwbp", head().Pixel(26, 26, 0).Clone(7, 52, 26).Bytes(), "Error loading clone parent 7", "cut", 0, 0},
        {"frame.lcwbp", frames.Bytes(), "Stream read error", "cut", 2, 1},
    };
    for (const Case& c : cases) {
        // Empty data stands for a file that is never written, which is why the case called
        // empty.lcwbp holds a single zero byte.
        const QString file = c.Data.isEmpty() ? Path(c.Name) : WriteTestFile(Path(c.Name), c.Data);
        // QString::arg prints a warning when the text has no place marker, so it is used only on
        // messages that have one.
        const QString error = c.Error.contains("%1") ? c.Error.arg(file) : c.Error;
        FLog.Entries.clear();
        const QJsonObject info = Info(file, 1);
        // Six members are there even after a failure, empty if need be, and the error is the
        // seventh.
        EXPECT_EQ(info.keys().size(), 7) << c.Name.toStdString();
        EXPECT_EQ(info["error"].toString(), error) << c.Name.toStdString();
        // The error is the only entry: the usual message about opening the file does not appear
        // when opening fails.
        EXPECT_EQ(FLog.Entries, (std::vector<TTestLog::TEntry>{{2, error}})) << c.Name.toStdString();
        EXPECT_EQ(info["description"].toString(), c.Description) << c.Name.toStdString();
        EXPECT_EQ(info["pixels"].toArray().size(), c.Pixels) << c.Name.toStdString();
        EXPECT_EQ(info["frames"].toArray().size(), c.Frames) << c.Name.toStdString();
    }

    // The frame read completely is shown as it was stored.
    const QJsonObject cut = Info(Path("frame.lcwbp"), 1);
    const QJsonObject first = cut["frames"][0].toObject();
    EXPECT_EQ(first["time"].toInt(), 10);
    const QJsonObject pixel = first["pixels"][0].toObject();
    EXPECT_EQ(pixel["r"].toInt(), 255);
    EXPECT_EQ(pixel["fade"].toInt(), -3);
}

TEST_F(ToolTest, InfoEscapesTheDescription)
{
    // Quotes, backslashes, control characters and UTF-8 of two, three and four bytes. The literal
    // is split before the "e" because a hexadecimal escape takes in every hex digit that follows,
    // and would read \x9fe as one number.
    const QByteArray description = "a \"quoted\" C:\\dir\\ line\nnext\ttab \x01\x1f Gr\xc3\xbc\xc3\x9f"
                                   "e \xe2\x82\xac \xf0\x9f\x98\x80";
    const QString file = TProjectBuilder().Description(description).WriteTo(FDir, "text.lcwbp");
    const QJsonObject info = Info(file, 0);
    EXPECT_EQ(info["description"].toString(), QString::fromUtf8(description));
}

TEST_F(ToolTest, SpecialFilesEndPromptlyWithAnError)
{
    const QString fifo = Path("fifo");
    // Opening a pipe for reading normally waits for a writer, and none ever comes here, so a tool
    // that simply opened it would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString script = Path("s.sc");
    {
        // The inner block closes the file, which flushes the script to disk before the tool reads
        // it.
        QFile out(script);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("PNT\n\n");
    }
    // Besides the pipe, these are two devices that never run out of data and a folder, none of
    // which may be read as a project or script.
    for (const QString& file : {fifo, QStringLiteral("/dev/zero"), QStringLiteral("/dev/urandom"), FDir.path()}) {
        // Covers the reading verbs, with run appearing twice because it can be given the special
        // file as its script or as its project.
        const QList<QStringList> runs = {
            {"info", file}, {"export", file}, {"verify", file}, {"render", file, "-o", Path("out.png")},
            {"run", file, "--pixels", "2"}, {"run", script, "--project", file},
        };
        for (const QStringList& args : runs) {
            FLog.Entries.clear();
            const TRun run = Run(args);
            EXPECT_EQ(run.Status, 1) << args.join(' ').toStdString();
            ASSERT_FALSE(FLog.Entries.empty()) << args.join(' ').toStdString();
            EXPECT_EQ(FLog.Entries.back().first, 2) << args.join(' ').toStdString();
        }
        // The loop above checks only the kind of the last entry; the exact wording is compared
        // once for each file, through info.
        FLog.Entries.clear();
        Run({"info", file});
        EXPECT_EQ(FLog.Entries.back().second, "Unable to open file \"" + file + "\": not a regular file");
    }
}

TEST_F(ToolTest, RunningOutOfMemoryIsAnErrorAndExitOneNeverAnAbort)
{
    // Within every bound, and some 100 MB in memory: a million frames of one
    // entry, 22 MB on disk.
    constexpr qint32 frames = 1'000'000;
    TBytes bytes;
    bytes.I32(11).Raw("LCW project").I32(0).I32(1).I32(13).I32(13).I32(0).Raw(QByteArray(5, '\0'));
    bytes.I32(0).I32(frames);
    // One frame takes 1 + 4 * 4 + 5 = 22 bytes, and a million of them make the 22 MB. The repeat
    // count has to equal the frame count written just before.
    bytes.Raw(TBytes().U8(1).I32(1).I32(0).I32(0).I32(0).U8(1).U8(2).U8(3).U8(4).U8(5).Data().repeated(frames));
    const QString file = WriteTestFile(Path("many.lcwbp"), bytes.Data());

    // A limit set in the test program would bind the tests as well, and an abort would end them,
    // so the tool runs as a separate process.
    QProcess tool;
    // This runs in the child between fork and exec, where little more than plain system calls is
    // allowed; the limit lives on the stack and nothing is allocated. The setting outlasts exec
    // and so applies to the tool.
    tool.setChildProcessModifier([] {
        struct rlimit limit {};
        // 60 MB is more than the file's size on disk but less than the 100 MB or so that its
        // frames need in memory, so the shortage comes while the project is being held.
        limit.rlim_cur = limit.rlim_max = 60 * 1024 * 1024;
        setrlimit(RLIMIT_DATA, &limit);
    });
    for (const char* verb : {"info", "verify", "export"}) {
        tool.start(QStringLiteral(CUEWRIGHT_TOOL), {QLatin1String(verb), file});
        // The time is in milliseconds. The call also returns false if the program could not be
        // started.
        ASSERT_TRUE(tool.waitForFinished(60000)) << verb;
        const QString err = QString::fromUtf8(tool.readAllStandardError());
        // An abort counts as a crash exit. This is checked first because the exit code means
        // something only after a normal exit.
        EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit) << verb << ": " << err.toStdString();
        EXPECT_EQ(tool.exitCode(), 1) << verb;
        // The 2 in front is the kind of the entry, and the message has to name the verb that ran
        // out of memory.
        EXPECT_TRUE(err.contains(QStringLiteral(" 2 Out of memory: cuewright-tool %1 needs more memory than the "
                                                "system grants")
                                     .arg(QLatin1String(verb))))
            << verb << ": " << err.toStdString();
    }
}
