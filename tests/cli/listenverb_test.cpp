// cuewright-tool listen in its own process, fed by packets the test sends to
// the ports it says it listens on.

#include "live/packets.h"
#include "project/project.h"
#include "support/projectbuilder.h"
#include "support/testhost.h"
#include "support/toolrun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUdpSocket>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

// The test with packets starts the tool as a process of its own, because it has to send while the
// tool listens; RunToolCaptured returns only when the tool is done, which suits the refusals.
class ListenVerbTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(FDir.isValid()); }
    QString Path(const QString& name) const { return FDir.filePath(name); }

    // Three lamps: 0 and 2 on an sACN controller (universe 9, GRB), 1 on an
    // Art-Net one, or none of them with an output.
    QString Project(bool outputs)
    {
        const QString file =
            TProjectBuilder().Pixel(26, 26, 0).Pixel(60, 26, 1).Pixel(94, 26, 2).WriteTo(FDir, QStringLiteral("l.lcwbp"));
        TTestHost host;
        TOpenResult opened = TProject::Open(host, file);
        EXPECT_TRUE(opened.Ok());
        TControllerPlan plan;
        plan.Controllers = {TController("Front"), TController("Back")};
        // Entry i names the controller of lamp i, so Front gets lamps 0 and 2 with six channels
        // and Back gets lamp 1 with three.
        plan.Assignment = {0, 1, 0};
        // Without outputs the controllers and their lamps are still there, so a refusal can only
        // come from the absent output settings.
        if (outputs) {
            TOutputSettings sacn;
            sacn.Protocol = TOutputProtocol::Sacn;
            sacn.FirstUniverse = 9;
            sacn.Order = TColourOrder::Grb;
            TOutputSettings artNet;
            artNet.Protocol = TOutputProtocol::ArtNet;
            artNet.Destination = QStringLiteral("127.0.0.1");
            artNet.FirstUniverse = 1;
            plan.Controllers[0].SetOutput(sacn);
            plan.Controllers[1].SetOutput(artNet);
        }
        EXPECT_TRUE(opened.Project->Controllers().SetPlan(plan));
        // Save returns an error text, empty when it worked.
        EXPECT_EQ(opened.Project->Save(file), QString());
        return file;
    }

    QTemporaryDir FDir;
    TTestLog FLog;
};

// A line that does not parse is recorded as a failure and gives an empty object, whose members
// then read as 0 or empty text.
QJsonObject Json(const QByteArray& line)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
    return doc.object();
}

TEST_F(ListenVerbTest, PrintsTheLampsOfThePacketsThatArrive)
{
    const QString file = Project(true);
    QProcess tool;
    // Port 0 lets the system choose free ports, so the test does not collide with other programs;
    // the ports chosen are read from the first line.
    tool.start(QStringLiteral(CUEWRIGHT_TOOL),
               {"listen", file, "--seconds", "2", "--sacn-port", "0", "--artnet-port", "0", "--ddp-port", "0"});
    ASSERT_TRUE(tool.waitForStarted(5000));
    // Nothing may be sent before this line: a datagram to a port not yet open is lost, and UDP
    // does not repeat it.
    ASSERT_TRUE(tool.waitForReadyRead(5000)) << tool.readAllStandardError().toStdString();
    const QJsonObject listening = Json(tool.readLine().trimmed())["listening"].toObject();
    const auto sacnPort = quint16(listening["sACN"].toInt());
    const auto artNetPort = quint16(listening["Art-Net"].toInt());
    ASSERT_NE(sacnPort, 0);
    ASSERT_NE(artNetPort, 0);
    // No controller in the project uses DDP, so no port is reported for it although the option was
    // given.
    EXPECT_FALSE(listening.contains("DDP"));

    QUdpSocket socket;
    // In the controller's order green, red, blue: 0, 255, 0 is the colour [255,0,0] and 16, 32, 48
    // is [32,16,48].
    const quint8 front[] = {0, 255, 0, 16, 32, 48};
    const quint8 back[] = {1, 2, 3};
    const QUuid cid = QUuid::createUuid();
    socket.writeDatagram(Sacn::Data(cid, QStringLiteral("Desk"), 100, 0, 1, false, 9, front, 6),
                         QHostAddress::LocalHost, sacnPort);
    // The packets go to two different ports, between which no order is kept. The pause makes the
    // sACN one arrive first, as the lines below expect.
    QThread::msleep(200);
    socket.writeDatagram(ArtNet::Dmx(1, 0, 1, back, 3), QHostAddress::LocalHost, artNetPort);
    // Damaged: ignored, and not counted.
    socket.writeDatagram(QByteArray("Art-Net"), QHostAddress::LocalHost, artNetPort);
    // The tool ends by itself after its two seconds; the ten are a limit for a run that hangs.
    ASSERT_TRUE(tool.waitForFinished(10000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();

    // The "listening" line has been read already, which leaves one line for each good packet and
    // the closing one. Trimming keeps the last line feed from adding an empty entry.
    const QList<QByteArray> lines = tool.readAllStandardOutput().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 3);
    const QJsonObject first = Json(lines[0]);
    EXPECT_EQ(first["source"].toString(), QStringLiteral("sACN from 127.0.0.1 \"Desk\""));
    // Grouped by controller, then lamp. Back has received nothing yet, so its lamp is dark.
    EXPECT_EQ(QJsonDocument(first["controllers"].toArray()).toJson(QJsonDocument::Compact),
              "[[[255,0,0],[32,16,48]],[[0,0,0]]]");
    const QJsonObject second = Json(lines[1]);
    EXPECT_EQ(second["source"].toString(), QStringLiteral("Art-Net from 127.0.0.1"));
    // The Art-Net packet changes Back alone; Front keeps the colours of the earlier packet.
    EXPECT_EQ(QJsonDocument(second["controllers"].toArray()).toJson(QJsonDocument::Compact),
              "[[[255,0,0],[32,16,48]],[[1,2,3]]]");
    EXPECT_GE(second["time"].toDouble(), first["time"].toDouble());
    const QJsonObject end = Json(lines[2]);
    EXPECT_EQ(end["packets"].toInt(), 2);
    EXPECT_GE(end["end"].toDouble(), 2.0);
}

TEST_F(ListenVerbTest, AProjectWithoutOutputsIsRefused)
{
    // The short --seconds keeps the test from hanging should the project be accepted after all.
    const TRun run = RunToolCaptured({"listen", Project(false), "--seconds", "1"}, FLog);
    EXPECT_EQ(run.Status, 1);
    ASSERT_FALSE(FLog.Entries.empty());
    EXPECT_TRUE(FLog.Entries.back().second.startsWith(QStringLiteral("No controller of "))) << run.Err;
    // This project has outputs, so the missing --seconds is the one thing left to complain about.
    const TRun usage = RunToolCaptured({"listen", Project(true)}, FLog);
    EXPECT_EQ(usage.Status, 2);
    EXPECT_NE(usage.Err.find("--seconds"), std::string::npos) << usage.Err;
}

} // namespace
