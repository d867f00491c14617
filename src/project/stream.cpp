#include "stream.h"

#include "error.h"

#include <QIODevice>
#include <QtEndian>
#include <algorithm>

const char* const StreamReadError = "Stream read error";
const char* const StreamWriteError = "Stream write error";

void TReadStream::ReadExact(char* data, qint64 count)
{
    qint64 done = 0;
    while (done < count) {
        const qint64 got = FDevice.read(data + done, count - done);
        if (got <= 0)
            throw EError(QString::fromLatin1(StreamReadError));
        done += got;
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
    constexpr qint64 Chunk = 64 * 1024;
    QByteArray result;
    while (result.size() < count) {
        const qint64 part = std::min(Chunk, count - result.size());
        const qsizetype old = result.size();
        result.resize(old + part);
        ReadExact(result.data() + old, part);
    }
    return result;
}

QString TReadStream::ReadString()
{
    const qint32 length = ReadInt32();
    if (length <= 0)
        return {};
    return QString::fromUtf8(ReadBytes(length));
}

void TWriteStream::WriteExact(const char* data, qint64 count)
{
    if (FDevice.write(data, count) != count)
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

void TWriteStream::WriteString(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    WriteInt32(static_cast<qint32>(bytes.size()));
    WriteBytes(bytes);
}
