/*
 * Drives the window's output command and checks the real UDP packets that come back to a socket on
 * the loopback address. A typical test clicks the tool bar button, waits for the template's bytes
 * as proof that sending runs, then changes something: a lamp, a frame, the debugger, the project
 * or the outputs. The listener keeps what it has read until it is cleared, so a wait is also met
 * by a packet that came earlier. Tests of how the output ends therefore clear it before the step
 * they watch. Waiting turns the event loop, and the sender in this same process depends on that.
 */
#include "app/appsettings.h"
#include "app/controllerspanel.h"
#include "app/lcw.h"
#include "app/outputcommands.h"
#include "document/document.h"
#include "live/packets.h"
#include "live/sender.h"
#include "project/controllers.h"
#include "project/output.h"
#include "project/pixel.h"
#include "screen/workscreen.h"
#include "support/windowsfixture.h"
#include "ui/infoline.h"
#include "ui/log.h"
#include "app/info.h"
#include "script/ui/scripteditor.h"
#include "script/ui/scriptpanel.h"
#include "app/filldlg.h"

#include <QAction>
#include <QHostAddress>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QUdpSocket>

#include <map>

namespace {

// What arrived on a socket of the test's own, sACN as our decoder reads it.
class TSacnListener {
public:
    // Port 0 lets the system choose a free port, so Port() has a meaning only after this bind.
    TSacnListener() { EXPECT_TRUE(FSocket.bind(QHostAddress::LocalHost, 0)); }
    quint16 Port() const { return FSocket.localPort(); }
    // Takes every packet waiting.
    void Read()
    {
        while (FSocket.hasPendingDatagrams()) {
            // The buffer takes the size of the waiting datagram, because readDatagram drops
            // whatever does not fit. A packet that ParseData does not accept is skipped without a
            // failure.
            QByteArray packet(int(FSocket.pendingDatagramSize()), '\0');
            FSocket.readDatagram(packet.data(), packet.size());
            if (std::optional<Sacn::TData> data = Sacn::ParseData(packet))
                FData.push_back(*data);
        }
    }
    // Waits until a data packet of the universe satisfies the condition.
    bool WaitFor(quint16 universe, const std::function<bool(const Sacn::TData&)>& condition, int ms = 3000)
    {
        // Between tries qWaitFor runs the event loop, which lets the program send while this
        // waits. Every try scans FData from its start, so packets read by earlier waits count too.
        // On a timeout the result is false.
        return QTest::qWaitFor(
            [&] {
                Read();
                for (const Sacn::TData& data : FData)
                    if (data.Universe == universe && condition(data))
                        return true;
                return false;
            },
            ms);
    }
    bool WaitForChannels(quint16 universe, const QByteArray& channels, int ms = 3000)
    {
        // Only the leading slots are compared, so a test may name fewer channels than the
        // controller has. Packets that end a stream do not count as channels.
        return WaitFor(universe, [&](const Sacn::TData& d) { return !d.Terminated && d.Slots.startsWith(channels); }, ms);
    }
    void Clear()
    {
        // Reads before clearing, so that datagrams still queued on the socket go as well.
        // Otherwise the next Read() would bring them in as if they were new.
        Read();
        FData.clear();
    }
    const std::vector<Sacn::TData>& Data() const { return FData; }

private:
    QUdpSocket FSocket;
    std::vector<Sacn::TData> FData;
};

QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (const int v : values)
        bytes.append(char(quint8(v)));
    return bytes;
}

// Two controllers on a row of three lamps: "Left" with two lamps, sent as
// RGB to universe 1, "Right" with one, sent as GRB at half brightness to
// universe 2; both to the test's own socket.
class OutputWindowTest : public WindowsFixture {
protected:
    // The lamps must exist before they can be coloured and assigned, and both controllers before
    // their outputs are set.
    void SetUp() override
    {
        WindowsFixture::SetUp();
        FProject = StartWithEmptyProject();
        for (int i = 0; i < 3; ++i)
            FProject->AddPixel(30 + 30 * i, 30);
        const auto& pixels = FProject->Template().Pixels();
        const TColor colours[] = {RGBToColor(200, 100, 50), RGBToColor(10, 20, 30), RGBToColor(240, 120, 60)};
        for (int i = 0; i < 3; ++i) {
            pixels[i]->SetColor(colours[i]);
            pixels[i]->SetBright(255);
        }
        // Scales lamp 1 by 128/256, so its 10, 20, 30 goes out as 5, 10, 15. The lamps at 255 keep
        // their values.
        pixels[1]->SetBright(127);
        Document().UndoStack().clear();
        // The lamps were changed directly and not through the document, so the change is announced
        // by hand.
        Document().Announce(TDocument::chItems);
        // Takes lamp 2 away from controller 0, which keeps lamps 0 and 1.
        Document().AssignToController({pixels[2]}, 1, QStringLiteral("Right"));
        Document().RenameController(0, QStringLiteral("Left"));
        SetOutputs(Destination(), Destination());
        FWindows->LCW->show();
        FWindows->LCW->ShowPanel(FWindows->WorkScreen);
        FWindows->LCW->ShowPanel(FWindows->Controllers);
        Idle();
    }
    // Both controllers send to this one port; the universe number tells their packets apart.
    QString Destination() const { return QStringLiteral("127.0.0.1:%1").arg(FListener.Port()); }
    void SetOutputs(const QString& left, const QString& right)
    {
        TOutputSettings first;
        first.Protocol = TOutputProtocol::Sacn;
        first.Destination = left;
        first.FirstUniverse = 1;
        // The copy carries the protocol over, so the second output differs in just the fields set
        // below.
        TOutputSettings second = first;
        second.Destination = right;
        second.FirstUniverse = 2;
        second.Order = TColourOrder::Grb;
        // A percentage: lamp 2's 240, 120, 60 becomes 120, 240, 60 in GRB order and 60, 120, 30
        // after the limit.
        second.BrightnessLimit = 50;
        Document().SetControllerOutputs({first, second});
    }
    TDocument& Document() const { return FWindows->Document(); }
    QAction* Command() const { return FWindows->LCW->Actions()["ActOutput"]; }
    // The command's button on the main tool bar, clicked.
    void ClickOutput()
    {
        Idle();
        QWidget* button = FWindows->LCW->Menus().ToolBar1->widgetForAction(Command());
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Counts warnings only; the same text logged as another kind is passed over.
    int LogCount(const QString& part) const
    {
        const TLogModel& entries = FWindows->Log->Entries();
        int count = 0;
        for (int row = 0; row < entries.rowCount(); ++row)
            if (entries.Text(row).contains(part) && entries.Kind(row) == lkWarning)
                ++count;
        return count;
    }

    TProject* FProject = nullptr;
    // Constructed, and so bound, before SetUp() asks for its port.
    TSacnListener FListener;
};

// Lamp 1 is at brightness 127: each component times 128/256.
const QByteArray LeftTemplate = Bytes({200, 100, 50, 5, 10, 15});
// GRB, then half of it for the limit.
const QByteArray RightTemplate = Bytes({60, 120, 30});

TEST_F(OutputWindowTest, OnSendsTheTemplateAndFollowsItsChanges)
{
    ClickOutput();
    EXPECT_TRUE(Command()->isChecked());
    EXPECT_TRUE(FListener.WaitForChannels(1, LeftTemplate));
    EXPECT_TRUE(FListener.WaitForChannels(2, RightTemplate));
    // Looks at the packets of both universes read so far: they must share one source identifier.
    for (const Sacn::TData& data : FListener.Data())
        EXPECT_EQ(data.Cid, FWindows->Settings().OutputCid()) << "the source the settings keep";

    // A change of a lamp's colour reaches the lamps without anything else.
    FProject->Template().Pixels()[0]->SetColor(RGBToColor(1, 2, 3));
    // SetColor alone went past the document; this call tells the rest of the program. Lamp 0 has
    // brightness 255, so 1, 2, 3 arrives unscaled.
    Document().Announce(TDocument::chItems);
    EXPECT_TRUE(FListener.WaitForChannels(1, Bytes({1, 2, 3, 5, 10, 15})));
    // The rate needs some time of sending before it is known, hence the wait. The pattern refuses
    // a rate of 0.
    EXPECT_TRUE(QTest::qWaitFor(
        [this] {
            static const QRegularExpression told(QStringLiteral("^Output: [1-9][0-9]* pictures/s, 2 universes$"));
            return told.match(FWindows->Info->Line().Part(TInfoPart::Output)).hasMatch();
        },
        3000))
        << FWindows->Info->Line().Part(TInfoPart::Output).toStdString();
}

TEST_F(OutputWindowTest, PaintingAFrameReachesTheLampsAsItIsPainted)
{
    FProject->AddFrame();
    FProject->SetFrameIndex(0);
    FWindows->FillDlg->SetDlgColor(RGBToColor(0, 250, 0));
    TWorkScreen* screen = FWindows->WorkScreen;
    screen->Tabs()->setCurrentIndex(1);
    ClickOutput();
    ASSERT_TRUE(FListener.WaitForChannels(1, LeftTemplate));
    const TPixel* lamp = FProject->Template().Pixels()[0];
    // The lamp's position is in the picture's coordinates, so ToControl turns it into a point of
    // the widget. One click paints one lamp, and lamp 1 keeps its 5, 10, 15.
    QTest::mouseClick(screen->PB(), Qt::LeftButton, {}, screen->ToControl(QPoint(lamp->X(), lamp->Y())));
    // Checked apart from the packets, so a failure tells painting from sending.
    ASSERT_EQ(lamp->PlainColor(), RGBToColor(0, 250, 0));
    EXPECT_TRUE(FListener.WaitForChannels(1, Bytes({0, 250, 0, 5, 10, 15})));
}

TEST_F(OutputWindowTest, PreviewFramesArriveAsTheirColours)
{
    const TColor colours[2] = {RGBToColor(200, 0, 0), RGBToColor(0, 0, 200)};
    for (const TColor colour : colours) {
        TFrame* frame = FProject->AddFrame();
        frame->SetTime(2);
        for (TFramePixel& pixel : frame->Pixels())
            pixel.SetPlainColor(colour);
    }
    ClickOutput();
    // The template goes out first; the preview's colours can only come after the animation starts.
    ASSERT_TRUE(FListener.WaitForChannels(1, LeftTemplate));
    FWindows->WorkScreen->TabsChange(2);
    FWindows->WorkScreen->StartAnimation();
    // Frames keep each lamp's brightness (lamp 1 at 127); "Right" in GRB at
    // half its brightness.
    EXPECT_TRUE(FListener.WaitForChannels(1, Bytes({200, 0, 0, 100, 0, 0})));
    // Red 200, 0, 0 is 0, 200, 0 in GRB, and the limit of 50 makes it 0, 100, 0.
    EXPECT_TRUE(FListener.WaitForChannels(2, Bytes({0, 100, 0})));
    EXPECT_TRUE(FListener.WaitForChannels(1, Bytes({0, 0, 200, 0, 0, 100})));
    EXPECT_TRUE(FListener.WaitForChannels(2, Bytes({0, 0, 100})));
    FWindows->WorkScreen->StopAnimation();
}

TEST_F(OutputWindowTest, EachStepOfTheDebuggerReachesTheLamps)
{
    FWindows->LCW->ShowPanel(FWindows->Script);
    FWindows->Script->Editor()->SetLines({"PB=FF PC=FF0000 PM=00 PNT", "PB=FF PC=00FF00 PM=01 PNT", ""});
    ClickOutput();
    ASSERT_TRUE(FListener.WaitForChannels(1, LeftTemplate));
    RunCommand("ActDebug");
    RunCommand("ActDebugStep");
    // Just the first lamp's three slots are named here; the second step then adds lamp 1 while
    // lamp 0 stays red.
    EXPECT_TRUE(FListener.WaitForChannels(1, Bytes({255, 0, 0})));
    RunCommand("ActDebugStep");
    EXPECT_TRUE(FListener.WaitForChannels(1, Bytes({255, 0, 0, 0, 255, 0})));
    RunCommand("ActDebug");
}

TEST_F(OutputWindowTest, OffSendsBlackAndEndsTheStreams)
{
    ClickOutput();
    ASSERT_TRUE(FListener.WaitForChannels(2, RightTemplate));
    FListener.Clear();
    // The same button switches off. Six zeros are two lamps of three channels, and they must come
    // in an ordinary packet, since WaitForChannels refuses terminated ones.
    ClickOutput();
    EXPECT_FALSE(Command()->isChecked());
    EXPECT_TRUE(FListener.WaitForChannels(1, QByteArray(6, '\0')));
    EXPECT_TRUE(FListener.WaitFor(1, [](const Sacn::TData& d) { return d.Terminated; }));
    EXPECT_TRUE(FListener.WaitFor(2, [](const Sacn::TData& d) { return d.Terminated; }));
    EXPECT_TRUE(FWindows->Info->Line().Part(TInfoPart::Output).isEmpty());

    // Nothing more goes out once off.
    FListener.Clear();
    // While the output runs, an announcement like this leads to new packets, so it would show a
    // sender still at work. That nothing comes can only be judged after a fixed wait.
    Document().Announce(TDocument::chItems);
    QTest::qWait(300);
    FListener.Read();
    EXPECT_TRUE(FListener.Data().empty());
}

TEST_F(OutputWindowTest, ClosingTheProjectEndsTheOutput)
{
    ClickOutput();
    ASSERT_TRUE(FListener.WaitForChannels(1, LeftTemplate));
    FListener.Clear();
    Document().Close();
    EXPECT_TRUE(FListener.WaitFor(1, [](const Sacn::TData& d) { return d.Terminated; }));
    // No click here: closing the project must itself release the button.
    EXPECT_FALSE(Command()->isChecked());
    EXPECT_FALSE(FWindows->Output().Running());
}

TEST_F(OutputWindowTest, AFailingHostMarksItsControllerAndLogsOnce)
{
    // The .invalid domain is reserved and never resolves, so the lookup fails on any network.
    SetOutputs(Destination(), QStringLiteral("no-such-host.invalid"));
    ClickOutput();
    TControllersPanel& panel = *FWindows->Controllers;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel.OutputFault(1).isEmpty(); }, 5000));
    EXPECT_FALSE(panel.List()->item(1, 0)->icon().isNull()) << "the red mark";
    EXPECT_EQ(panel.List()->item(1, 0)->toolTip(), panel.OutputFault(1));
    EXPECT_TRUE(panel.OutputFault(0).isEmpty());
    EXPECT_TRUE(panel.List()->item(0, 0)->icon().isNull());
    // The other controller carries on.
    EXPECT_TRUE(FListener.WaitForChannels(1, LeftTemplate));
    // Leaves time for further failed attempts, so the count of one below shows that repeats are
    // not logged again.
    QTest::qWait(1200);
    EXPECT_EQ(LogCount(QStringLiteral("Output to lamps: Right: ")), 1);
    EXPECT_EQ(LogCount(QStringLiteral("Left")), 0);

    // A good destination clears the mark.
    SetOutputs(Destination(), Destination());
    // The command is not clicked again: the running output takes up the new destination. Until now
    // universe 2 went to the failing host, so no older packet can meet the last wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel.OutputFault(1).isEmpty(); }, 3000));
    EXPECT_TRUE(panel.List()->item(1, 0)->icon().isNull());
    EXPECT_TRUE(FListener.WaitForChannels(2, RightTemplate));
}

TEST_F(OutputWindowTest, WithoutAnyOutputItSaysSoAndStaysOff)
{
    // Default settings count as no output.
    Document().SetControllerOutputs({TOutputSettings{}, TOutputSettings{}});
    ClickOutput();
    EXPECT_FALSE(Command()->isChecked());
    EXPECT_FALSE(FWindows->Output().Running());
    EXPECT_EQ(LogCount(QStringLiteral("no controller has an output")), 1);
    EXPECT_EQ(FWindows->WorkScreen->PictureObserver(), nullptr) << "no picture is made while off";
}

TEST_F(OutputWindowTest, TheSourceStaysTheSameFromOneStartToTheNext)
{
    ClickOutput();
    ASSERT_TRUE(FListener.WaitForChannels(1, LeftTemplate));
    const QUuid cid = FWindows->Settings().OutputCid();
    // Two null identifiers would compare equal, so the check after the restart needs this one
    // first.
    ASSERT_FALSE(cid.isNull());
    RestartWindows();
    EXPECT_EQ(FWindows->Settings().OutputCid(), cid);
}

} // namespace
