#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstring>
#include <vector>

class QIODevice;

// Little-endian field readers and writers over a device, with a buffer of
// their own so that reading a record field by field costs no device call per
// field. Every failure raises EError with the stream's own message
// ("Stream read error", "Stream write error"), which is what the user
// finally reads in the log.
class TReadStream {
public:
    explicit TReadStream(QIODevice& device) : FDevice(device) {}

    qint32 ReadInt32();
    quint8 ReadU8();
    qint8 ReadS8();
    // Reads exactly count bytes. Memory grows only with what was really read,
    // so a huge length from a damaged file fails at the end of the data
    // instead of reserving gigabytes first.
    QByteArray ReadBytes(qint64 count);
    // A string record: int32 length, then that many bytes, as they are; a
    // length of 0 or less is the empty text and consumes nothing more.
    QByteArray ReadStringBytes();
    // The same read as UTF-8.
    QString ReadString() { return QString::fromUtf8(ReadStringBytes()); }
    // What is left of the device, up to limit bytes: at most limit + 1 are
    // taken, so the caller sees that more was there without holding it all.
    QByteArray ReadRest(qint64 limit);
    // Reads exactly count bytes into data.
    void ReadExact(char* data, qint64 count)
    {
        if (count <= FBuffer.size() - FPos) {
            std::memcpy(data, FBuffer.constData() + FPos, size_t(count));
            FPos += count;
            return;
        }
        ReadAcrossBuffer(data, count);
    }

    // Consumes count bytes and returns them in place when they lie in the
    // buffer, so records can be decoded without a copy; otherwise copies them
    // into scratch (resized as needed) and returns that.
    const char* ReadView(qint64 count, std::vector<char>& scratch)
    {
        if (count <= FBuffer.size() - FPos) {
            const char* view = FBuffer.constData() + FPos;
            FPos += count;
            return view;
        }
        scratch.resize(size_t(count));
        ReadAcrossBuffer(scratch.data(), count);
        return scratch.data();
    }

    // The bytes still to read, as far as the device knows them: a length
    // read from the file can be held to what is really there.
    qint64 BytesLeft() const;

private:
    void ReadAcrossBuffer(char* data, qint64 count);
    bool Fill();
    QIODevice& FDevice;
    QByteArray FBuffer;
    qsizetype FPos = 0;
};

class TWriteStream {
public:
    explicit TWriteStream(QIODevice& device);

    void WriteInt32(qint32 value);
    void WriteU8(quint8 value);
    void WriteS8(qint8 value);
    void WriteBytes(const QByteArray& bytes);
    void WriteString(const QString& text) { WriteStringBytes(text.toUtf8()); }
    void WriteStringBytes(const QByteArray& bytes);
    void WriteExact(const char* data, qint64 count);
    // Hands the buffered bytes to the device; callers flush before closing.
    void Flush();

private:
    QIODevice& FDevice;
    QByteArray FBuffer;
};

extern const char* const StreamReadError;
extern const char* const StreamWriteError;

// Writes all count bytes; false when the device took fewer. A file that
// takes part of the bytes (the disk filled up on the way) reports no error;
// the rest is offered once more, so that the device's errorString() then
// gives the system's reason.
bool WriteFully(QIODevice& device, const char* data, qint64 count);
