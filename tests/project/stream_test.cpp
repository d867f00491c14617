/*
 * Feeds hand-made bytes to the read stream and compares the write stream's output with such bytes.
 * Integers take four bytes, strings a four-byte length and then their text, and both streams
 * report failure by throwing EError. Output is judged only after Flush.
 */
#include "project/error.h"
#include "project/stream.h"
#include "support/memorydevice.h"
#include "support/projectbuilder.h"

#include <gtest/gtest.h>

#include <limits>

namespace {
// Gives a text even when nothing is thrown, so a read that wrongly succeeds shows up as a plain
// mismatch. The lambdas passed in must capture nothing, as they become function pointers.
QString ReadError(const QByteArray& data, void (*read)(TReadStream&))
{
    TMemoryDevice device(data);
    TReadStream stream(device);
    try {
        read(stream);
    } catch (const EError& e) {
        return e.Message();
    }
    return QStringLiteral("no error");
}
} // namespace

TEST(Stream, FieldsAreLittleEndianAndSigned)
{
    TMemoryDevice device(TBytes().I32(-2).U8(0xFF).U8(0x80).I32(0x01020304).Data());
    TReadStream stream(device);
    EXPECT_EQ(stream.ReadInt32(), -2);
    EXPECT_EQ(stream.ReadS8(), -1);
    EXPECT_EQ(stream.ReadU8(), 0x80);
    EXPECT_EQ(stream.ReadInt32(), 0x01020304);
}

TEST(Stream, StringRecordsWithZeroOrNegativeLengthAreEmptyAndConsumeNothingMore)
{
    TMemoryDevice device(TBytes().I32(0).I32(-5).I32(3).Raw("abc").I32(7).Data());
    TReadStream stream(device);
    EXPECT_EQ(stream.ReadString(), QString());
    EXPECT_EQ(stream.ReadString(), QString());
    EXPECT_EQ(stream.ReadString(), QStringLiteral("abc"));
    // Reading 7 here proves that the lengths 0 and -5 took only their own four bytes.
    EXPECT_EQ(stream.ReadInt32(), 7);
}

TEST(Stream, ShortDataFailsWithTheStreamReadError)
{
    EXPECT_EQ(ReadError(QByteArray("\x01\x02\x03", 3), [](TReadStream& s) { s.ReadInt32(); }), "Stream read error");
    EXPECT_EQ(ReadError(QByteArray(), [](TReadStream& s) { s.ReadU8(); }), "Stream read error");
    // The length promises five bytes, but four follow.
    EXPECT_EQ(ReadError(TBytes().I32(5).Raw("abcd").Data(), [](TReadStream& s) { s.ReadString(); }),
              "Stream read error");
}

TEST(Stream, HugeLengthInShortStreamFailsWithoutReservingMemory)
{
    TMemoryDevice device(TBytes().I32(std::numeric_limits<qint32>::max()).Raw("only a few bytes").Data());
    TReadStream stream(device);
    EXPECT_THROW(stream.ReadString(), EError);
    // Reads are asked in bounded chunks, so memory grows with the data only.
    EXPECT_LE(device.LargestRead(), 64 * 1024);
}

TEST(Stream, WriterProducesTheBytesTheReaderExpects)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    TWriteStream stream(buffer);
    stream.WriteInt32(-2);
    stream.WriteS8(-1);
    stream.WriteString(QStringLiteral("LCW project"));
    stream.WriteString(QString());
    stream.Flush();
    // 24 bytes in all; the empty string is written as a bare length of 0.
    EXPECT_EQ(data, TBytes().I32(-2).U8(0xFF).I32(11).Raw("LCW project").I32(0).Data());
}

TEST(Stream, WriteFailureRaisesTheStreamWriteError)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    TWriteStream stream(buffer);
    // Either call may throw, as the stream may hold the bytes back until Flush.
    try {
        stream.WriteInt32(1);
        stream.Flush();
        FAIL() << "writing to a read-only device must fail";
    } catch (const EError& e) {
        EXPECT_EQ(e.Message(), "Stream write error");
    }
}
