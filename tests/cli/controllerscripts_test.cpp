/*
 * Runs the tool's export, verify and lint on a saved project whose lamps are shared out among
 * several controllers. SetUp builds the project in memory and saves it; the tests then pass its
 * path to the tool and judge the exit status, the output and the files left in the temporary
 * folder. FProject stays open beside the saved copy, so exported scripts can be checked against
 * it. Changes made to it after SetUp would not reach the tool unless it were saved again.
 */
#include "project/project.h"
#include "script/core/scriptfile.h"
#include "scriptgen/controllerscripts.h"
#include "scriptgen/exportcheck.h"
#include "support/testhost.h"
#include "support/toolrun.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A facade of 40 x 30 lamps on five controllers of at most 256, saved, so
// the tool opens it as a user's file.
class ControllerScriptsToolTest : public ::testing::Test {
protected:
    // There are 40 * 30 = 1200 lamps; four full controllers take 4 * 256 = 1024, which leaves 176
    // for the fifth. The tests rely on these numbers. A failed ASSERT here keeps the test body
    // from running.
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        FHost.Values.Duration = 1;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                FProject.AddPixel(26 * (x + 1), 26 * (y + 1));
        for (int f = 0; f < 3; ++f) {
            // Red wraps at 256 (lamp 37 in round 0 gets 259 - 256 = 3) and shifts by one each
            // round, while green cycles through 0, 100 and 200, so neighbouring lamps differ.
            for (int i = 0; i < FProject.PixelCount(); ++i)
                FProject.Template().Pixels()[i]->SetColor(RGBToColor(quint8(i * 7 + f), quint8(i % 3 * 100), 40));
            FProject.AddFrame()->SetTime(2);
        }
        ASSERT_TRUE(FProject.Controllers().SetPlan(TControllers::SplitByCount(FProject.Template(), 256)));
        // Index 1 is the second controller, since SetName counts from 0. The dots and slashes
        // would lead out of the folder if they were used as a path.
        FProject.Controllers().SetName(1, QStringLiteral("../Left/Wing"));
        ASSERT_EQ(FProject.Save(Path("facade.lcwbp")), QString());
    }
    QString Path(const QString& name) const { return FDir.filePath(name); }
    TRun Run(const QStringList& args) { return RunToolCaptured(args, FLog); }
    // Uses EXPECT because gtest's ASSERT macros need a function that returns void.
    static QStringList LinesOf(const QString& path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return ScriptFile::Parse(file.readAll()).Lines;
    }

    QTemporaryDir FDir;
    TTestLog FLog;
    TTestHost FHost;
    // Must stay below FHost: members are built in the order they are declared, and the project is
    // given the host.
    TProject FProject{FHost};
};

} // namespace

TEST_F(ControllerScriptsToolTest, ExportAllWritesEachControllersScriptIntoTheFolderOnly)
{
    const TRun run = Run({"export", Path("facade.lcwbp"), "--all", "-o", Path("show")});
    ASSERT_EQ(run.Status, 0) << run.Err;
    // Sorted by name, not by controller: each dot and slash of "../Left/Wing" has become an
    // underscore, and "_" sorts after "C".
    const QStringList expected = {"Controller 1.sc", "Controller 3.sc", "Controller 4.sc", "Controller 5.sc",
                                  "___Left_Wing.sc"};
    EXPECT_EQ(QDir(Path("show")).entryList(QDir::Files, QDir::Name), expected);
    // Nothing beside the project and the folder.
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{"facade.lcwbp", "show"}));

    // In controller order, unlike the sorted list above, so that files[c] belongs to controller c.
    const QStringList files = ControllerScripts::FileNames(
        {"Controller 1", "../Left/Wing", "Controller 3", "Controller 4", "Controller 5"});
    for (int c = 0; c < 5; ++c) {
        SCOPED_TRACE(files[c].toStdString());
        // The file holds what --controller prints, and that shows the
        // controller's lamps exactly.
        QStringList lines = LinesOf(Path("show/" + files[c]));
        // The command line counts controllers from 1, CheckExport from 0.
        const TRun one = Run({"export", Path("facade.lcwbp"), "--controller", QString::number(c + 1)});
        ASSERT_EQ(one.Status, 0) << one.Err;
        EXPECT_EQ(lines, ScriptFile::Parse(QByteArray::fromStdString(one.Out)).Lines);
        // The editor's empty last line is the import's, not the script's.
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.takeLast(), QString());
        const TExportCheck check = CheckExport(FProject, c, lines, TExportedFrames{0, 2});
        EXPECT_TRUE(check.Passed()) << check.Summary().toStdString();
    }
}

TEST_F(ControllerScriptsToolTest, VerifyAllChecksEveryControllersScript)
{
    const TRun run = Run({"verify", Path("facade.lcwbp"), "--all", "--optimize"});
    EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
    const QJsonObject summary = QJsonDocument::fromJson(QByteArray::fromStdString(run.Out)).object();
    EXPECT_EQ(summary.value("controllers").toInt(), 5);
    EXPECT_EQ(summary.value("frames").toInt(), 3);
    // The fallback of -1 makes a missing "differing" fail; toInt's usual 0 would pass for the
    // expected value.
    EXPECT_EQ(summary.value("differing").toInt(-1), 0);
}

TEST_F(ControllerScriptsToolTest, MistakesOnTheCommandLineAreUsageErrors)
{
    const QStringList cases[] = {
        {"export", Path("facade.lcwbp"), "--all"},
        {"export", Path("facade.lcwbp"), "--all", "-o", "-"},
        {"export", Path("facade.lcwbp"), "--all", "--controller", "2", "-o", Path("show")},
        {"export", Path("facade.lcwbp"), "--controller", "6"},
        {"export", Path("facade.lcwbp"), "--controller", "0"},
        {"lint", Path("facade.lcwbp"), "--controller", "1"},
        {"lint", Path("x.sc"), "--project", Path("facade.lcwbp"), "--controller", "6"},
    };
    // The script has to exist, so that the last case fails for its controller number and not for a
    // missing file.
    QFile script(Path("x.sc"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("PM=00\r\n");
    script.close();
    for (const QStringList& args : cases) {
        const TRun run = Run(args);
        EXPECT_EQ(run.Status, 2) << args.join(' ').toStdString() << "\n" << run.Err;
    }
    EXPECT_FALSE(QFileInfo::exists(Path("show")));
}

TEST_F(ControllerScriptsToolTest, LintChecksPixelNumbersAgainstTheChosenController)
{
    // The last controller has 176 lamps: B0 is one past its last.
    QFile script(Path("x.sc"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("PC=FF0000\r\nPM=AFB0\r\n\r\n");
    script.close();
    struct TCase {
        QStringList controller;
        int status;
    };
    // Controller 1 has 256 lamps, numbered 00 to FF, so B0 is within it. Controller 5 ends at AF,
    // which is 175.
    const TCase cases[] = {{{}, 0}, {{"--controller", "1"}, 0}, {{"--controller", "5"}, 1}};
    for (const TCase& c : cases) {
        const TRun run = Run(QStringList{"lint", Path("x.sc"), "--project", Path("facade.lcwbp")} + c.controller);
        EXPECT_EQ(run.Status, c.status) << c.controller.join(' ').toStdString() << "\n" << run.Out << run.Err;
        // The raw string keeps its backslashes, because the quotes round the name are escaped in
        // the output.
        if (c.status == 1) {
            // Named by its controller, not by the project's 1,200 pixels.
            EXPECT_NE(run.Out.find(R"(is beyond the 176 pixels of controller \"Controller 5\")"), std::string::npos)
                << run.Out;
        }
    }
}
