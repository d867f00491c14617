// "Listen for lamps" as the user sees it: what another program sends to the
// controllers' outputs shows on the virtual screen lamp by lamp, the info
// line names the source, and the project is never touched.

#include "app/listencommands.h"
#include "app/info.h"
#include "app/windows.h"
#include "live/packets.h"
#include "live/receiver.h"
#include "project/project.h"
#include "screen/workscreen.h"
#include "script/ui/scripteditor.h"
#include "script/ui/scriptpanel.h"
#include "support/windowsfixture.h"

#include <QAction>
#include <QTabBar>
#include <QTest>
#include <QUdpSocket>
#include <QUuid>

namespace {

// Four lamps, interleaved on two controllers: 0 and 2 take sACN universe 4
// in GRB order, 1 and 3 Art-Net universe 2.
class ListenWindowTest : public WindowsFixture {
protected:
    void SetUp() override
    {
        WindowsFixture::SetUp();
        FProject = StartWithEmptyProject();
        for (const QPoint& at : Lamps)
            FProject->AddPixel(0, 0)->StorePosition(at.x(), at.y());
        TControllerPlan plan;
        plan.Controllers = {TController("Front"), TController("Back")};
        plan.Assignment = {0, 1, 0, 1};
        TOutputSettings sacn;
        sacn.Protocol = TOutputProtocol::Sacn;
        sacn.FirstUniverse = 4;
        sacn.Order = TColourOrder::Grb;
        TOutputSettings artNet;
        artNet.Protocol = TOutputProtocol::ArtNet;
        artNet.Destination = QStringLiteral("127.0.0.1");
        artNet.FirstUniverse = 2;
        plan.Controllers[0].SetOutput(sacn);
        plan.Controllers[1].SetOutput(artNet);
        ASSERT_TRUE(FProject->Controllers().SetPlan(plan));
        FProject->SetFileName(TempPath(QStringLiteral("listen.lcwbp")));
        ASSERT_EQ(FProject->Save(FProject->FileName()), QString());
        FWindows->LCW->ShowPanel(FWindows->WorkScreen);
        FWindows->LCW->ShowPanel(FWindows->Info);
        // A script the debugger could start on.
        FWindows->LCW->ShowPanel(FWindows->Script);
        FWindows->Script->Editor()->setText(QStringLiteral("GC=FF0000 WT=01\nRST\n"));
        FWindows->Listen().SetPortsForTests(0, 0, 0);
    }
    QAction* Action(const char* name) const { return FWindows->LCW->Actions()[name]; }
    QImage Grab() const { return FWindows->WorkScreen->PB()->grab().toImage(); }
    QColor Screen(QPoint at) const { return Grab().pixelColor(at); }
    void Send(const QByteArray& packet, quint16 port)
    {
        ASSERT_NE(port, 0);
        ASSERT_EQ(FSocket.writeDatagram(packet, QHostAddress::LocalHost, port), packet.size());
    }

    static constexpr QPoint Lamps[] = {{40, 40}, {100, 40}, {160, 40}, {220, 40}};
    TProject* FProject = nullptr;
    QUdpSocket FSocket;
};

TEST_F(ListenWindowTest, TheScreenShowsWhatArrivesAndNothingOfItStays)
{
    FProject->Template().Pixels()[1]->StoreColor(10, 200, 30, 255, 0);
    FWindows->WorkScreen->PB()->update();
    QTest::qWait(50);
    const QImage before = Grab();
    const int steps = FWindows->Document().UndoStack().count();
    const int tab = FWindows->WorkScreen->Tabs()->currentIndex();
    Idle();
    ASSERT_TRUE(Action("ActDebug")->isEnabled());
    ASSERT_TRUE(Action("ActShowRun")->isEnabled());

    RunCommand("ActListen");
    const TListenCommands& listen = FWindows->Listen();
    ASSERT_TRUE(listen.Listening());
    Idle();
    EXPECT_TRUE(Action("ActListen")->isChecked());
    // Listening, a show run and the debugger exclude each other; editing
    // is locked as in a show run.
    EXPECT_FALSE(Action("ActShowRun")->isEnabled());
    EXPECT_FALSE(Action("ActDebug")->isEnabled());
    EXPECT_FALSE(Action("ActDebug")->isChecked());
    EXPECT_FALSE(Action("ActAddPix")->isEnabled());
    EXPECT_FALSE(FWindows->WorkScreen->Tabs()->isEnabled());
    // Nothing arrived yet: the lamps are dark.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Screen(Lamps[1]) == QColor(0, 0, 0); }, 2000));

    const TLampReceiver::TPorts ports = listen.Receiver().BoundPorts();
    const quint8 front[] = {0, 255, 0, 128, 0, 64};   // GRB: red, then green 0x80 with blue 0x40
    const quint8 back[] = {0, 0, 255, 255, 255, 0};
    const QUuid cid = QUuid::createUuid();
    for (int i = 1; i <= 3; ++i) {
        Send(Sacn::Data(cid, QStringLiteral("Desk"), 100, 0, quint8(i), false, 4, front, 6), ports.Sacn);
        Send(ArtNet::Dmx(quint8(i), 0, 2, back, 6), ports.ArtNet);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return Screen(Lamps[0]) == QColor(255, 0, 0); }, 2000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Screen(Lamps[2]) == QColor(0, 128, 64); }, 1000));
    EXPECT_EQ(Screen(Lamps[1]), QColor(0, 0, 255));
    EXPECT_EQ(Screen(Lamps[3]), QColor(255, 255, 0));
    // The sources and their rates, once the first second has passed.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return FWindows->Info->Line().Part(TInfoPart::Listen).contains(QStringLiteral("sACN from 127.0.0.1 \"Desk\", 3 packets/s")); },
        2500))
        << FWindows->Info->Line().Part(TInfoPart::Listen).toStdString();
    EXPECT_TRUE(FWindows->Info->Line().Part(TInfoPart::Listen).contains(QStringLiteral("Art-Net from 127.0.0.1, 3 packets/s")));
    EXPECT_FALSE(FProject->Modyfied());
    EXPECT_EQ(FWindows->Document().UndoStack().count(), steps);

    RunCommand("ActListen");
    EXPECT_FALSE(listen.Listening());
    EXPECT_FALSE(FProject->DebugMode());
    EXPECT_TRUE(FWindows->WorkScreen->Tabs()->isEnabled());
    EXPECT_EQ(FWindows->WorkScreen->Tabs()->currentIndex(), tab);
    EXPECT_EQ(FWindows->Info->Line().Part(TInfoPart::Listen), QString());
    // Packets still coming change nothing any more.
    Send(ArtNet::Dmx(9, 0, 2, front, 6), ports.ArtNet);
    QTest::qWait(100);
    EXPECT_EQ(Grab(), before);
    EXPECT_EQ(FProject->Template().Pixels()[1]->PlainColor(), RGBToColor(10, 200, 30));
    EXPECT_FALSE(FProject->Modyfied());
    EXPECT_EQ(FWindows->Document().UndoStack().count(), steps);
    Idle();
    EXPECT_FALSE(Action("ActListen")->isChecked());
    EXPECT_TRUE(Action("ActShowRun")->isEnabled());
}

// Without any output there is nothing to listen for: a log line, and the
// command stays off.
TEST_F(ListenWindowTest, NoOutputNoListening)
{
    TControllerPlan plan = FProject->Controllers().Plan();
    for (TController& controller : plan.Controllers)
        controller.SetOutput({});
    ASSERT_TRUE(FProject->Controllers().SetPlan(plan));
    RunCommand("ActListen");
    EXPECT_FALSE(FWindows->Listen().Listening());
    EXPECT_FALSE(FProject->DebugMode());
    const TLogModel& log = FWindows->Log->Entries();
    ASSERT_GT(log.rowCount(), 0);
    EXPECT_EQ(log.Text(log.rowCount() - 1), QStringLiteral("No controller has an output to listen on"));
    EXPECT_EQ(log.Kind(log.rowCount() - 1), 1);
    Idle();
    EXPECT_FALSE(Action("ActListen")->isChecked());
}

} // namespace
