// The tool's word for controllers, and what info tells of them.

#include "project/project.h"
#include "support/projectbuilder.h"
#include "support/testhost.h"
#include "support/toolrun.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Helpers shared by the tests below: Grid writes a project, Run passes a command line to the tool,
// and Lamps reads a file back through info. Input and output files live in FDir, which is removed
// with the fixture.
class ControllersVerbTest : public ::testing::Test {
protected:
    QString Path(const char* name) const { return FDir.filePath(QString::fromLatin1(name)); }
    TRun Run(const QStringList& args)
    {
        // Clearing first leaves only this run's messages in the log, which the tests that count
        // entries or take the last one depend on. It also means that what an earlier run logged
        // must be checked before the next call.
        FLog.Entries.clear();
        return RunToolCaptured(args, FLog);
    }
    // A grid of lamps wired in rows.
    QString Grid(int columns, int rows)
    {
        // Lamp i stands in column i % columns and row i / columns, 26 apart. In a grid of 4 by 2,
        // lamp 5 is in column 1 of row 1, at (52, 52).
        TProjectBuilder builder;
        for (int i = 0; i < columns * rows; ++i)
            builder.Pixel(26 + 26 * (i % columns), 26 + 26 * (i / columns), i);
        // The file name is the same on each call, so a test has one grid at a time.
        return builder.WriteTo(FDir, QStringLiteral("grid.lcwbp"));
    }
    // info's controllers as lists of lamps, and their names.
    std::vector<std::vector<int>> Lamps(const QString& file, QStringList* names = nullptr)
    {
        const TRun run = Run({"info", file});
        EXPECT_EQ(run.Status, 0);
        const QJsonObject info = QJsonDocument::fromJson(QByteArray::fromStdString(run.Out)).object();
        std::vector<std::vector<int>> result;
        // A missing "controllers" key reads as an empty array, so a project for which info lists
        // no controllers gives an empty result rather than a failure.
        for (const QJsonValue& controller : info["controllers"].toArray()) {
            if (names)
                *names << controller["name"].toString();
            // The outer vector keeps the order of the controllers and the inner one the order of
            // the lamps, so comparing results also checks the order in which lamps are wired.
            std::vector<int> lamps;
            for (const QJsonValue& lamp : controller["lamps"].toArray())
                lamps.push_back(lamp.toInt());
            result.push_back(lamps);
        }
        return result;
    }

    QTemporaryDir FDir;
    TTestLog FLog;
};

TEST_F(ControllersVerbTest, InfoOfAOneControllerProjectIsWhatItWas)
{
    const QString file = TProjectBuilder()
                             .Description("d")
                             .Pixel(26, 26, 0)
                             .Pixel(52, 26, 1)
                             .Clone(1, 26, 52)
                             .Frame(3)
                             .Entry(0, 1, 2, 3, 4, -1)
                             .Entry(1)
                             .WriteTo(FDir, QStringLiteral("one.lcwbp"));
    const TRun run = Run({"info", file});
    EXPECT_EQ(run.Status, 0);
    // Compared as text and not as JSON, so the order of the keys, the spacing and the closing
    // newline count too. There is no "controllers" or "venue" key. The entry for lamp 1 was added
    // without values and comes out as zeros.
    EXPECT_EQ(run.Out,
              "{\"description\":\"d\",\"width\":800,\"height\":800,\"pixels\":["
              "{\"id\":0,\"x\":26,\"y\":26,\"r\":0,\"g\":0,\"b\":0,\"bright\":0,\"fade\":0},"
              "{\"id\":1,\"x\":52,\"y\":26,\"r\":0,\"g\":0,\"b\":0,\"bright\":0,\"fade\":0}],"
              "\"clones\":[{\"parent\":1,\"x\":26,\"y\":52}],"
              "\"frames\":[{\"time\":3,\"pixels\":["
              "{\"id\":0,\"r\":1,\"g\":2,\"b\":3,\"bright\":4,\"fade\":-1},"
              "{\"id\":1,\"r\":0,\"g\":0,\"b\":0,\"bright\":0,\"fade\":0}]}]}\n");
}

// Files and output of the version before controllers, kept in tests/data:
// a one-controller project reads, saves and prints exactly as it did.
TEST_F(ControllersVerbTest, OneControllerProjectsAreWhatTheLastVersionWrote)
{
    const QString golden = QStringLiteral(CUEWRIGHT_TEST_DATA "/golden/");
    // An unreadable file fails the test here, so two files that both read as empty cannot pass as
    // equal.
    const auto contents = [](const QString& path) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return file.readAll();
    };
    // Made anew the way they were made then.
    ASSERT_EQ(Run({"new", Path("matrix.lcwbp"), "--pixels", "40", "--place", "matrix", "--mx", "8", "--my", "5",
                   "--clones", "1"})
                  .Status,
              0);
    EXPECT_EQ(contents(Path("matrix.lcwbp")), contents(golden + "matrix.lcwbp"));
    // Starts from the kept matrix and not from the one just made, so a difference in what new
    // writes does not spill over into this step.
    ASSERT_EQ(Run({"effect", golden + "matrix.lcwbp", "chase", "-o", Path("chase.lcwbp"), "--frames", "6", "--colour",
                   "FF8000"})
                  .Status,
              0);
    EXPECT_EQ(contents(Path("chase.lcwbp")), contents(golden + "chase.lcwbp"));
    // Opened and saved unchanged, and told as it was told.
    ASSERT_EQ(Run({"controllers", golden + "chase.lcwbp", "--split", "256", "-o", Path("resaved.lcwbp")}).Status, 0);
    // The 8 by 5 matrix has 40 lamps, well under 256, so the split gives a single controller and
    // the saved bytes must not change.
    EXPECT_EQ(contents(Path("resaved.lcwbp")), contents(golden + "chase.lcwbp"));
    const TRun info = Run({"info", golden + "chase.lcwbp"});
    EXPECT_EQ(QByteArray::fromStdString(info.Out), contents(golden + "chase.info.json"));
}

TEST_F(ControllersVerbTest, SplitsAsTheWindowDoes)
{
    // Lists count lamps in a row beginning with from: run(256, 44) is 256 to 299.
    const auto run = [](int from, int count) {
        std::vector<int> lamps(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            lamps[size_t(i)] = from + i;
        return lamps;
    };
    struct Case {
        const char* name;
        int columns, rows;
        QStringList options;
        std::vector<std::vector<int>> lamps;
    };
    // 20 * 15 = 300 lamps split into 256 and 44 when no option is given. Five lamps at most two
    // each make 2, 2 and 1. Two column groups of a 4 by 2 grid take lamps from both rows, hence 0,
    // 1, 4, 5. With --rows 3, each of the three rows becomes a controller.
    const Case cases[] = {
        {"256 unless told", 20, 15, {}, {run(0, 256), run(256, 44)}},
        {"at most N", 5, 1, {"--split", "2"}, {{0, 1}, {2, 3}, {4}}},
        {"columns", 4, 2, {"--columns", "2"}, {{0, 1, 4, 5}, {2, 3, 6, 7}}},
        {"rows", 2, 3, {"--rows", "3"}, {{0, 1}, {2, 3}, {4, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = Grid(c.columns, c.rows);
        const TRun split = Run(QStringList{"controllers", file} + c.options + QStringList{"-o", Path("out.lcwbp")});
        EXPECT_EQ(split.Status, 0) << split.Err;
        // The log has to be checked before Lamps is called, because Lamps runs info and Run
        // empties the log. The ASSERT guards back(), which must not be called on an empty list.
        ASSERT_FALSE(FLog.Entries.empty());
        EXPECT_EQ(FLog.Entries.back().second,
                  QStringLiteral("Split %1 lamps into %2 controllers").arg(c.columns * c.rows).arg(c.lamps.size()));
        QStringList names;
        // Fills names as well, so it has to come before the two checks on them.
        EXPECT_EQ(Lamps(Path("out.lcwbp"), &names), c.lamps);
        EXPECT_EQ(names.first(), QStringLiteral("Controller 1"));
        EXPECT_EQ(names.last(), QStringLiteral("Controller %1").arg(c.lamps.size()));
    }
    // Split into one, the file is the one it was.
    const QString file = Grid(3, 1);
    EXPECT_EQ(Run({"controllers", file, "--split", "256", "-o", Path("same.lcwbp")}).Status, 0);
    // With a single controller info lists none at all, so the result is empty instead of holding
    // one list of three lamps.
    EXPECT_TRUE(Lamps(Path("same.lcwbp")).empty());
}

TEST_F(ControllersVerbTest, UsageErrorsWriteNothing)
{
    const QString file = Grid(2, 2);
    const QString out = Path("never.lcwbp");
    struct Case {
        QStringList args;
        std::string err;
    };
    // Besides a missing -o, the table covers two ways of splitting given at once and a number just
    // past each end: 257 above the limit of 256, and 0 below the least of 1.
    const Case cases[] = {
        {{"controllers", file}, "cuewright-tool controllers: missing option -o OUT\n"},
        {{"controllers", file, "--split", "2", "--rows", "2", "-o", out},
         "cuewright-tool controllers: give only one of --split, --columns and --rows\n"},
        {{"controllers", file, "--split", "257", "-o", out},
         "cuewright-tool controllers: option --split: 257 is out of range 1..256\n"},
        {{"controllers", file, "--columns", "0", "-o", out},
         "cuewright-tool controllers: option --columns: 0 is out of range 1..65536\n"},
    };
    for (const Case& c : cases) {
        const TRun run = Run(c.args);
        // Status 2 stands for a mistake on the command line; a run that fails on its files ends
        // with 1, as checked below.
        EXPECT_EQ(run.Status, 2);
        EXPECT_EQ(run.Err, c.err);
    }
    EXPECT_FALSE(QFile::exists(out));
    // A file that cannot be read is an error of the run.
    EXPECT_EQ(Run({"controllers", Path("missing.lcwbp"), "-o", out}).Status, 1);
    EXPECT_FALSE(QFile::exists(out));
}

} // namespace

namespace {

// Adds nothing of its own; it borrows the helpers and gives the venue test a suite name of its
// own.
class InfoVenueTest : public ControllersVerbTest {};

} // namespace

TEST_F(InfoVenueTest, InfoNamesTheVenuePictureOnlyWhenThereIsOne)
{
    QImage picture(8, 4, QImage::Format_RGB32);
    // A new QImage holds undefined pixels until it is filled.
    picture.fill(Qt::white);
    ASSERT_TRUE(picture.save(Path("hall.png")));
    const QString file = TProjectBuilder().Pixel(26, 26, 0).WriteTo(FDir, QStringLiteral("v.lcwbp"));
    {
        // The inner block ends the project and its host before the tool opens the file they saved.
        TTestHost host;
        TOpenResult opened = TProject::Open(host, file);
        ASSERT_TRUE(opened.Ok());
        ASSERT_TRUE(opened.Project->Venue().Load(Path("hall.png")));
        opened.Project->Venue().SetOpacity(65);
        ASSERT_EQ(opened.Project->Save(file), QString());
    }
    // The order matters: the picture is deleted at the end of the first pass, so the second finds
    // it gone. The project file stays as it is, and info must go on telling the path and opacity
    // it holds.
    for (const bool present : {true, false}) {
        SCOPED_TRACE(present ? "picture present" : "picture gone");
        const TRun run = Run({"info", file});
        EXPECT_EQ(run.Status, 0);
        const QJsonObject info = QJsonDocument::fromJson(QByteArray::fromStdString(run.Out)).object();
        // The path as the program finds it, whether or not the picture is there.
        EXPECT_EQ(info["venue"].toObject()["path"].toString(), QDir::cleanPath(Path("hall.png")));
        EXPECT_EQ(info["venue"].toObject()["opacity"].toInt(), 65);
        EXPECT_FALSE(info.contains(QStringLiteral("controllers")));
        // Counts entries whose first part is 1. Run has cleared the log, so the second pass sees
        // just its own warning, the one for the missing picture.
        int warnings = 0;
        for (const auto& entry : FLog.Entries)
            warnings += entry.first == 1;
        EXPECT_EQ(warnings, present ? 0 : 1);
        QFile::remove(Path("hall.png"));
    }
    // A project that was never given a picture has no "venue" key at all, not an empty one.
    EXPECT_FALSE(QJsonDocument::fromJson(QByteArray::fromStdString(Run({"info", Grid(2, 1)}).Out))
                     .object()
                     .contains(QStringLiteral("venue")));
}
