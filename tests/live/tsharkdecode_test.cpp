// The packets we build, read by a decoder none of us wrote: Wireshark's
// dissectors through tshark. Each packet goes into a capture file as a UDP
// datagram from and to the loopback, and what tshark reads back must be what
// we meant to send, slot by slot.

#include "live/lampframe.h"
#include "live/packets.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>
#include <QtEndian>
#include <vector>

namespace {

// Port becomes the UDP destination port in Capture, while the source port is the same for every
// datagram. The payload may be at most 65507 bytes, because the 28 bytes of headers are added to
// it in a 16-bit length.
struct TDatagram {
    quint16 Port;
    QByteArray Payload;
};

// A classic pcap file of raw IPv4 datagrams (link type 101). Checksums stay
// zero: tshark does not check the IP one by default and UDP's zero means none.
QByteArray Capture(const std::vector<TDatagram>& datagrams)
{
    QByteArray file;
    // The file's own headers are written byte by byte, low byte first, so the result does not
    // depend on the host. The IP and UDP fields further down are big-endian instead, as network
    // order demands.
    auto u16le = [&file](quint16 v) { file.append(char(v & 0xff)).append(char(v >> 8)); };
    auto u32le = [&file](quint32 v) {
        for (int i = 0; i < 4; ++i)
            file.append(char((v >> (8 * i)) & 0xff));
    };
    // The magic number also tells the reader the byte order: written as d4 c3 b2 a1, it marks the
    // headers that follow as little-endian and the time stamps as microseconds. Then come version
    // 2.4, time zone and accuracy (both zero), the longest packet kept, and the link type.
    u32le(0xa1b2c3d4);
    u16le(2);
    u16le(4);
    u32le(0);
    u32le(0);
    u32le(65535);
    u32le(101);
    // Each datagram is stamped one second after the one before, so the capture's times rise in the
    // order of the vector.
    quint32 second = 0;
    for (const TDatagram& d : datagrams) {
        // 20 bytes of IPv4 header and 8 of UDP header. Zero-filling settles the fields not set
        // below, among them the fragment offset and both checksums.
        QByteArray ip(28, '\0');
        char* p = ip.data();
        // The IP length counts both headers and the UDP length only its own eight bytes: a payload
        // of 638 bytes gives 666 here and 646 there.
        const quint16 total = quint16(28 + d.Payload.size());
        // Version 4 in the high half, and a header of five 32-bit words in the low half, which
        // puts the UDP header at byte 20.
        p[0] = char(0x45);
        qToBigEndian(total, p + 2);
        p[8] = char(64);
        p[9] = char(17);
        qToBigEndian(quint32(0x7f000001), p + 12);
        qToBigEndian(quint32(0x7f000001), p + 16);
        qToBigEndian(quint16(50000), p + 20);
        qToBigEndian(d.Port, p + 22);
        qToBigEndian(quint16(8 + d.Payload.size()), p + 24);
        ip += d.Payload;
        // The record header: seconds, microseconds, bytes kept and bytes on the wire. The two
        // lengths are equal, so the reader takes no packet for a truncated one.
        u32le(second++);
        u32le(0);
        u32le(quint32(ip.size()));
        u32le(quint32(ip.size()));
        file += ip;
    }
    return file;
}

// Finds tshark before each test and gives the test a directory of its own. A test builds its
// datagrams, passes them all to Decoded in one call, and checks the returned layers by index,
// since the order is kept.
class TsharkDecodeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Searches the PATH and gives an empty string if nothing is found. The skip then ends
        // SetUp, and googletest does not run the test's body.
        FTshark = QStandardPaths::findExecutable(QStringLiteral("tshark"));
        if (FTshark.isEmpty())
            GTEST_SKIP() << "tshark is not installed (tools/setup.sh installs it)";
        ASSERT_TRUE(FDir.isValid());
    }

    // Every packet as tshark's JSON shows it, its layers by protocol.
    std::vector<QJsonObject> Decoded(const std::vector<TDatagram>& datagrams)
    {
        const QString file = FDir.filePath(QStringLiteral("packets.pcap"));
        {
            // The inner block matters: the file is flushed and closed when it goes out of scope,
            // before tshark opens it.
            QFile out(file);
            EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(Capture(datagrams));
        }
        QProcess tshark;
        // A configuration of its own, so a user's preferences cannot change
        // what the dissectors read.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("WIRESHARK_CONFIG_DIR"), FDir.filePath(QStringLiteral("config")));
        // Has to come before start, as the environment is handed over when the process is
        // launched.
        tshark.setProcessEnvironment(environment);
        // sACN is found by a heuristic that is off by default, and its slots
        // are shown only on request: every one, zeros included, in hex.
        tshark.start(FTshark, {QStringLiteral("-r"), file, QStringLiteral("--enable-heuristic"), QStringLiteral("acn"),
                               QStringLiteral("-o"), QStringLiteral("acn.dmx_enable:TRUE"), QStringLiteral("-o"),
                               QStringLiteral("acn.dmx_display_zeros:TRUE"), QStringLiteral("-o"),
                               QStringLiteral("acn.dmx_display_leading_zeros:TRUE"), QStringLiteral("-o"),
                               QStringLiteral("acn.dmx_display_view:Hex"), QStringLiteral("-T"),
                               QStringLiteral("json"), QStringLiteral("--no-duplicate-keys")});
        // The checks in this function are EXPECT, not ASSERT, because ASSERT returns without a
        // value and cannot stand in a function that returns one. After a failure the function goes
        // on and may return fewer packets.
        EXPECT_TRUE(tshark.waitForFinished(60000));
        // Standard error is kept apart from standard output, so a warning from tshark does not
        // spoil the JSON.
        const QByteArray output = tshark.readAllStandardOutput();
        EXPECT_EQ(tshark.exitCode(), 0) << tshark.readAllStandardError().toStdString();
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(output, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
        std::vector<QJsonObject> packets;
        for (const QJsonValue& packet : document.array())
            packets.push_back(packet.toObject()[QStringLiteral("_source")].toObject()[QStringLiteral("layers")].toObject());
        // Only reports a difference; callers assert the size again before they index into the
        // result.
        EXPECT_EQ(packets.size(), datagrams.size());
        return packets;
    }

    QString FTshark;
    QTemporaryDir FDir;
};

// The first value of a field anywhere below the object: the layers of ACN
// nest one PDU in the other.
QJsonValue Field(const QJsonObject& object, const QString& name)
{
    // A field of the object itself wins over one of the same name further down.
    if (object.contains(name))
        return object[name];
    // Goes depth first, in the order of the keys. Only objects are entered, so a field inside an
    // array is not found.
    for (const QJsonValue& value : object) {
        if (value.isObject()) {
            const QJsonValue found = Field(value.toObject(), name);
            if (!found.isUndefined())
                return found;
        }
    }
    // Undefined, unlike null, means that the name was not there at all, which lets the recursion
    // tell a miss from a find.
    return QJsonValue(QJsonValue::Undefined);
}

// Expects the number as a JSON string. A missing or unreadable field fails the test and gives 0,
// so the caller's comparison may fail as well.
int Number(const QJsonObject& layers, const char* name)
{
    const QJsonValue value = Field(layers, QString::fromLatin1(name));
    EXPECT_TRUE(value.isString()) << name << " missing";
    bool ok = false;
    // Base 0 goes by the prefix: "0x5000" is read as hexadecimal and "100" as decimal, but a
    // leading zero alone would make it octal.
    const int number = value.toString().toInt(&ok, 0);
    EXPECT_TRUE(ok) << name << " = " << value.toString().toStdString();
    return number;
}

// The slots as the sACN dissector lists them: a heading line of slot
// numbers, then lines such as "001-020: 01 08 0F ... | 47 4E ...".
QByteArray SacnSlots(const QJsonObject& layers)
{
    const QJsonValue data = Field(layers, QStringLiteral("acn.dmx.data"));
    // Several lines come as an array and a single one as a plain value; both are made an array
    // here. A missing field becomes one element, which the loop skips as the heading, so the
    // result is empty.
    QJsonArray lines = data.isArray() ? data.toArray() : QJsonArray{data};
    QByteArray values;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString line = lines[i].toString();
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        EXPECT_GT(colon, 0) << line.toStdString();
        // From "001-020: 01 08 0F" this takes 01, 08 and 0F; the slot range before the colon is
        // dropped, and so are the bars between groups.
        for (const QString& item : line.mid(colon + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (item == QLatin1String("|"))
                continue;
            bool ok = false;
            values.append(char(item.toUInt(&ok, 16)));
            EXPECT_TRUE(ok) << line.toStdString();
        }
    }
    return values;
}

// fromHex passes over characters that are not hex digits, so "0a:14:1e:00" gives four bytes. A
// missing field gives an empty array.
QByteArray ColonHex(const QJsonObject& layers, const char* name)
{
    return QByteArray::fromHex(Field(layers, QString::fromLatin1(name)).toString().toLatin1());
}

void ExpectWhole(const QJsonObject& layers, int index)
{
    EXPECT_FALSE(layers.contains(QStringLiteral("_ws.malformed"))) << "packet " << index << " is malformed";
}

const QUuid Cid = QUuid::fromString(QStringLiteral("{5a0b3c1d-2e4f-4a6b-9c8d-7e6f5a4b3c2d}"));

// Byte i is i * step + 1, cut to eight bits. Step 7 gives 1, 8, 15 and repeats only after 256
// bytes, so a shifted or lost slot shows; step 255 counts down: 1, 0, 255, 254.
QByteArray Counting(int count, int step)
{
    QByteArray bytes(count, '\0');
    for (int i = 0; i < count; ++i)
        bytes[i] = char((i * step + 1) & 0xff);
    return bytes;
}

// What goes into Sacn::Data and is expected back from tshark. Slots leaves out the start code.
struct TSacnCase {
    QString SourceName;
    quint8 Priority;
    quint16 SyncUniverse;
    quint8 Sequence;
    bool Terminated;
    quint16 Universe;
    QByteArray Slots;
};

// The cases take in the ends of the ranges: priority 0 and 200, sequence 0 and 255, universe 1 and
// 63999. Universe 0x1234 has two different bytes, so swapped ones would show, and one source name
// needs more than ASCII.
TEST_F(TsharkDecodeTest, SacnDataReadsBackFieldForFieldAndSlotForSlot)
{
    // Wireshark 4.0 reads six slots for its summary line and calls a shorter
    // packet malformed, so the shortest one here has six.
    const std::vector<TSacnCase> cases = {
        {QStringLiteral("Cuewright"), 100, 0, 0, false, 1, Counting(512, 7)},
        {QStringLiteral("Cuewright"), 200, 64000 - 1, 255, true, 63999, Counting(6, 40)},
        {QStringLiteral("Cuewright"), 0, 17, 128, false, 3, QByteArray(510, '\0')},
        {QString::fromUtf8("Bühne Süd"), 150, 9, 7, true, 0x1234, Counting(171, 255)},
    };
    std::vector<TDatagram> datagrams;
    for (const TSacnCase& c : cases)
        datagrams.push_back({Sacn::Port,
                             Sacn::Data(Cid, c.SourceName, c.Priority, c.SyncUniverse, c.Sequence, c.Terminated,
                                        c.Universe, reinterpret_cast<const quint8*>(c.Slots.constData()),
                                        int(c.Slots.size()))});
    const std::vector<QJsonObject> packets = Decoded(datagrams);
    ASSERT_EQ(packets.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        const TSacnCase& c = cases[i];
        const QJsonObject& p = packets[i];
        // Names the packet in failures raised inside helpers such as Number, which do not know the
        // index.
        SCOPED_TRACE(testing::Message() << "packet " << i);
        ASSERT_TRUE(p.contains(QStringLiteral("acn"))) << "not read as ACN";
        ExpectWhole(p, int(i));
        EXPECT_EQ(Field(p, QStringLiteral("acn.packet_identifier")).toString(), QStringLiteral("ASC-E1.17"));
        EXPECT_EQ(Number(p, "acn.preamble_size"), 16);
        EXPECT_EQ(Number(p, "acn.postamble_size"), 0);
        EXPECT_EQ(Number(p, "acn.protocol_id"), 4);
        // Compared as QUuid, not as text, so braces and letter case make no difference.
        EXPECT_EQ(QUuid::fromString(Field(p, QStringLiteral("acn.cid")).toString()), Cid);
        EXPECT_EQ(Number(p, "acn.dmx_vector"), 2);
        EXPECT_EQ(Field(p, QStringLiteral("acn.dmx.source_name")).toString(), c.SourceName);
        EXPECT_EQ(Number(p, "acn.dmx.priority"), c.Priority);
        // This dissector predates universe synchronisation and names the sync
        // address by the field's old name.
        EXPECT_EQ(Number(p, "acn.dmx.reserved"), c.SyncUniverse);
        EXPECT_EQ(Number(p, "acn.dmx.seq_number"), c.Sequence);
        EXPECT_EQ(Number(p, "acn.dmx.option_s"), c.Terminated ? 1 : 0);
        EXPECT_EQ(Number(p, "acn.dmx.option_p"), 0);
        EXPECT_EQ(Number(p, "acn.dmx.universe"), c.Universe);
        EXPECT_EQ(Number(p, "acn.dmp_vector"), 2);
        EXPECT_EQ(Number(p, "acn.dmx.first_property_address"), 0);
        EXPECT_EQ(Number(p, "acn.dmx.increment"), 1);
        // The count includes the start code ahead of the slots: 512 slots read back as 513.
        EXPECT_EQ(Number(p, "acn.dmx.count"), c.Slots.size() + 1);
        EXPECT_EQ(Number(p, "acn.dmx.start_code2"), 0);
        // Compared as hex text, so a failure prints readable bytes.
        EXPECT_EQ(SacnSlots(p).toHex(' ').toStdString(), c.Slots.toHex(' ').toStdString());
    }
}

// Bytes of lamps: lamp i is (i, 255 - i, i / 2) before the order.
TControllerPicture Lamps(int count)
{
    TControllerPicture picture;
    // Red rises while green falls, so an exchange of colours shows. Lamp 200 is (200, 55, 100);
    // from lamp 256 on, red and green would repeat.
    for (int i = 0; i < count; ++i)
        picture.push_back({quint8(i), quint8(255 - i), quint8(i / 2)});
    return picture;
}

TEST_F(TsharkDecodeTest, AControllerOverTwoSacnUniversesArrivesLampForLamp)
{
    TOutputSettings output;
    output.Protocol = TOutputProtocol::Sacn;
    output.FirstUniverse = 5;
    output.FirstChannel = 4;
    output.Order = TColourOrder::Grb;
    const TControllerPicture picture = Lamps(256);
    // The first universe holds 3 + 169 * 3 = 510 slots. The two left of 512 are too few for a
    // lamp, and no lamp is split, so lamp 169 opens the second universe.
    const std::vector<TUniverseSlots> universes = SlotsOf(output, picture);
    std::vector<TDatagram> datagrams;
    for (const TUniverseSlots& u : universes)
        datagrams.push_back({Sacn::Port, Sacn::Data(Cid, QStringLiteral("Cuewright"), 100, 7, 1, false, u.Universe,
                                                    reinterpret_cast<const quint8*>(u.Slots.constData()),
                                                    int(u.Slots.size()))});
    const std::vector<QJsonObject> packets = Decoded(datagrams);
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(Number(packets[0], "acn.dmx.universe"), 5);
    EXPECT_EQ(Number(packets[1], "acn.dmx.universe"), 6);
    const QByteArray first = SacnSlots(packets[0]);
    const QByteArray second = SacnSlots(packets[1]);
    // Three slots before the first lamp leave room for 169 lamps.
    ASSERT_EQ(first.size(), 3 + 169 * 3);
    ASSERT_EQ(second.size(), (256 - 169) * 3);
    EXPECT_EQ(first.left(3), QByteArray(3, '\0'));
    for (int i = 0; i < 256; ++i) {
        const QByteArray& received = i < 169 ? first : second;
        // Lamp 168 is at 3 + 504 = 507, the last in the first universe; lamp 169 is at 0 in the
        // second, where the first channel no longer shifts anything.
        const int at = i < 169 ? 3 + 3 * i : 3 * (i - 169);
        const TLampRgb& lamp = picture[size_t(i)];
        // The picture stays in red, green, blue; only the wire has the Grb order. Lamp 10, (10,
        // 245, 5), must arrive as 245, 10, 5.
        const char grb[] = {char(lamp.G), char(lamp.R), char(lamp.B)};
        EXPECT_EQ(received.mid(at, 3), QByteArray(grb, 3)) << "lamp " << i;
    }
}

// What goes into ArtNet::Dmx and is expected back. The cases use even slot counts, so the length
// read back equals Slots.size(); the odd count is tested apart.
struct TArtNetCase {
    quint8 Sequence;
    quint8 Physical;
    quint16 PortAddress;
    QByteArray Slots;
};

TEST_F(TsharkDecodeTest, ArtDmxAndArtSyncReadBack)
{
    const std::vector<TArtNetCase> cases = {
        {1, 0, 0, Counting(512, 7)},
        {255, 3, 0x7fff, Counting(2, 9)},
        {128, 1, 0x1234, QByteArray(170 * 3, '\0')},
    };
    std::vector<TDatagram> datagrams;
    for (const TArtNetCase& c : cases)
        datagrams.push_back({ArtNet::Port, ArtNet::Dmx(c.Sequence, c.Physical, c.PortAddress,
                                                       reinterpret_cast<const quint8*>(c.Slots.constData()),
                                                       int(c.Slots.size()))});
    // An odd count goes out with a dark pad slot after it.
    const quint8 odd[] = {10, 20, 30};
    datagrams.push_back({ArtNet::Port, ArtNet::Dmx(9, 0, 0x0102, odd, 3)});
    datagrams.push_back({ArtNet::Port, ArtNet::Sync()});

    const std::vector<QJsonObject> packets = Decoded(datagrams);
    ASSERT_EQ(packets.size(), cases.size() + 2);
    // Checks what ArtDmx and ArtSync have in common, so it runs over every packet. The next loop
    // stops at cases.size(), because the padded packet and the sync after it have no entry in
    // cases.
    for (size_t i = 0; i < packets.size(); ++i) {
        const QJsonObject& p = packets[i];
        SCOPED_TRACE(testing::Message() << "packet " << i);
        ASSERT_TRUE(p.contains(QStringLiteral("artnet"))) << "not read as Art-Net";
        ExpectWhole(p, int(i));
        EXPECT_EQ(Field(p, QStringLiteral("artnet.header.id")).toString(), QStringLiteral("Art-Net"));
        EXPECT_EQ(Number(p, "artnet.header.protver"), 14);
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        const TArtNetCase& c = cases[i];
        const QJsonObject& p = packets[i];
        SCOPED_TRACE(testing::Message() << "packet " << i);
        EXPECT_EQ(Number(p, "artnet.header.opcode"), 0x5000);
        EXPECT_EQ(Number(p, "artnet.output.sequence"), c.Sequence);
        EXPECT_EQ(Number(p, "artnet.output.physical"), c.Physical);
        EXPECT_EQ(Number(p, "artnet.output.universe"), c.PortAddress);
        EXPECT_EQ(Number(p, "artnet.output.length"), c.Slots.size());
        EXPECT_EQ(ColonHex(p, "dmx_chan.data_filter").toHex(' ').toStdString(), c.Slots.toHex(' ').toStdString());
    }
    // The first packet after the cases is the one of three slots: it reads back with length 4, as
    // 10, 20, 30 and a zero.
    const QJsonObject& padded = packets[cases.size()];
    EXPECT_EQ(Number(padded, "artnet.output.length"), 4);
    EXPECT_EQ(Number(padded, "artnet.output.universe"), 0x0102);
    EXPECT_EQ(ColonHex(padded, "dmx_chan.data_filter"), QByteArray::fromHex("0a141e00"));
    EXPECT_EQ(Number(packets.back(), "artnet.header.opcode"), 0x5200);
}

} // namespace
