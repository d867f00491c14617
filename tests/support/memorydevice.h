#pragma once

#include <QBuffer>
#include <QByteArray>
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
