// The monitor's receiver as it meets the network: packets our own builders
// make, sent over the loopback to the ports it bound, must come back as the
// lamps they were made from.

#include "live/lampframe.h"
#include "live/packets.h"
#include "live/receiver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QUuid>
#include <gtest/gtest.h>

#include <functional>

namespace {

using TTarget = TLampSender::TTarget;

TOutputSettings Output(TOutputProtocol protocol, int universe, int channel = 1, TColourOrder order = TColourOrder::Rgb,
                       int perUniverse = 170)
{
    TOutputSettings output;
    output.Protocol = protocol;
    output.Destination = QStringLiteral("127.0.0.1");
    output.FirstUniverse = universe;
    output.FirstChannel = channel;
    output.LampsPerUniverse = perUniverse;
    output.Order = order;
    return output;
}

// A picture no two lamps of which look alike.
TControllerPicture Ramp(int lamps, int seed)
{
    TControllerPicture picture;
    for (int i = 0; i < lamps; ++i)
        picture.push_back({quint8(i * 7 + seed), quint8(255 - i - seed), quint8(i * 3 + 2 * seed + 1)});
    return picture;
}

bool WaitFor(const std::function<bool()>& done, int ms = 2000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// Lets what is on its way arrive.
void Settle()
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 150)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

class ReceiverTest : public ::testing::Test {
protected:
    void Start(std::vector<TTarget> targets)
    {
        QString error;
        ASSERT_TRUE(FReceiver.Start(std::move(targets), &error, {0, 0, 0})) << error.toStdString();
        EXPECT_EQ(error, QString());
        QObject::connect(&FReceiver, &TLampReceiver::PictureChanged, [this] { ++FChanges; });
    }
    void Send(const QByteArray& packet, quint16 port)
    {
        ASSERT_EQ(FSocket.writeDatagram(packet, QHostAddress::LocalHost, port), packet.size());
    }
    // Every universe (or DDP packet) of a controller as its sender makes them.
    void SendPicture(const TOutputSettings& output, const TControllerPicture& picture, const QUuid& cid = Cid,
                     quint8 sequence = 1)
    {
        const TLampReceiver::TPorts ports = FReceiver.BoundPorts();
        for (const TUniverseSlots& slot : SlotsOf(output, picture)) {
            const auto* bytes = reinterpret_cast<const quint8*>(slot.Slots.constData());
            switch (output.Protocol) {
            case TOutputProtocol::Sacn:
                Send(Sacn::Data(cid, QStringLiteral("Cuewright"), quint8(output.Priority), 0, sequence, false,
                                slot.Universe, bytes, int(slot.Slots.size())),
                     ports.Sacn);
                break;
            case TOutputProtocol::ArtNet:
                Send(ArtNet::Dmx(sequence, 0, slot.Universe, bytes, int(slot.Slots.size())), ports.ArtNet);
                break;
            case TOutputProtocol::Ddp:
                Send(Ddp::Data(sequence, false, slot.Offset, bytes, int(slot.Slots.size())), ports.Ddp);
                break;
            case TOutputProtocol::None: break;
            }
        }
    }
    // The picture a controller's lamps show: colour order undone, the
    // limit's scaling kept, as it arrives.
    static TControllerPicture Limited(const TControllerPicture& picture, int limit)
    {
        TControllerPicture result = picture;
        for (TLampRgb& lamp : result)
            lamp = {quint8(qRound(lamp.R * limit / 100.0)), quint8(qRound(lamp.G * limit / 100.0)),
                    quint8(qRound(lamp.B * limit / 100.0))};
        return result;
    }

    static inline const QUuid Cid = QUuid::fromString(QStringLiteral("{6b1c2d3e-4f50-4a61-8b72-9c8d7e6f5a4b}"));
    TLampReceiver FReceiver;
    QUdpSocket FSocket;
    int FChanges = 0;
};

// Each protocol's packets of pictures over several universes, in a colour
// order and from a first channel other than 1, land on the right lamps.
TEST_F(ReceiverTest, OwnPacketsArriveAsTheLampsTheyWereMadeFrom)
{
    struct TCase {
        const char* Name;
        TOutputSettings Output;
        int Lamps;
    };
    const TCase cases[] = {
        {"sACN over two universes, GRB", Output(TOutputProtocol::Sacn, 7, 1, TColourOrder::Grb), 256},
        {"sACN from channel 100, BGR", Output(TOutputProtocol::Sacn, 63998, 100, TColourOrder::Bgr, 100), 150},
        {"Art-Net net 1 subnet 2, RBG", Output(TOutputProtocol::ArtNet, 0x123, 4, TColourOrder::Rbg, 50), 120},
        {"DDP at an offset, GBR", Output(TOutputProtocol::Ddp, 1, 31, TColourOrder::Gbr), 700},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TLampReceiver receiver;
        // A second controller on the same protocol, further on, that must
        // keep its own lamps.
        TOutputSettings other = c.Output;
        other.FirstUniverse += c.Output.FirstUniverse > 100 ? -10 : 10;
        other.FirstChannel = 1 + (c.Output.Protocol == TOutputProtocol::Ddp ? 3 * 1000 : 0);
        other.Order = TColourOrder::Rgb;
        other.BrightnessLimit = 50;
        QString error;
        ASSERT_TRUE(receiver.Start({{"A", c.Output, c.Lamps}, {"B", other, 5}}, &error, {0, 0, 0}));
        const TLampReceiver::TPorts ports = receiver.BoundPorts();
        const TControllerPicture first = Ramp(c.Lamps, 3);
        const TControllerPicture second = Ramp(5, 11);
        for (const auto& [output, picture] : {std::pair{c.Output, first}, std::pair{other, second}})
            for (const TUniverseSlots& slot : SlotsOf(output, picture)) {
                const auto* bytes = reinterpret_cast<const quint8*>(slot.Slots.constData());
                const int n = int(slot.Slots.size());
                const QByteArray packet =
                    output.Protocol == TOutputProtocol::Sacn
                        ? Sacn::Data(Cid, QStringLiteral("Cuewright"), 100, 0, 1, false, slot.Universe, bytes, n)
                    : output.Protocol == TOutputProtocol::ArtNet ? ArtNet::Dmx(1, 0, slot.Universe, bytes, n)
                                                                 : Ddp::Data(1, false, slot.Offset, bytes, n);
                const quint16 port = output.Protocol == TOutputProtocol::Sacn     ? ports.Sacn
                                     : output.Protocol == TOutputProtocol::ArtNet ? ports.ArtNet
                                                                                  : ports.Ddp;
                ASSERT_NE(port, 0);
                ASSERT_EQ(FSocket.writeDatagram(packet, QHostAddress::LocalHost, port), packet.size());
            }
        const TShowPicture expected{first, Limited(second, 50)};
        EXPECT_TRUE(WaitFor([&] { return receiver.Picture() == expected; }));
        EXPECT_EQ(receiver.Picture(), expected);
    }
}

// Independent of the slot builder: three lamps GRB from channel 4 of
// universe 5 read back from channels laid out by hand.
TEST_F(ReceiverTest, ChannelsByHandComeBackInTheControllersOrder)
{
    Start({{"A", Output(TOutputProtocol::Sacn, 5, 4, TColourOrder::Grb), 3}});
    const quint8 channels[] = {9, 9, 9, 20, 10, 30, 50, 40, 60, 80, 70, 90};
    Send(Sacn::Data(Cid, QStringLiteral("Desk"), 100, 0, 1, false, 5, channels, 12), FReceiver.BoundPorts().Sacn);
    const TShowPicture expected{{{10, 20, 30}, {40, 50, 60}, {70, 80, 90}}};
    EXPECT_TRUE(WaitFor([&] { return FReceiver.Picture() == expected; }));
    EXPECT_EQ(FReceiver.LastSource(), QStringLiteral("sACN from 127.0.0.1 \"Desk\""));
}

// A picture spread over several packets that are read in one go is told
// once; a packet that changes nothing is not told at all.
TEST_F(ReceiverTest, ManyPacketsOfOnePictureAreToldOnce)
{
    const TOutputSettings output = Output(TOutputProtocol::Sacn, 1, 1, TColourOrder::Rgb, 10);
    Start({{"A", output, 40}});
    SendPicture(output, Ramp(40, 1));
    Settle();
    EXPECT_EQ(FChanges, 1);
    EXPECT_EQ(FReceiver.Picture(), TShowPicture{Ramp(40, 1)});
    SendPicture(output, Ramp(40, 1), Cid, 2);
    Settle();
    EXPECT_EQ(FChanges, 1);
    EXPECT_EQ(FReceiver.Packets(), 8);
}

// While a source of higher priority sends, a lower one is not shown; one of
// equal priority does not take the universe over either. When the higher
// one ends its stream, the lower one is followed at once.
TEST_F(ReceiverTest, TheHighestPrioritySourceWins)
{
    const TOutputSettings output = Output(TOutputProtocol::Sacn, 3);
    Start({{"A", output, 2}});
    const quint16 port = FReceiver.BoundPorts().Sacn;
    const QUuid high = Cid;
    const QUuid low = QUuid::fromString(QStringLiteral("{11111111-2222-4333-8444-555555555555}"));
    const QUuid same = QUuid::fromString(QStringLiteral("{99999999-2222-4333-8444-555555555555}"));
    const quint8 red[] = {255, 0, 0, 255, 0, 0};
    const quint8 blue[] = {0, 0, 255, 0, 0, 255};
    const quint8 green[] = {0, 255, 0, 0, 255, 0};
    Send(Sacn::Data(high, QStringLiteral("High"), 150, 0, 1, false, 3, red, 6), port);
    Send(Sacn::Data(low, QStringLiteral("Low"), 50, 0, 1, false, 3, blue, 6), port);
    Send(Sacn::Data(same, QStringLiteral("Same"), 150, 0, 1, false, 3, green, 6), port);
    Settle();
    EXPECT_EQ(FReceiver.Picture(), (TShowPicture{{{255, 0, 0}, {255, 0, 0}}}));
    EXPECT_EQ(FReceiver.LastSource(), QStringLiteral("sACN from 127.0.0.1 \"High\""));

    // Out of order: an older packet of the followed source is dropped.
    Send(Sacn::Data(high, QStringLiteral("High"), 150, 0, 5, false, 3, red, 6), port);
    Send(Sacn::Data(high, QStringLiteral("High"), 150, 0, 4, false, 3, green, 6), port);
    Settle();
    EXPECT_EQ(FReceiver.Picture(), (TShowPicture{{{255, 0, 0}, {255, 0, 0}}}));

    Send(Sacn::Data(high, QStringLiteral("High"), 150, 0, 6, true, 3, red, 6), port);
    Send(Sacn::Data(low, QStringLiteral("Low"), 50, 0, 2, false, 3, blue, 6), port);
    EXPECT_TRUE(WaitFor([&] { return FReceiver.Picture() == TShowPicture{{{0, 0, 255}, {0, 0, 255}}}; }));
    // A higher one takes it back.
    Send(Sacn::Data(high, QStringLiteral("High"), 150, 0, 7, false, 3, green, 6), port);
    EXPECT_TRUE(WaitFor([&] { return FReceiver.Picture() == TShowPicture{{{0, 255, 0}, {0, 255, 0}}}; }));
}

// Damaged, foreign and preview packets, and universes no controller has,
// leave the picture alone.
TEST_F(ReceiverTest, PacketsThatAreNotLampsAreIgnored)
{
    const TOutputSettings sacn = Output(TOutputProtocol::Sacn, 2);
    const TOutputSettings artNet = Output(TOutputProtocol::ArtNet, 2);
    const TOutputSettings ddp = Output(TOutputProtocol::Ddp, 1);
    Start({{"S", sacn, 2}, {"A", artNet, 2}, {"D", ddp, 2}});
    const TLampReceiver::TPorts ports = FReceiver.BoundPorts();
    const quint8 white[] = {255, 255, 255, 255, 255, 255};
    const QByteArray good = Sacn::Data(Cid, QStringLiteral("X"), 100, 0, 1, false, 2, white, 6);
    QByteArray wrongId = good;
    wrongId[4] = 'X';
    QByteArray longer = good;
    longer.append(char(255));
    const QByteArray goodArt = ArtNet::Dmx(1, 0, 2, white, 6);
    const QByteArray goodDdp = Ddp::Data(1, true, 0, white, 6);
    const struct {
        const char* Name;
        QByteArray Packet;
        quint16 Port;
    } bad[] = {
        {"sACN cut short", good.left(good.size() - 3), ports.Sacn},
        {"sACN wrong identifier", wrongId, ports.Sacn},
        {"sACN one byte more than it says", longer, ports.Sacn},
        {"sACN preview data", [&] {
             QByteArray p = good;
             p[112] = char(quint8(p[112]) | 0x80);
             return p;
         }(), ports.Sacn},
        {"sACN of another universe", Sacn::Data(Cid, QStringLiteral("X"), 100, 0, 1, false, 9, white, 6), ports.Sacn},
        {"sACN sync", Sacn::Sync(Cid, 1, 2), ports.Sacn},
        {"Art-Net cut short", goodArt.left(goodArt.size() - 1), ports.ArtNet},
        {"Art-Net sync", ArtNet::Sync(), ports.ArtNet},
        {"Art-Net of another port address", ArtNet::Dmx(1, 0, 3, white, 6), ports.ArtNet},
        {"DDP cut short", goodDdp.left(8), ports.Ddp},
        {"sACN sent to the Art-Net port", good, ports.ArtNet},
        {"nothing", QByteArray(), ports.Sacn},
        {"noise", QByteArray(600, char(0x5a)), ports.Sacn},
    };
    for (const auto& b : bad)
        Send(b.Packet, b.Port);
    Settle();
    EXPECT_EQ(FReceiver.Packets(), 0);
    EXPECT_EQ(FChanges, 0);
    EXPECT_EQ(FReceiver.Picture(), (TShowPicture{{{}, {}}, {{}, {}}, {{}, {}}}));
    // The good ones still get through afterwards.
    Send(good, ports.Sacn);
    EXPECT_TRUE(WaitFor([&] { return FReceiver.Picture()[0] == TControllerPicture{{255, 255, 255}, {255, 255, 255}}; }));
}

// Another program holding a port: the others still listen and the message
// names the one that failed; with none left, Start fails with the reason.
TEST_F(ReceiverTest, APortAnotherProgramHoldsIsNamed)
{
    QUdpSocket sacn, artNet, ddp;
    for (QUdpSocket* socket : {&sacn, &artNet, &ddp})
        ASSERT_TRUE(socket->bind(QHostAddress::AnyIPv4, 0, QUdpSocket::DontShareAddress));
    const std::vector<TTarget> targets{{"S", Output(TOutputProtocol::Sacn, 1), 1},
                                       {"D", Output(TOutputProtocol::Ddp, 1), 1}};
    QString error;
    ASSERT_TRUE(FReceiver.Start(targets, &error, {sacn.localPort(), 0, 0}));
    EXPECT_TRUE(error.contains(QStringLiteral("sACN (port %1").arg(sacn.localPort()))) << error.toStdString();
    EXPECT_FALSE(error.contains(QStringLiteral("Art-Net")));
    EXPECT_EQ(FReceiver.BoundPorts().Sacn, 0);
    EXPECT_NE(FReceiver.BoundPorts().ArtNet, 0);
    EXPECT_NE(FReceiver.BoundPorts().Ddp, 0);
    EXPECT_TRUE(FReceiver.Listening());

    TLampReceiver none;
    EXPECT_FALSE(none.Start(targets, &error, {sacn.localPort(), artNet.localPort(), ddp.localPort()}));
    for (const char* name : {"sACN", "Art-Net", "DDP"})
        EXPECT_TRUE(error.contains(QLatin1String(name))) << error.toStdString();
    EXPECT_FALSE(none.Listening());
}

// DDP is listened for only when a controller sends it; its port stays free
// for another program otherwise.
TEST_F(ReceiverTest, DdpOnlyWhenATargetUsesIt)
{
    Start({{"S", Output(TOutputProtocol::Sacn, 1), 1}, {"N", TOutputSettings{}, 4}});
    EXPECT_EQ(FReceiver.BoundPorts().Ddp, 0);
    EXPECT_EQ(FReceiver.Picture(), (TShowPicture{{{}}, {{}, {}, {}, {}}}));
}

// The rate of each source, about once a second.
TEST_F(ReceiverTest, SourcesAreToldWithTheirRate)
{
    const TOutputSettings output = Output(TOutputProtocol::ArtNet, 0);
    Start({{"A", output, 1}});
    QStringList seen;
    QObject::connect(&FReceiver, &TLampReceiver::SourceSeen,
                     [&](const QString& source, double rate) { seen << QStringLiteral("%1 %2").arg(source).arg(rate); });
    for (int i = 1; i <= 5; ++i)
        SendPicture(output, {{quint8(i), 0, 0}}, Cid, quint8(i));
    EXPECT_TRUE(WaitFor([&] { return !seen.isEmpty(); }, 2500));
    EXPECT_EQ(seen, QStringList{QStringLiteral("Art-Net from 127.0.0.1 5")});
}

// Our own sender's stream, in all three protocols at once, arrives as the
// picture it was shown: colour order undone, the limit's scaling kept.
TEST_F(ReceiverTest, OurOwnOutputArrivesAsItsPicture)
{
    TOutputSettings sacn = Output(TOutputProtocol::Sacn, 20, 1, TColourOrder::Bgr, 100);
    TOutputSettings artNet = Output(TOutputProtocol::ArtNet, 7, 1, TColourOrder::Grb);
    artNet.BrightnessLimit = 40;
    TOutputSettings ddp = Output(TOutputProtocol::Ddp, 1, 4, TColourOrder::Brg);
    std::vector<TTarget> targets{{"S", sacn, 230}, {"A", artNet, 12}, {"D", ddp, 500}};
    Start(targets);
    const TLampReceiver::TPorts ports = FReceiver.BoundPorts();
    targets[0].Output.Destination = QStringLiteral("127.0.0.1:%1").arg(ports.Sacn);
    targets[1].Output.Destination = QStringLiteral("127.0.0.1:%1").arg(ports.ArtNet);
    targets[2].Output.Destination = QStringLiteral("127.0.0.1:%1").arg(ports.Ddp);
    const TShowPicture picture{Ramp(230, 1), Ramp(12, 2), Ramp(500, 3)};
    const TShowPicture expected{picture[0], Limited(picture[1], 40), picture[2]};
    TLampSender sender(QUuid::createUuid());
    sender.SetTargets(targets);
    sender.Show(picture);
    EXPECT_TRUE(WaitFor([&] { return FReceiver.Picture() == expected; }, 3000));
    EXPECT_EQ(FReceiver.Picture(), expected);
    EXPECT_TRUE(FReceiver.LastSource().contains(QStringLiteral("from 127.0.0.1"))) << FReceiver.LastSource().toStdString();
    // Stop turns every lamp black; the ended sACN stream lets go of its
    // universes, which still show that black.
    sender.Stop();
    const TShowPicture black{TControllerPicture(230), TControllerPicture(12), TControllerPicture(500)};
    EXPECT_TRUE(WaitFor([&] { return FReceiver.Picture() == black; }, 3000));
}

} // namespace
