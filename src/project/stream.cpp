#include "stream.h"

#include "error.h"

#include <QIODevice>
#include <QtEndian>
#include <algorithm>
#include <cstring>

const char* const StreamReadError = "Stream read error";
const char* const StreamWriteError = "Stream write error";

namespace {
constexpr qint64 Chunk = 64 * 1024;
} // namespace

// Replaces the whole buffer, so everything in it must have been consumed. End of data and a device
// error both give an empty buffer and false.
bool TReadStream::Fill()
{
    FBuffer.resize(Chunk);
    const qint64 got = FDevice.read(FBuffer.data(), Chunk);
    FBuffer.resize(got > 0 ? got : 0);
    FPos = 0;
    return got > 0;
}

void TReadStream::ReadAcrossBuffer(char* data, qint64 count)
{
    while (count > 0) {
        if (FPos >= FBuffer.size() && !Fill())
            throw EError(QString::fromLatin1(StreamReadError));
        // With 4 bytes left and 10 wanted, this copies 4, and after a refill the other 6.
        const qint64 part = std::min<qint64>(count, FBuffer.size() - FPos);
        std::memcpy(data, FBuffer.constData() + FPos, size_t(part));
        FPos += part;
        data += part;
        count -= part;
    }
}

qint32 TReadStream::ReadInt32()
{
    char bytes[4];
    ReadExact(bytes, 4);
    return qFromLittleEndian<qint32>(bytes);
}

quint8 TReadStream::ReadU8()
{
    char byte;
    ReadExact(&byte, 1);
    return static_cast<quint8>(byte);
}

qint8 TReadStream::ReadS8()
{
    return static_cast<qint8>(ReadU8());
}

QByteArray TReadStream::ReadBytes(qint64 count)
{
    // A length beyond the end of a file fails before anything is read.
    if (!FDevice.isSequential() && count > FDevice.size() - FDevice.pos() + (FBuffer.size() - FPos))
        throw EError(QString::fromLatin1(StreamReadError));
    QByteArray result;
    while (result.size() < count) {
        const qint64 part = std::min(Chunk, count - result.size());
        const qsizetype old = result.size();
        result.resize(old + part);
        ReadExact(result.data() + old, part);
    }
    return result;
}

QByteArray TReadStream::ReadRest(qint64 limit)
{
    QByteArray result;
    while (result.size() <= limit) {
        if (FPos >= FBuffer.size() && !Fill())
            break;
        const qint64 part = std::min<qint64>(FBuffer.size() - FPos, limit + 1 - result.size());
        result.append(FBuffer.constData() + FPos, qsizetype(part));
        FPos += part;
    }
    return result;
}

QByteArray TReadStream::ReadStringBytes()
{
    const qint32 length = ReadInt32();
    if (length <= 0)
        return {};
    return ReadBytes(length);
}

bool WriteFully(QIODevice& device, const char* data, qint64 count)
{
    qint64 done = 0;
    for (int attempt = 0; attempt < 2 && done < count; ++attempt) {
        const qint64 written = device.write(data + done, count - done);
        if (written <= 0)
            return false;
        done += written;
    }
    return done == count;
}

TWriteStream::TWriteStream(QIODevice& device) : FDevice(device)
{
    FBuffer.reserve(Chunk);
}

void TWriteStream::WriteExact(const char* data, qint64 count)
{
    if (FBuffer.size() + count > Chunk)
        Flush();
    if (count >= Chunk) {
        if (!WriteFully(FDevice, data, count))
            throw EError(QString::fromLatin1(StreamWriteError));
        return;
    }
    FBuffer.append(data, qsizetype(count));
}

void TWriteStream::Flush()
{
    if (FBuffer.isEmpty())
        return;
    const qint64 size = FBuffer.size();
    const bool written = WriteFully(FDevice, FBuffer.constData(), size);
    FBuffer.resize(0); // keeps the capacity
    if (!written)
        throw EError(QString::fromLatin1(StreamWriteError));
}

void TWriteStream::WriteInt32(qint32 value)
{
    char bytes[4];
    qToLittleEndian<qint32>(value, bytes);
    WriteExact(bytes, 4);
}

void TWriteStream::WriteU8(quint8 value)
{
    const char byte = static_cast<char>(value);
    WriteExact(&byte, 1);
}

void TWriteStream::WriteS8(qint8 value)
{
    WriteU8(static_cast<quint8>(value));
}

void TWriteStream::WriteBytes(const QByteArray& bytes)
{
    WriteExact(bytes.constData(), bytes.size());
}

void TWriteStream::WriteStringBytes(const QByteArray& bytes)
{
    WriteInt32(static_cast<qint32>(bytes.size()));
    WriteBytes(bytes);
}

qint64 TReadStream::BytesLeft() const
{
    return qint64(FBuffer.size() - FPos) + FDevice.bytesAvailable();
}
