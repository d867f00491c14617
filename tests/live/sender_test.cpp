#include "live/sender.h"

#include "live/packets.h"
#include "live/udpsink.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace std::chrono_literals;

const QUuid Cid = QUuid::fromString(QStringLiteral("{6f1c3a52-2d8e-4b7a-9c41-0e5d7a8b9c10}"));

// The E1.31 root layer's vector tells data (4) from synchronisation (8).
quint32 RootVector(const QByteArray& packet)
{
    if (packet.size() < 22)
        return 0;
    const auto* bytes = reinterpret_cast<const quint8*>(packet.constData());
    return quint32(bytes[18]) << 24 | quint32(bytes[19]) << 16 | quint32(bytes[20]) << 8 | bytes[21];
}
constexpr quint32 SacnDataVector = 4;
constexpr quint32 SacnSyncVector = 8;
quint16 SyncPacketUniverse(const QByteArray& packet)
{
    const auto* bytes = reinterpret_cast<const quint8*>(packet.constData());
    return quint16(bytes[45] << 8 | bytes[46]);
}

// Art-Net's OpCode, little-endian after the eight bytes of "Art-Net\0".
quint16 ArtOpCode(const QByteArray& packet)
{
    if (packet.size() < 10)
        return 0;
    const auto* bytes = reinterpret_cast<const quint8*>(packet.constData());
    return quint16(bytes[8] | bytes[9] << 8);
}
constexpr quint16 OpDmx = 0x5000;
constexpr quint16 OpSync = 0x5200;

TOutputSettings Output(TOutputProtocol protocol, const QString& destination, int firstUniverse = 1)
{
    TOutputSettings output;
    output.Protocol = protocol;
    output.Destination = destination;
    output.FirstUniverse = firstUniverse;
    return output;
}

// Lamp i of the picture lit (i, n, 255 - i), n telling one picture from the next.
TControllerPicture Lamps(int count, int n)
{
    TControllerPicture lamps(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        lamps[size_t(i)] = TLampRgb{quint8(i), quint8(n), quint8(255 - i)};
    return lamps;
}

// The packets that come within the time, in order; also lets queued signals in.
std::vector<QByteArray> Collect(TUdpSink& sink, int count, int timeoutMs = 2000)
{
    std::vector<QByteArray> packets;
    QElapsedTimer clock;
    clock.start();
    while (int(packets.size()) < count && clock.elapsed() < timeoutMs) {
        if (auto packet = sink.Receive(20))
            packets.push_back(*packet);
        QCoreApplication::processEvents();
    }
    return packets;
}

// A port on the loopback that nothing listens on: the kernel answers with
// "port unreachable", which a connected socket reports as a refusal.
quint16 ClosedPort()
{
    TUdpSink sink;
    return sink.Port();
}

void PumpEvents(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace

// A picture of 340 lamps spans two universes: both carry the sync universe,
// a Sync follows, and the keep-alive repeats them with the next sequence
// numbers; Stop sends black and then three packets with the end bit.
TEST(LampSender, SacnPictureSyncKeepAliveAndEnd)
{
    TUdpSink sink;
    TLampSender sender(Cid);
    sender.SetKeepAlive(100ms);
    TOutputSettings output = Output(TOutputProtocol::Sacn, sink.Destination(), 7);
    output.Priority = 150;
    sender.SetTargets({{QStringLiteral("Controller 1"), output, 340}});
    EXPECT_EQ(sender.Universes(), 2);
    sender.Show({Lamps(340, 9)});

    const std::vector<QByteArray> first = Collect(sink, 6);
    ASSERT_EQ(first.size(), 6u);
    quint16 syncUniverse = 0;
    for (int round = 0; round < 2; ++round) {
        for (int k = 0; k < 2; ++k) {
            const QByteArray& packet = first[size_t(round * 3 + k)];
            ASSERT_EQ(RootVector(packet), SacnDataVector);
            const std::optional<Sacn::TData> data = Sacn::ParseData(packet);
            ASSERT_TRUE(data);
            EXPECT_EQ(data->Universe, 7 + k);
            EXPECT_EQ(data->SourceName, QStringLiteral("Cuewright"));
            EXPECT_EQ(data->Cid, Cid);
            EXPECT_EQ(data->Priority, 150);
            EXPECT_FALSE(data->Terminated);
            // Each universe counts its own packets.
            EXPECT_EQ(data->Sequence, round);
            ASSERT_GE(data->Slots.size(), 3 * 170);
            const int lamp = k * 170 + 5;
            EXPECT_EQ(quint8(data->Slots[15]), quint8(lamp));
            EXPECT_EQ(quint8(data->Slots[16]), 9);
            EXPECT_EQ(quint8(data->Slots[17]), quint8(255 - lamp));
            syncUniverse = data->SyncUniverse;
            EXPECT_NE(syncUniverse, 0);
            EXPECT_NE(syncUniverse, 7);
            EXPECT_NE(syncUniverse, 8);
        }
        const QByteArray& sync = first[size_t(round * 3 + 2)];
        ASSERT_EQ(RootVector(sync), SacnSyncVector);
        EXPECT_EQ(SyncPacketUniverse(sync), syncUniverse);
    }

    sender.Stop();
    std::vector<QByteArray> end;
    while (auto packet = sink.Receive(300))
        end.push_back(*packet);
    // Black on both universes and its Sync (after any keep-alive that was
    // under way), then three times the end of each stream.
    ASSERT_GE(end.size(), 3u + 6u);
    const size_t tail = end.size() - 6;
    EXPECT_EQ(RootVector(end[tail - 1]), SacnSyncVector);
    for (size_t i = tail - 3; i < end.size(); ++i) {
        if (i == tail - 1)
            continue;
        const std::optional<Sacn::TData> data = Sacn::ParseData(end[i]);
        ASSERT_TRUE(data) << i;
        EXPECT_EQ(data->Terminated, i >= tail) << i;
        EXPECT_EQ(data->Slots.count('\0'), data->Slots.size()) << "black, packet " << i;
    }
}

// One universe needs no synchronisation: no sync universe, no Sync packet.
// A picture equal to the last goes out only with the keep-alive, within
// a second and a little.
TEST(LampSender, SendsOnChangeAndKeepsAliveOnceASecond)
{
    TUdpSink sink;
    TLampSender sender(Cid);
    sender.SetTargets({{QStringLiteral("Controller 1"), Output(TOutputProtocol::Sacn, sink.Destination()), 20}});
    sender.Show({Lamps(20, 1)});
    const std::optional<QByteArray> first = sink.Receive();
    ASSERT_TRUE(first);
    ASSERT_TRUE(Sacn::ParseData(*first));
    EXPECT_EQ(Sacn::ParseData(*first)->SyncUniverse, 0);

    QElapsedTimer clock;
    clock.start();
    sender.Show({Lamps(20, 1)});
    const std::optional<QByteArray> repeat = sink.Receive(1300);
    ASSERT_TRUE(repeat) << "no keep-alive";
    EXPECT_GE(clock.elapsed(), 700) << "an unchanged picture went out again at once";
    EXPECT_EQ(Sacn::ParseData(*repeat)->Slots, Sacn::ParseData(*first)->Slots);
    EXPECT_EQ(Sacn::ParseData(*repeat)->Sequence, 1);

    clock.restart();
    sender.Show({Lamps(20, 2)});
    const std::optional<QByteArray> changed = sink.Receive(300);
    ASSERT_TRUE(changed);
    EXPECT_LT(clock.elapsed(), 300);
    EXPECT_EQ(quint8(Sacn::ParseData(*changed)->Slots[1]), 2);
}

// Pictures shown faster than they go out: what arrives is ever newer, and
// the last one shown is what the lamps end with.
TEST(LampSender, LatestPictureWins)
{
    TUdpSink sink;
    TLampSender sender(Cid);
    sender.SetKeepAlive(5000ms);
    sender.SetTargets({{QStringLiteral("Controller 1"), Output(TOutputProtocol::Sacn, sink.Destination()), 170}});
    constexpr int Pictures = 3000;
    for (int n = 1; n <= Pictures; ++n) {
        TControllerPicture lamps = Lamps(170, 0);
        lamps[0] = TLampRgb{quint8(n >> 8), quint8(n), 0};
        sender.Show({std::move(lamps)});
    }
    int lastSeen = 0;
    int received = 0;
    while (auto packet = sink.Receive(300)) {
        const std::optional<Sacn::TData> data = Sacn::ParseData(*packet);
        ASSERT_TRUE(data);
        const int n = quint8(data->Slots[0]) << 8 | quint8(data->Slots[1]);
        ASSERT_GE(n, lastSeen) << "an older picture after a newer one";
        lastSeen = n;
        ++received;
        if (n == Pictures)
            break;
    }
    EXPECT_EQ(lastSeen, Pictures);
    EXPECT_LT(received, Pictures) << "every picture queued";
}

// Art-Net: ArtDmx of each port address counts 1..255 and round again to 1,
// never 0 (which means "no sequence"); an ArtSync follows each picture of
// several universes.
TEST(LampSender, ArtNetSequenceWrapsToOneAndSyncs)
{
    TUdpSink sink;
    TLampSender sender(Cid);
    sender.SetKeepAlive(5000ms);
    sender.SetTargets({{QStringLiteral("Controller 1"), Output(TOutputProtocol::ArtNet, sink.Destination(), 0x123), 200}});
    std::vector<int> sequences;
    for (int n = 1; n <= 257; ++n) {
        sender.Show({Lamps(200, n)});
        const std::vector<QByteArray> packets = Collect(sink, 3);
        ASSERT_EQ(packets.size(), 3u) << n;
        const std::optional<ArtNet::TDmx> low = ArtNet::ParseDmx(packets[0]);
        const std::optional<ArtNet::TDmx> high = ArtNet::ParseDmx(packets[1]);
        ASSERT_TRUE(low && high);
        EXPECT_EQ(low->PortAddress, 0x123);
        EXPECT_EQ(high->PortAddress, 0x124);
        EXPECT_EQ(quint8(low->Slots[1]), quint8(n));
        EXPECT_EQ(low->Sequence, high->Sequence);
        EXPECT_EQ(ArtOpCode(packets[0]), OpDmx);
        EXPECT_EQ(ArtOpCode(packets[2]), OpSync);
        sequences.push_back(low->Sequence);
    }
    EXPECT_EQ(sequences[0], 1);
    EXPECT_EQ(sequences[254], 255);
    EXPECT_EQ(sequences[255], 1);
    EXPECT_EQ(sequences[256], 2);
}

// DDP: 600 lamps are two packets, the push flag only on the last, the
// second packet's offset where the first one's data ends.
TEST(LampSender, DdpPushesOnTheLastPacket)
{
    TUdpSink sink;
    TLampSender sender(Cid);
    sender.SetTargets({{QStringLiteral("Controller 1"), Output(TOutputProtocol::Ddp, sink.Destination()), 600}});
    sender.Show({Lamps(600, 3)});
    const std::vector<QByteArray> packets = Collect(sink, 2);
    ASSERT_EQ(packets.size(), 2u);
    const std::optional<Ddp::TData> first = Ddp::ParseData(packets[0]);
    const std::optional<Ddp::TData> last = Ddp::ParseData(packets[1]);
    ASSERT_TRUE(first && last);
    EXPECT_FALSE(first->Push);
    EXPECT_TRUE(last->Push);
    EXPECT_EQ(first->Offset, 0u);
    EXPECT_EQ(last->Offset, quint32(first->Bytes.size()));
    EXPECT_EQ(first->Bytes.size() + last->Bytes.size(), 1800);
    EXPECT_NE(first->Sequence, last->Sequence);
}

// A host that does not resolve and a receiver that refuses are each told
// once, while the controller between them keeps getting its pictures.
TEST(LampSender, FailedControllersAreToldOnceAndTheOthersCarryOn)
{
    TUdpSink sink;
    TLampSender sender(Cid);
    sender.SetKeepAlive(50ms);
    QSignalSpy failed(&sender, &TLampSender::ControllerFailed);
    QSignalSpy recovered(&sender, &TLampSender::ControllerRecovered);
    const QString refused = QStringLiteral("127.0.0.1:%1").arg(ClosedPort());
    sender.SetTargets({
        {QStringLiteral("Controller 1"), Output(TOutputProtocol::Sacn, QStringLiteral("no-such-host.invalid")), 10},
        {QStringLiteral("Controller 2"), Output(TOutputProtocol::Sacn, sink.Destination()), 10},
        {QStringLiteral("Controller 3"), Output(TOutputProtocol::ArtNet, refused), 10},
    });
    for (int n = 0; n < 10; ++n) {
        sender.Show({Lamps(10, n), Lamps(10, n), Lamps(10, n)});
        const std::optional<QByteArray> packet = sink.Receive();
        ASSERT_TRUE(packet) << n;
        EXPECT_EQ(quint8(Sacn::ParseData(*packet)->Slots[1]), quint8(n));
        PumpEvents(30);
    }
    // Some keep-alives more, each refused again.
    QElapsedTimer clock;
    clock.start();
    while (failed.count() < 2 && clock.elapsed() < 5000)
        PumpEvents(50);
    PumpEvents(300);
    ASSERT_EQ(failed.count(), 2);
    std::vector<int> controllers{failed[0][0].toInt(), failed[1][0].toInt()};
    std::sort(controllers.begin(), controllers.end());
    EXPECT_EQ(controllers, (std::vector<int>{0, 2}));
    for (const QList<QVariant>& arguments : failed) {
        const QString message = arguments[1].toString();
        if (arguments[0].toInt() == 0)
            EXPECT_TRUE(message.contains(QStringLiteral("no-such-host.invalid"))) << message.toStdString();
        else
            EXPECT_TRUE(message.contains(QStringLiteral("refused"))) << message.toStdString();
    }
    EXPECT_EQ(recovered.count(), 0);
}

// A refusal comes back on the send after the refused one: that packet must
// still go, or a receiver starting up (or a capture on a host where nothing
// listens) would lose every other picture.
TEST(LampSender, ARefusalCostsNoPicture)
{
    const quint16 port = ClosedPort();
    TLampSender sender(Cid);
    sender.SetKeepAlive(10s);
    QSignalSpy failed(&sender, &TLampSender::ControllerFailed);
    sender.SetTargets({{QStringLiteral("Controller 1"),
                        Output(TOutputProtocol::Sacn, QStringLiteral("127.0.0.1:%1").arg(port)), 4}});
    // Refused, told, refused: the third picture's refusal waits on the
    // socket for the next send (each refusal is one packet late).
    for (int n = 0; n < 3; ++n) {
        sender.Show({Lamps(4, n)});
        PumpEvents(40);
    }
    EXPECT_EQ(failed.count(), 1);
    TUdpSink sink(port);
    ASSERT_EQ(sink.Port(), port);
    sender.Show({Lamps(4, 9)});
    const std::optional<QByteArray> packet = sink.Receive(1000);
    ASSERT_TRUE(packet) << "the picture after a refusal was lost";
    EXPECT_EQ(quint8(Sacn::ParseData(*packet)->Slots[1]), 9);
}

// A host name is looked up in the background; the picture shown meanwhile
// reaches it as soon as the name is found, not a keep-alive later.
TEST(LampSender, PictureReachesAHostAsSoonAsItsNameIsFound)
{
    TUdpSink sink;
    TLampSender sender(Cid);
    sender.SetTargets({{QStringLiteral("Controller 1"),
                        Output(TOutputProtocol::Sacn, QStringLiteral("localhost:%1").arg(sink.Port())), 4}});
    QElapsedTimer clock;
    clock.start();
    sender.Show({Lamps(4, 6)});
    const std::optional<QByteArray> packet = sink.Receive(1500);
    ASSERT_TRUE(packet);
    EXPECT_LT(clock.elapsed(), 500);
    EXPECT_EQ(quint8(Sacn::ParseData(*packet)->Slots[1]), 6);
}
