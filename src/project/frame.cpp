#include "frame.h"

#include "project.h"
#include "stream.h"

#include <QtEndian>
#include <algorithm>

TFramePixel TFramePixel::Of(const TPixel& pixel)
{
    TFramePixel result;
    result.CopyFrom(pixel);
    return result;
}

void TFramePixel::CopyFrom(const TPixel& source)
{
    FId = source.Id();
    FR = source.R();
    FG = source.G();
    FB = source.B();
    FBright = source.Bright();
    FFade = source.Fade();
}

TFramePixel TFramePixel::Decode(const char* record)
{
    TFramePixel pixel;
    // A record is packed without padding: three little-endian 32-bit numbers at 0, 4 and 8, then
    // five single bytes up to 16. Reading it field by field works at any alignment and on any byte
    // order.
    pixel.FX = qFromLittleEndian<qint32>(record);
    pixel.FY = qFromLittleEndian<qint32>(record + 4);
    pixel.FId = qFromLittleEndian<qint32>(record + 8);
    pixel.FR = quint8(record[12]);
    pixel.FG = quint8(record[13]);
    pixel.FB = quint8(record[14]);
    pixel.FBright = quint8(record[15]);
    pixel.FFade = qint8(record[16]);
    return pixel;
}

void TFramePixel::Encode(char* record) const
{
    qToLittleEndian<qint32>(FX, record);
    qToLittleEndian<qint32>(FY, record + 4);
    qToLittleEndian<qint32>(FId, record + 8);
    record[12] = char(FR);
    record[13] = char(FG);
    record[14] = char(FB);
    record[15] = char(FBright);
    record[16] = char(FFade);
}

namespace {
// Records are moved in blocks: one stream call per block instead of per field.
constexpr qint64 BlockRecords = 4096;
} // namespace

std::unique_ptr<TFrame> TFrame::Load(TProject* project, TReadStream& stream, qint64 keep, qint64* records)
{
    auto frame = std::make_unique<TFrame>(project);
    frame->FTime = stream.ReadU8();
    qint64 remaining = stream.ReadInt32();
    if (records)
        *records = std::max<qint64>(remaining, 0);
    std::vector<char> block;
    std::vector<TFramePixel>& pixels = frame->FPixels;
    // The records the file really holds are reserved at once: growing by
    // doubling would copy each frame twice and leave a third of it unused.
    // A count beyond the bytes left reserves no more than those bytes hold.
    const qint64 held = std::min({remaining, keep, stream.BytesLeft() / TFramePixel::RecordSize});
    if (held > 0)
        pixels.reserve(size_t(held));
    while (remaining > 0) {
        const qint64 count = std::min(remaining, BlockRecords);
        // The count comes from the file: memory is reserved only for records
        // that were really read.
        const char* view = stream.ReadView(count * TFramePixel::RecordSize, block);
        remaining -= count;
        const qint64 kept = std::clamp<qint64>(keep - qint64(pixels.size()), 0, count);
        if (kept == 0)
            continue;
        const size_t first = pixels.size();
        if (pixels.capacity() < first + size_t(kept))
            pixels.reserve(std::max(pixels.capacity() * 2, first + size_t(kept)));
        pixels.resize(first + size_t(kept));
        for (qint64 i = 0; i < kept; ++i)
            pixels[first + size_t(i)] = TFramePixel::Decode(view + i * TFramePixel::RecordSize);
    }
    return frame;
}

void TFrame::Save(TWriteStream& stream) const
{
    stream.WriteU8(FTime);
    stream.WriteInt32(static_cast<qint32>(FPixels.size()));
    char block[BlockRecords * TFramePixel::RecordSize];
    size_t used = 0;
    for (const TFramePixel& pixel : FPixels) {
        pixel.Encode(block + used);
        used += TFramePixel::RecordSize;
        // The buffer is a whole number of records long, so a full block ends exactly here and no
        // record is split.
        if (used == sizeof block) {
            stream.WriteExact(block, qint64(used));
            used = 0;
        }
    }
    // The rest that did not fill a block; its length is zero when the records came out even.
    stream.WriteExact(block, qint64(used));
}

void TFrame::SetTime(quint8 value)
{
    // Setting the same duration again does not count as a change. A frame may also have no
    // project, and then nothing is marked.
    if (FTime == value)
        return;
    FTime = value;
    if (FProject)
        FProject->MarkModified();
}
