/*
 * Checks the builders and parsers of sACN, Art-Net and DDP packets against each other and against
 * bytes written out by hand. The hand-written hex pins the layout, since a builder and a parser
 * with the same mistake would still agree in a round trip. The refusal tests for sACN and Art-Net
 * start from a packet shown to parse, then change it one way at a time, so a refusal can be put
 * down to that change. The DDP refusals are spelled out as whole packets instead. No sockets are
 * involved: the tests work on byte arrays alone.
 */
#include "live/packets.h"

#include <gtest/gtest.h>

#include <QUuid>
#include <vector>

namespace {

// Packet bytes written out by hand from the protocols' published layouts;
// spaces and line breaks only help the eye.
QByteArray Hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text));
}

// The bytes run upwards from 00 to ff, so a wrong byte order shows in the hex. QUuid holds its
// first three fields as integers, which is where such a swap could happen.
const QUuid Cid = QUuid::fromString(QStringLiteral("{00112233-4455-6677-8899-aabbccddeeff}"));

const quint8 ThreeSlots[] = {1, 2, 3};

// A packet with one byte changed.
QByteArray With(QByteArray packet, int at, quint8 value)
{
    // The packet came in by value, so the caller's good packet stays as it was and calls can be
    // nested to change two bytes.
    packet[at] = char(value);
    return packet;
}

TEST(SacnPacketTest, DataAndSyncAreByteExact)
{
    // The low 12 bits after each 7 are a length from that point to the packet's end. Of 129 bytes,
    // 113 (0x071) remain at byte 16, 91 (0x05b) at byte 38 and 14 (0x00e) at byte 115. The value
    // count is 4 for three slots because the start code counts too.
    const QByteArray data = Sacn::Data(Cid, QStringLiteral("Cuewright"), 100, 7, 42, false, 3, ThreeSlots, 3);
    EXPECT_EQ(data.toHex(' ').toStdString(), Hex("0010 0000 4153432d45312e3137000000 7071 00000004 00112233445566778899aabbccddeeff"
                                   "705b 00000002 43756577726967687400000000000000000000000000000000000000000000000000"
                                   "000000000000000000000000000000000000000000000000000000000000 64 0007 2a 00 0003"
                                   "700e 02 a1 0000 0001 0004 00 010203")
                                   .toHex(' ').toStdString());
    // The arguments are sequence 5 and sync universe 7. With 49 bytes in all, the two lengths are
    // 33 (0x021) and 11 (0x00b).
    const QByteArray sync = Sacn::Sync(Cid, 5, 7);
    EXPECT_EQ(sync.toHex(' ').toStdString(),
              Hex("0010 0000 4153432d45312e3137000000 7021 00000008 00112233445566778899aabbccddeeff"
                  "700b 00000001 05 0007 0000")
                  .toHex(' ').toStdString());
    // The stream-terminated option is bit 6 of the options byte.
    EXPECT_EQ(quint8(Sacn::Data(Cid, QStringLiteral("x"), 100, 0, 0, true, 3, ThreeSlots, 3)[112]), 0x40);
}

TEST(SacnPacketTest, FullUniverseReadsBack)
{
    std::vector<quint8> values(512);
    // The step 7 is odd, so 256 slots in a row all differ and a shifted or swapped slot is
    // noticed.
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = quint8(i * 7 + 1);
    // Priority, sequence and both universes stand at the top of their ranges, and 512 slots is the
    // largest count. With 126 bytes before the first slot, that makes 638.
    const QByteArray packet = Sacn::Data(Cid, QStringLiteral("Cuewright"), 200, 64000 - 1, 255, true, 63999,
                                         values.data(), int(values.size()));
    ASSERT_EQ(packet.size(), 638);
    const std::optional<Sacn::TData> data = Sacn::ParseData(packet);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->Cid, Cid);
    EXPECT_EQ(data->SourceName, QStringLiteral("Cuewright"));
    EXPECT_EQ(data->Priority, 200);
    EXPECT_EQ(data->SyncUniverse, 63999);
    EXPECT_EQ(data->Sequence, 255);
    EXPECT_EQ(data->Universe, 63999);
    EXPECT_TRUE(data->Terminated);
    EXPECT_FALSE(data->Preview);
    EXPECT_EQ(data->Slots, QByteArray(reinterpret_cast<const char*>(values.data()), 512));
}

TEST(SacnPacketTest, SourceNameIsCutWhereACharacterStarts)
{
    // 31 two-byte letters fill 62 bytes; the 32nd would pass the 63 that fit
    // before the terminating zero.
    const QString name = QString(32, QChar(0x00e9));
    const QByteArray packet = Sacn::Data(Cid, name, 100, 0, 0, false, 1, ThreeSlots, 3);
    // Byte 62 of the name field is where the first half of the 32nd letter would stand if the cut
    // were made by bytes alone; byte 63 is the terminating zero.
    EXPECT_EQ(packet[44 + 62], '\0');
    EXPECT_EQ(packet[44 + 63], '\0');
    const std::optional<Sacn::TData> data = Sacn::ParseData(packet);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->SourceName, QString(31, QChar(0x00e9)));
    // A plain name of exactly 63 bytes stays whole.
    const QString longest(63, QLatin1Char('a'));
    EXPECT_EQ(Sacn::ParseData(Sacn::Data(Cid, longest, 100, 0, 0, false, 1, ThreeSlots, 3))->SourceName, longest);
}

TEST(SacnPacketTest, BuildersRefuseCountsNoReceiverTakes)
{
    std::vector<quint8> values(513);
    // 0 and 513 lie just outside the accepted 1 to 512; the builder answers with an empty array,
    // so callers can tell a refusal by isEmpty().
    EXPECT_TRUE(Sacn::Data(Cid, {}, 100, 0, 0, false, 1, values.data(), 0).isEmpty());
    EXPECT_TRUE(Sacn::Data(Cid, {}, 100, 0, 0, false, 1, values.data(), 513).isEmpty());
    EXPECT_TRUE(ArtNet::Dmx(0, 0, 0, values.data(), 0).isEmpty());
    EXPECT_TRUE(ArtNet::Dmx(0, 0, 0, values.data(), 513).isEmpty());
    // DDP is refused only for too much data here. A count of zero is valid for it, as the "push
    // alone" row further down shows.
    EXPECT_TRUE(Ddp::Data(0, false, 0, values.data(), Ddp::MaxData + 1).isEmpty());
}

TEST(SacnPacketTest, MulticastGroupHoldsTheUniverse)
{
    EXPECT_EQ(Sacn::MulticastGroup(1), 0xefff0001u);
    // The universe fills the low 16 bits; 0x1234 has two different bytes, so swapping them would
    // show.
    EXPECT_EQ(Sacn::MulticastGroup(0x1234), 0xefff1234u);
}

// Every packet a reader meets that is not the data it reads: it says so and
// never reads past the end (the sanitized build would catch that).
struct TDamaged {
    const char* Name;
    QByteArray Packet;
};

std::vector<TDamaged> Damaged(const QByteArray& good, const std::vector<TDamaged>& more)
{
    std::vector<TDamaged> cases = more;
    // A parser has to demand the exact length, so even a single extra zero byte is refused.
    cases.push_back({"one byte more", good + '\0'});
    cases.push_back({"empty", QByteArray()});
    // Cuts at every length, so each field border is hit: a 129-byte packet adds 128 rows. They
    // share one name, which is why the failure message prints the size.
    for (qsizetype n = 1; n < good.size(); ++n)
        cases.push_back({"cut short", good.left(n)});
    return cases;
}

TEST(SacnPacketTest, ParserRefusesEveryOtherPacket)
{
    const QByteArray good = Sacn::Data(Cid, QStringLiteral("Cuewright"), 100, 0, 1, false, 1, ThreeSlots, 3);
    // If the good packet did not parse, every refusal below would pass without proving anything.
    ASSERT_TRUE(Sacn::ParseData(good));
    // The length and count rows are off by one, such as 0x70 for the right 0x71 at byte 17. The
    // vectors 0x08 at byte 21 and 0x01 at byte 43 are those of a sync packet. Universe 64214
    // (0xfad6) needs both of its bytes set, hence the nested call.
    const std::vector<TDamaged> cases =
        Damaged(good, {
                          {"sync packet", Sacn::Sync(Cid, 1, 9)},
                          {"preamble", With(good, 1, 0x11)},
                          {"postamble", With(good, 3, 0x01)},
                          {"identifier", With(good, 4, 'B')},
                          {"root length", With(good, 17, 0x70)},
                          {"root flags", With(good, 16, 0x30)},
                          {"root vector", With(good, 21, 0x08)},
                          {"framing length", With(good, 39, 0x5a)},
                          {"framing vector", With(good, 43, 0x01)},
                          {"priority above 200", With(good, 108, 201)},
                          {"universe 0", With(good, 114, 0)},
                          {"discovery universe", With(With(good, 113, 0xfa), 114, 0xd6)},
                          {"dmp length", With(good, 116, 0x0f)},
                          {"dmp vector", With(good, 117, 0x01)},
                          {"address type", With(good, 118, 0xa2)},
                          {"first address", With(good, 120, 0x01)},
                          {"increment", With(good, 122, 0x02)},
                          {"value count", With(good, 124, 0x03)},
                          {"start code", With(good, 125, 0xdd)},
                      });
    for (const TDamaged& c : cases)
        EXPECT_FALSE(Sacn::ParseData(c.Packet)) << c.Name << " (" << c.Packet.size() << " bytes)";
}

TEST(ArtNetPacketTest, DmxAndSyncAreByteExact)
{
    // Byte orders are mixed in this layout: the op code 0x5000 and the port address 0x1234 go out
    // low byte first, as 00 50 and 34 12, but the protocol version 14 and the length go out high
    // byte first.
    const quint8 values[] = {10, 20, 30};
    // An odd count goes out padded with a zero slot: the length is even.
    EXPECT_EQ(ArtNet::Dmx(9, 1, 0x1234, values, 3).toHex(' ').toStdString(),
              Hex("417274 2d4e6574 00 0050 000e 09 01 34 12 0004 0a141e00").toHex(' ').toStdString());
    EXPECT_EQ(ArtNet::Sync().toHex(' ').toStdString(), Hex("417274 2d4e6574 00 0052 000e 00 00").toHex(' ').toStdString());
    // The port address has 15 bits; the top bit of Net is never set.
    EXPECT_EQ(quint8(ArtNet::Dmx(0, 0, 0xffff, values, 3)[15]), 0x7f);
}

TEST(ArtNetPacketTest, DmxReadsBack)
{
    std::vector<quint8> values(512);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = quint8(255 - i);
    const std::optional<ArtNet::TDmx> dmx = ArtNet::ParseDmx(ArtNet::Dmx(200, 3, 0x7fff, values.data(), 512));
    ASSERT_TRUE(dmx);
    EXPECT_EQ(dmx->Sequence, 200);
    EXPECT_EQ(dmx->Physical, 3);
    EXPECT_EQ(dmx->PortAddress, 0x7fff);
    EXPECT_EQ(dmx->Slots, QByteArray(reinterpret_cast<const char*>(values.data()), 512));
    // Senders that send an odd length are read as they came.
    const std::optional<ArtNet::TDmx> odd = ArtNet::ParseDmx(Hex("417274 2d4e6574 00 0050 000e 01 00 05 00 0003 aabbcc"));
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->PortAddress, 5);
    // The packet is written by hand because Dmx would pad it to four slots; the parser must return
    // three and add no zero.
    EXPECT_EQ(odd->Slots, Hex("aabbcc"));
}

TEST(ArtNetPacketTest, ParserRefusesEveryOtherPacket)
{
    // Four values are even, so no pad slot is added and the length byte 17 holds 4. The rows with
    // 5, 2 and 0 there all contradict the real size.
    const quint8 values[] = {1, 2, 3, 4};
    const QByteArray good = ArtNet::Dmx(1, 0, 1, values, 4);
    ASSERT_TRUE(ArtNet::ParseDmx(good));
    const std::vector<TDamaged> cases = Damaged(good, {
                                                          {"sync", ArtNet::Sync()},
                                                          {"identifier", With(good, 7, 'x')},
                                                          {"op code", With(good, 9, 0x52)},
                                                          {"op code byte order", With(With(good, 8, 0x50), 9, 0x00)},
                                                          {"old protocol", With(good, 11, 13)},
                                                          {"length above the bytes", With(good, 17, 5)},
                                                          {"length below the bytes", With(good, 17, 2)},
                                                          {"length 0", With(good, 17, 0)},
                                                          {"16-bit port address", With(good, 15, 0x80)},
                                                      });
    for (const TDamaged& c : cases)
        EXPECT_FALSE(ArtNet::ParseDmx(c.Packet)) << c.Name << " (" << c.Packet.size() << " bytes)";
}

// DDP has no decoder of its own in Wireshark: its 10-byte header as
// published (flags with version 1 in bits 7-6 and push in bit 0, sequence in
// the low nibble, data type, destination 1, offset and length big-endian).
struct TDdpCase {
    const char* Name;
    quint8 Sequence;
    bool Push;
    quint32 Offset;
    // Serves twice, as the input of the builder and as what the parser must give back; Bytes is
    // the whole packet in between.
    QByteArray Data;
    const char* Bytes;
};

TEST(DdpPacketTest, DataIsByteExactAndReadsBack)
{
    // The first byte is 0x40 for version 1, plus 1 for push. 1440 appears as 05a0, and offset
    // 0xffffff00 checks that all 32 bits survive.
    const TDdpCase cases[] = {
        {"first and last packet", 3, true, 0, Hex("ff0080"), "41 03 0b 01 00000000 0003 ff0080"},
        {"second packet of a picture", 1, false, 1440, Hex("0102"), "40 01 0b 01 000005a0 0002 0102"},
        {"push alone", 15, true, 0x01020304, QByteArray(), "41 0f 0b 01 01020304 0000"},
        {"no sequence", 0, false, 0xffffff00u, Hex("aa"), "40 00 0b 01 ffffff00 0001 aa"},
        {"sequence held to its nibble", 0x1f, false, 0, Hex("aa"), "40 0f 0b 01 00000000 0001 aa"},
    };
    for (const TDdpCase& c : cases) {
        const QByteArray packet = Ddp::Data(c.Sequence, c.Push, c.Offset,
                                            reinterpret_cast<const quint8*>(c.Data.constData()), int(c.Data.size()));
        EXPECT_EQ(packet.toHex(' ').toStdString(), Hex(c.Bytes).toHex(' ').toStdString()) << c.Name;
        const std::optional<Ddp::TData> data = Ddp::ParseData(packet);
        ASSERT_TRUE(data) << c.Name;
        // The builder keeps the low four bits, so 0x1f is sent and read back as 15; the expected
        // value needs the same mask.
        EXPECT_EQ(data->Sequence, c.Sequence & 0x0f) << c.Name;
        EXPECT_EQ(data->Push, c.Push) << c.Name;
        EXPECT_EQ(data->Offset, c.Offset) << c.Name;
        EXPECT_EQ(data->Bytes, c.Data) << c.Name;
    }
    // The largest body still accepted, the counterpart of the refused MaxData + 1 above.
    std::vector<quint8> full(Ddp::MaxData, 0x55);
    EXPECT_EQ(Ddp::Data(1, true, 0, full.data(), Ddp::MaxData).size(), 10 + Ddp::MaxData);
}

TEST(DdpPacketTest, ParserReadsOtherSendersAndRefusesTheRest)
{
    struct TRead {
        const char* Name;
        const char* Bytes;
        bool Read;
        // Offset and Data are compared only in rows with Read true; the refused rows just fill
        // them in.
        quint32 Offset;
        const char* Data;
    };
    // Flag 0x10 (51 for 41) announces a four-byte timecode after the header: it is skipped and
    // does not count in the length, which stays 2 for 0a0b. In the row past the end of the buffer,
    // offset ffffffff plus two bytes would overflow 32 bits, so the packet is refused although its
    // length is right.
    const TRead cases[] = {
        {"undefined data type", "41 01 00 01 00000003 0003 010203", true, 3, "010203"},
        {"to all devices", "41 01 0b ff 00000000 0001 07", true, 0, "07"},
        {"with a timecode", "51 01 0b 01 00000000 0002 12345678 0a0b", true, 0, "0a0b"},
        {"version 2", "81 01 0b 01 00000000 0001 07", false, 0, ""},
        {"version 0", "01 01 0b 01 00000000 0001 07", false, 0, ""},
        {"query", "43 01 0b 01 00000000 0000", false, 0, ""},
        {"reply", "45 01 0b 01 00000000 0000", false, 0, ""},
        {"storage", "49 01 0b 01 00000000 0000", false, 0, ""},
        {"status destination", "41 01 0b fb 00000000 0000", false, 0, ""},
        {"length above the bytes", "41 01 0b 01 00000000 0004 010203", false, 0, ""},
        {"length below the bytes", "41 01 0b 01 00000000 0002 010203", false, 0, ""},
        {"timecode cut short", "51 01 0b 01 00000000 0000 1234", false, 0, ""},
        {"past the end of the buffer", "41 01 0b 01 ffffffff 0002 0102", false, 0, ""},
        {"header cut short", "41 01 0b 01 00000000 00", false, 0, ""},
        {"empty", "", false, 0, ""},
    };
    for (const TRead& c : cases) {
        const std::optional<Ddp::TData> data = Ddp::ParseData(Hex(c.Bytes));
        // Comparing has_value() with Read covers both directions, a packet wrongly refused and one
        // wrongly taken.
        ASSERT_EQ(data.has_value(), c.Read) << c.Name;
        if (data) {
            EXPECT_EQ(data->Offset, c.Offset) << c.Name;
            EXPECT_EQ(data->Bytes, Hex(c.Data)) << c.Name;
        }
    }
}

} // namespace
