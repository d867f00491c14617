// The tool's word for outputs: it sets what the "Outputs" dialog sets,
// refuses what the dialog refuses, and info tells only outputs that are set.

#include "support/projectbuilder.h"
#include "support/testhost.h"
#include "support/toolrun.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test starts with two controllers that have no outputs. FFile is not written again after
// SetUp, so it can serve as the reference for a project without outputs.
class OutputsVerbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TProjectBuilder builder;
        // Twenty pixels to a row, 26 apart: pixel 25 lands in column 5 of row 1, at 156,52. 300
        // pixels fill 15 rows.
        for (int i = 0; i < 300; ++i)
            builder.Pixel(26 + 26 * (i % 20), 26 + 26 * (i / 20), i);
        FFile = builder.WriteTo(FDir, QStringLiteral("grid.lcwbp"));
        // 256 and 44 lamps.
        ASSERT_EQ(Run({"controllers", FFile, "-o", FFile}).Status, 0);
    }
    QString Path(const char* name) const { return FDir.filePath(QString::fromLatin1(name)); }
    // Empties the log first, so that the last entry belongs to this run.
    TRun Run(const QStringList& args)
    {
        FLog.Entries.clear();
        return RunToolCaptured(args, FLog);
    }
    // Goes through Run and so empties the log: look at the entries of an earlier run before
    // calling this. Output that is not JSON gives an empty array, which the size check of the
    // caller then reports.
    QJsonArray Controllers(const QString& file)
    {
        const TRun run = Run({"info", file});
        EXPECT_EQ(run.Status, 0);
        return QJsonDocument::fromJson(QByteArray::fromStdString(run.Out)).object()["controllers"].toArray();
    }
    // A file that cannot be opened gives the same empty array as an empty file.
    static QByteArray Contents(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir FDir;
    TTestLog FLog;
    QString FFile;
};

TEST_F(OutputsVerbTest, SetsOneControllersOutputAndInfoTellsIt)
{
    const QString out = Path("out.lcwbp");
    const TRun run = Run({"outputs", FFile, "--controller", "1", "--sacn", "10.0.0.21", "--universe", "3", "--order",
                          "grb", "--limit", "80", "--priority", "150", "-o", out});
    ASSERT_EQ(run.Status, 0) << run.Err;
    ASSERT_FALSE(FLog.Entries.empty());
    // A universe has 512 slots, room for 170 lamps of three slots each (510). 256 lamps therefore
    // need a second universe, and starting at 3 they take 3 and 4.
    EXPECT_EQ(FLog.Entries.back().second, QStringLiteral("Controller 1: sACN to 10.0.0.21, universes 3-4, 256 lamps"));
    QJsonArray controllers = Controllers(out);
    ASSERT_EQ(controllers.size(), 2);
    const QJsonObject output = controllers[0].toObject()["output"].toObject();
    EXPECT_EQ(output["protocol"].toString(), QStringLiteral("sacn"));
    EXPECT_EQ(output["destination"].toString(), QStringLiteral("10.0.0.21"));
    EXPECT_EQ(output["universe"].toInt(), 3);
    EXPECT_EQ(output["universes"].toInt(), 2);
    // The order was given in small letters and is told in capitals.
    EXPECT_EQ(output["order"].toString(), QStringLiteral("GRB"));
    EXPECT_EQ(output["limit"].toInt(), 80);
    EXPECT_EQ(output["priority"].toInt(), 150);
    EXPECT_FALSE(controllers[1].toObject().contains(QStringLiteral("output")));

    // One field alone keeps the others; another protocol keeps the fields.
    ASSERT_EQ(Run({"outputs", out, "--controller", "1", "--channel", "4", "-o", out}).Status, 0);
    ASSERT_EQ(Run({"outputs", out, "--controller", "2", "--artnet", "127.0.0.1:6455", "--universe", "16",
                   "-o", out})
                  .Status,
              0);
    // Art-Net splits the universe number into net, subnet and universe: 16 is 0 * 256 + 1 * 16 +
    // 0, hence 0:1:0. 44 lamps take 132 slots and fit in one universe.
    EXPECT_EQ(FLog.Entries.back().second,
              QStringLiteral("Controller 2: Art-Net to 127.0.0.1:6455, universe 16 (0:1:0), 44 lamps"));
    controllers = Controllers(out);
    EXPECT_EQ(controllers[0].toObject()["output"].toObject()["channel"].toInt(), 4);
    // The limit comes from the first run and has survived two later edits of the same file, one of
    // them to the other controller.
    EXPECT_EQ(controllers[0].toObject()["output"].toObject()["limit"].toInt(), 80);
    EXPECT_EQ(controllers[1].toObject()["output"].toObject()["protocol"].toString(), QStringLiteral("artnet"));

    // An empty sACN destination: the multicast groups.
    ASSERT_EQ(Run({"outputs", out, "--controller", "2", "--sacn", "", "-o", out}).Status, 0);
    // Universe 16 was set for Art-Net and is kept, as this run names no universe; it is within the
    // range of both protocols.
    EXPECT_EQ(FLog.Entries.back().second, QStringLiteral("Controller 2: sACN to multicast, universe 16, 44 lamps"));

    // Every output back to none: the file is the one never given outputs.
    ASSERT_EQ(Run({"outputs", out, "--controller", "1", "--none", "-o", out}).Status, 0);
    ASSERT_EQ(Run({"outputs", out, "--controller", "2", "--none", "-o", out}).Status, 0);
    // The comparison is of bytes, so a channel, limit or priority left over from the steps above
    // would show.
    EXPECT_EQ(Contents(out), Contents(FFile));
}

TEST_F(OutputsVerbTest, ABadValueIsRefusedWithTheDialogsMessageAndWritesNothing)
{
    const QString out = Path("never.lcwbp");
    struct Case {
        QStringList args;
        std::string err;
    };
    // Most numbers lie just or well outside the range their message names. 171 lamps would need
    // 513 slots, one more than a universe has. The last case repeats --controller after the valid
    // one that the loop puts in front, and the 0 must still be refused.
    const Case cases[] = {
        {{"--sacn", "10.0.0.1", "--universe", "0"}, "Universe 0 is outside 1 to 63999 for sACN"},
        {{"--artnet", "10.0.0.1", "--universe", "40000"}, "Universe 40000 is outside 0 to 32767 for Art-Net"},
        {{"--ddp", ""}, "DDP needs a destination"},
        {{"--ddp", "10.0.0.1:70000"}, "The port \"70000\" is not a number from 1 to 65535"},
        {{"--sacn", "10.0.0.1", "--lamps-per-universe", "171"}, "171 lamps per universe is outside 1 to 170"},
        {{"--sacn", "10.0.0.1", "--limit", "120"}, "A brightness limit of 120% is outside 0 to 100%"},
        {{"--sacn", "10.0.0.1", "--order", "RGBW"}, "--order \"RGBW\" is none of RGB"},
        {{"--sacn", "10.0.0.1", "--none"}, "give only one of --sacn, --artnet, --ddp and --none"},
        {{"--universe", "2", "--controller", "0"}, "option --controller: 0 is out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        const TRun run = Run(QStringList{"outputs", FFile, "--controller", "1"} + c.args + QStringList{"-o", out});
        EXPECT_EQ(run.Status, 2);
        EXPECT_NE(run.Err.find(c.err), std::string::npos) << run.Err;
    }
    // The whole error text is compared here, so nothing else may be printed beside it.
    EXPECT_EQ(Run({"outputs", FFile, "--sacn", "10.0.0.1", "-o", out}).Err,
              "cuewright-tool outputs: missing option --controller N\n");
    // A controller the project does not have is an error of the run.
    const TRun missing = Run({"outputs", FFile, "--controller", "3", "--sacn", "10.0.0.1", "-o", out});
    // Status 1, not 2: the number is well formed, and only the opened project shows that it has
    // two controllers.
    EXPECT_EQ(missing.Status, 1);
    ASSERT_FALSE(FLog.Entries.empty());
    EXPECT_TRUE(FLog.Entries.back().second.contains(QStringLiteral("has no controller 3 (it has 2)")));
    // Every run above was given this same name, so one check at the end covers them all.
    EXPECT_FALSE(QFile::exists(out));
}

} // namespace
