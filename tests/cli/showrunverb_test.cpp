/*
 * Checks that a single run of the tool plays the scripts of several controllers side by side and
 * prints what their lamps show. The fixture saves a project whose lamps are shared out among three
 * controllers; a test writes scripts into the scripts folder and then calls Show, which runs the
 * tool and hands back its exit status and its output as JSON objects. Error text and log entries
 * stay in the fixture for the tests that expect a failure. Scripts have to be written before Show,
 * as the tool reads them during that call.
 */
#include "cli/tool.h"
#include "project/project.h"
#include "support/projectbuilder.h"
#include "support/testhost.h"
#include "support/toolrun.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The numbers stand in the order in which the run prints a lamp, so an expected array compares
// directly with the output.
QJsonArray Lamp(int r, int g, int b, int bright, int fade)
{
    return {r, g, b, bright, fade};
}

// A project of seven lamps on three controllers, their lamps interleaved in
// the template, and a folder with one script per controller.
class ShowRunVerbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        TProjectBuilder builder;
        for (int i = 0; i < 7; ++i)
            builder.Pixel(26 + 52 * i, 26, i);
        WriteTestFile(Path("plain.lcwbp"), builder.Bytes());
        TTestHost host;
        TOpenResult opened = TProject::Open(host, Path("plain.lcwbp"));
        ASSERT_TRUE(opened.Ok());
        TControllerPlan plan;
        // A slash cannot stand in a file name, so the script of the second controller is the file
        // Side_Left.sc.
        plan.Controllers = {TController("Front"), TController("Side/Left"), TController("Top")};
        // Entry i is the controller of lamp i: Front gets lamps 0 and 3, Side/Left 1 and 4, Top 2,
        // 5 and 6.
        plan.Assignment = {0, 1, 2, 0, 1, 2, 2};
        ASSERT_TRUE(opened.Project->Controllers().SetPlan(plan));
        // Save answers with an error text, so an empty string means that the file was written.
        ASSERT_EQ(opened.Project->Save(Path("show.lcwbp")), QString());
        ASSERT_TRUE(QDir(FDir.path()).mkdir("scripts"));
    }

    QString Path(const QString& name) const { return FDir.filePath(name); }

    void WriteScript(const QString& name, const QByteArray& text) const
    {
        WriteTestFile(Path("scripts/" + name), text);
    }

    // Status, and every line of standard output as a JSON object.
    std::pair<int, std::vector<QJsonObject>> Show(QStringList extra = {})
    {
        const TRun run = RunToolCaptured(
            QStringList{"run", "--project", Path("show.lcwbp"), "--show", Path("scripts"), "--seed", "3"} + extra,
            FLog);
        FErr = run.Err;
        std::vector<QJsonObject> lines;
        for (const QByteArray& line : QByteArray::fromStdString(run.Out).split('\n')) {
            if (line.isEmpty())
                continue;
            const QJsonDocument doc = QJsonDocument::fromJson(line);
            // A fatal ASSERT needs a function returning void, so this one can only note the
            // failure; a line that is no object goes on as an empty one.
            EXPECT_TRUE(doc.isObject()) << line.toStdString();
            lines.push_back(doc.object());
        }
        return {run.Status, lines};
    }

    QTemporaryDir FDir;
    TTestLog FLog;
    std::string FErr;
};

TEST_F(ShowRunVerbTest, EveryControllerRunsItsScriptAndTheShortOneKeepsItsLastPicture)
{
    // Scripts end with an empty line, as the script panel writes them: the
    // last line never runs. Front ends after four ticks, Side after eight,
    // Top at "END" after five.
    WriteScript("Front.sc", "GC=FF0000 GB=FF WT=00\n\n");
    WriteScript("Side_Left.sc", "GC=00FF00 GB=40 WT=01\nGC=000010 GB=20 GF=01 WT=01\n\n");
    WriteScript("Top.sc", "GC=0000FF GB=80 WT=01\nEND\nGC=FFFFFF\n");
    const auto [status, lines] = Show();
    ASSERT_EQ(status, 0) << FErr;
    ASSERT_GE(lines.size(), 3u);

    const QJsonArray front = {Lamp(255, 0, 0, 255, 0), Lamp(255, 0, 0, 255, 0)};
    const QJsonArray top = {Lamp(0, 0, 255, 128, 0), Lamp(0, 0, 255, 128, 0), Lamp(0, 0, 255, 128, 0)};
    // Starting at 0 asks for a first tick of at least 1. Ticks have to rise from line to line but
    // may leave gaps.
    qint64 previous = 0;
    for (const QJsonObject& line : lines) {
        const QJsonArray controllers = line["controllers"].toArray();
        ASSERT_EQ(controllers.size(), 3) << QJsonDocument(line).toJson().toStdString();
        EXPECT_EQ(controllers[0].toArray().size(), 2);
        EXPECT_EQ(controllers[1].toArray().size(), 2);
        EXPECT_EQ(controllers[2].toArray().size(), 3);
        // The screen's pixels in template order are the controllers' lamps
        // at their places.
        const QJsonArray pixels = line["pixels"].toArray();
        ASSERT_EQ(pixels.size(), 7);
        const int controllerOf[] = {0, 1, 2, 0, 1, 2, 2};
        // Counts the lamps already met on each controller. Pixel 3 is the second one of controller
        // 0, so it is compared with controllers[0][1]; pixel 6 is the third of controller 2.
        int place[3] = {0, 0, 0};
        for (int i = 0; i < 7; ++i) {
            const int c = controllerOf[i];
            EXPECT_EQ(pixels[i], controllers[c].toArray()[place[c]++]) << "pixel " << i;
        }
        if (line.contains("show")) {
            EXPECT_GT(line["show"].toInteger(), previous);
            previous = line["show"].toInteger();
            // Once Front's script has shown its picture, Front keeps it.
            if (previous >= 3) {
                EXPECT_EQ(controllers[0].toArray(), front) << "tick " << previous;
            }
        }
    }

    const QJsonObject& end = lines.back();
    EXPECT_EQ(end["end"].toString(), "END");
    // The show lasts as long as its longest script, Side's eight ticks, while each controller
    // keeps its own reason for ending.
    EXPECT_EQ(end["steps"].toInteger(), 8);
    EXPECT_EQ(end["ends"].toArray(), (QJsonArray{"script", "script", "END"}));
    const QJsonArray controllers = end["controllers"].toArray();
    EXPECT_EQ(controllers[0].toArray(), front);
    // GB=20 is hexadecimal for 32; one fade step of 1 has been taken off it, which leaves 31.
    EXPECT_EQ(controllers[1].toArray(), (QJsonArray{Lamp(0, 0, 16, 31, 1), Lamp(0, 0, 16, 31, 1)}));
    EXPECT_EQ(controllers[2].toArray(), top);
    // The last picture, the longest script's last wait step, is the end's.
    EXPECT_EQ(lines[lines.size() - 2]["controllers"], end["controllers"]);
    // Ticks count from 0 here, so the eighth and last step is tick 7.
    EXPECT_EQ(lines[lines.size() - 2]["show"].toInteger(), 7);
}

TEST_F(ShowRunVerbTest, StopsAtMaxStepsWithTheMachinesStillRunning)
{
    WriteScript("Front.sc", "GC=FF0000 GB=FF WT=00\n\n");
    // RST keeps this script from reaching its end, so the step limit is what stops the show.
    WriteScript("Side_Left.sc", "GC=00FF00 GB=40 WT=01\nRST\n\n");
    WriteScript("Top.sc", "GC=0000FF GB=80 WT=01\n\n");
    const auto [status, lines] = Show({"--max-steps", "20"});
    ASSERT_EQ(status, 0) << FErr;
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back()["end"].toString(), "max-steps");
    EXPECT_EQ(lines.back()["steps"].toInteger(), 20);
    // The limit is the reason only for the controller still running; the other two keep the end
    // they had reached before. Hitting the limit is no failure, hence status 0 above.
    EXPECT_EQ(lines.back()["ends"].toArray(), (QJsonArray{"script", "max-steps", "script"}));
}

TEST_F(ShowRunVerbTest, MissingScriptAndUsageErrors)
{
    WriteScript("Front.sc", "GC=FF0000 WT=00\n");
    WriteScript("Top.sc", "GC=0000FF WT=00\n");
    const auto [status, lines] = Show();
    EXPECT_EQ(status, 1);
    // Two of the three scripts exist, yet nothing may be printed: one missing script fails the
    // whole show before its first picture.
    EXPECT_TRUE(lines.empty());
    ASSERT_FALSE(FLog.Entries.empty());
    EXPECT_EQ(FLog.Entries.back().first, lkError);
    EXPECT_TRUE(FLog.Entries.back().second.contains("Side_Left.sc")) << FLog.Entries.back().second.toStdString();

    struct Case {
        QStringList Args;
        std::string Err;
    };
    // Usage errors give status 2, not the 1 of a failed run. The files named here need not exist,
    // and --gif counts as unknown once --show is given.
    const Case cases[] = {
        {{"--show", "dir"}, "cuewright-tool run: option --show needs --project FILE\n"},
        {{"--project", "p.lcwbp", "--show"}, "cuewright-tool run: option --show needs a value\n"},
        {{"--project", "p.lcwbp", "--show", "dir", "--gif", "a.gif"}, "cuewright-tool run: unknown option \"--gif\"\n"},
    };
    for (const Case& c : cases) {
        const TRun run = RunToolCaptured(QStringList{"run"} + c.Args, FLog);
        EXPECT_EQ(run.Status, 2) << c.Err;
        EXPECT_EQ(run.Err, c.Err);
        EXPECT_TRUE(run.Out.empty()) << c.Err;
    }
}

} // namespace
