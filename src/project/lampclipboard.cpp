/*
 * Carries lamps between a project and the clipboard as a flat run of bytes. Selected gathers the
 * chosen pixels with their clones, Encode writes them out, and Decode rebuilds the same list from
 * bytes that may come from anywhere. Encode and Decode must agree field by field on order and
 * width, since nothing in the data names a field.
 */
#include "lampclipboard.h"

#include "project.h"

#include <QtEndian>
#include <cstring>

const QString LampClipboard::MimeType = QStringLiteral("application/x-cuewright-lamps");

namespace {

constexpr char Magic[8] = {'C', 'W', 'L', 'A', 'M', 'P', 'S', '1'};
// x, y, four colour bytes, fade, clone count.
constexpr qint64 LampSize = 4 + 4 + 4 + 1 + 4;
constexpr qint64 CloneSize = 8;

// Fixes the byte order whatever the machine's own is, so the reader can put the bytes together the
// same way everywhere.
void PutInt32(QByteArray& data, qint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    data.append(bytes, 4);
}

// Keeps a reference, so the byte array must outlive the reader. Its reads move the position
// without any check of their own.
class TReader {
public:
    explicit TReader(const QByteArray& data) : FData(data) {}
    qint64 Left() const { return FData.size() - FAt; }
    // Byte by byte: the callers have checked that the bytes are there.
    qint32 Int32()
    {
        // Unsigned, so that shifting into the top bit is well defined. The highest byte goes in
        // first: bytes 01 02 00 00 give 513.
        quint32 value = 0;
        for (int i = 3; i >= 0; --i)
            value = (value << 8) | quint8(FData.at(FAt + i));
        FAt += 4;
        return qint32(value);
    }
    quint8 Byte() { return quint8(FData.at(FAt++)); }
    void Skip(qint64 count) { FAt += count; }

private:
    const QByteArray& FData;
    qint64 FAt = 0;
};

} // namespace

std::vector<LampClipboard::TLamp> LampClipboard::Selected(const TProject& project)
{
    std::vector<TLamp> lamps;
    const TSelection& selection = project.Selection();
    for (const TPixel* pixel : project.Template().Pixels()) {
        if (!selection.Includes(pixel))
            continue;
        TLamp lamp{{pixel->X(), pixel->Y()}, pixel->R(), pixel->G(), pixel->B(), pixel->Bright(), pixel->Fade(), {}};
        for (const TClone* clone : project.Template().Clones())
            if (clone->Parent() == pixel)
                lamp.Clones.emplace_back(clone->X(), clone->Y());
        lamps.push_back(std::move(lamp));
    }
    return lamps;
}

QByteArray LampClipboard::Encode(const std::vector<TLamp>& lamps)
{
    QByteArray data(Magic, sizeof Magic);
    PutInt32(data, qint32(lamps.size()));
    for (const TLamp& lamp : lamps) {
        PutInt32(data, lamp.At.x());
        PutInt32(data, lamp.At.y());
        for (const quint8 byte : {lamp.R, lamp.G, lamp.B, lamp.Bright, quint8(lamp.Fade)})
            data.append(char(byte));
        PutInt32(data, qint32(lamp.Clones.size()));
        for (const QPoint& clone : lamp.Clones) {
            PutInt32(data, clone.x());
            PutInt32(data, clone.y());
        }
    }
    return data;
}

std::optional<std::vector<LampClipboard::TLamp>> LampClipboard::Decode(const QByteArray& data)
{
    if (data.size() < qsizetype(sizeof Magic) + 4 || std::memcmp(data.constData(), Magic, sizeof Magic) != 0)
        return std::nullopt;
    TReader reader(data);
    reader.Skip(sizeof Magic);
    const qint32 count = reader.Int32();
    // Dividing what is left bounds the count before memory is reserved for it, without a product
    // that could overflow: 40 bytes left allow at most 2 lamps of 17 bytes.
    if (count < 1 || count > reader.Left() / LampSize)
        return std::nullopt;
    std::vector<TLamp> lamps;
    lamps.reserve(size_t(count));
    for (qint32 i = 0; i < count; ++i) {
        // The check on the count left out clones, and those of earlier lamps may have used up the
        // bytes.
        if (reader.Left() < LampSize)
            return std::nullopt;
        TLamp lamp;
        // Read into variables first, because the order in which a call's arguments are evaluated
        // is not fixed and x must be read before y.
        const qint32 x = reader.Int32();
        const qint32 y = reader.Int32();
        lamp.At = QPoint(x, y);
        lamp.R = reader.Byte();
        lamp.G = reader.Byte();
        lamp.B = reader.Byte();
        lamp.Bright = reader.Byte();
        lamp.Fade = qint8(reader.Byte());
        const qint32 clones = reader.Int32();
        if (clones < 0 || clones > reader.Left() / CloneSize)
            return std::nullopt;
        lamp.Clones.reserve(size_t(clones));
        for (qint32 c = 0; c < clones; ++c) {
            const qint32 cx = reader.Int32();
            const qint32 cy = reader.Int32();
            lamp.Clones.emplace_back(cx, cy);
        }
        lamps.push_back(std::move(lamp));
    }
    if (reader.Left() != 0)
        return std::nullopt;
    return lamps;
}
