#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QtEndian>
#include <algorithm>

// A readable in-memory device that remembers the largest single read asked of
// it, to show that readers do not size buffers from untrusted counts.
class TMemoryDevice : public QBuffer {
public:
    explicit TMemoryDevice(const QByteArray& data) : FData(data)
    {
        setBuffer(&FData);
        open(QIODevice::ReadOnly);
    }
    qint64 LargestRead() const { return FLargestRead; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        FLargestRead = std::max(FLargestRead, maxSize);
        return QBuffer::readData(data, maxSize);
    }

private:
    QByteArray FData;
    qint64 FLargestRead = 0;
};

// Builds little-endian test data field by field.
class TBytes {
public:
    TBytes& I32(qint32 value)
    {
        char b[4];
        qToLittleEndian(value, b);
        FData.append(b, 4);
        return *this;
    }
    TBytes& U8(quint8 value)
    {
        FData.append(char(value));
        return *this;
    }
    TBytes& Raw(const QByteArray& bytes)
    {
        FData.append(bytes);
        return *this;
    }
    // X, Y, Id, R, G, B, Bright, Fade
    TBytes& Pixel(qint32 x, qint32 y, qint32 id, quint8 r = 0, quint8 g = 0, quint8 b = 0, quint8 bright = 0,
                  qint8 fade = 0)
    {
        return I32(x).I32(y).I32(id).U8(r).U8(g).U8(b).U8(bright).U8(quint8(fade));
    }
    TBytes& Clone(qint32 parentId, qint32 x, qint32 y) { return I32(parentId).I32(x).I32(y); }
    const QByteArray& Data() const { return FData; }

private:
    QByteArray FData;
};
