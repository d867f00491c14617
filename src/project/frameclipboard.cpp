#include "frameclipboard.h"

#include "error.h"
#include "project.h"
#include "stream.h"

#include <QBuffer>
#include <algorithm>

const QString FrameClipboard::MimeType = QStringLiteral("application/x-cuewright-frames");

namespace {

constexpr char Magic[8] = {'C', 'W', 'F', 'R', 'A', 'M', 'E', 'S'};
constexpr qint64 HeaderSize = sizeof Magic + 3 * 4;
// A time byte and an entry count.
constexpr qint64 FrameHeaderSize = 1 + 4;

[[noreturn]] void Damaged()
{
    throw EError(QStringLiteral("Cannot paste frames: the clipboard's data are damaged"));
}

// Little-endian, byte by byte: the callers have checked that the bytes are
// there.
qint32 Int32At(const QByteArray& data, qint64 offset)
{
    quint32 value = 0;
    // The highest byte goes in first, so 01 02 00 00 gives 0x0201, or 513. A set top bit makes the
    // result negative, which the count checks reject.
    for (qint64 i = 3; i >= 0; --i)
        value = (value << 8) | quint8(data.at(offset + i));
    return qint32(value);
}

// Walks the frame records without keeping anything: every count must be
// backed by the bytes that follow it, and the last record must end the data.
void CheckFrames(const QByteArray& data, qint32 frameCount)
{
    const qint64 size = data.size();
    qint64 at = HeaderSize;
    // Dividing the room left avoids a product that could overflow: 30 bytes leave 10 after the
    // header, enough for at most 2 frames.
    if (frameCount < 1 || frameCount > (size - at) / FrameHeaderSize)
        Damaged();
    for (qint32 f = 0; f < frameCount; ++f) {
        // The check above counted frame headers only; the entries of earlier frames may have used
        // up those bytes.
        if (size - at < FrameHeaderSize)
            Damaged();
        const qint32 entries = Int32At(data, at + 1);
        at += FrameHeaderSize;
        if (entries < 0 || entries > (size - at) / TFramePixel::RecordSize)
            Damaged();
        at += qint64(entries) * TFramePixel::RecordSize;
    }
    if (at != size)
        Damaged();
}

} // namespace

QByteArray FrameClipboard::Encode(const TProject& project, const std::vector<int>& rows)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TWriteStream stream(buffer);
    stream.WriteExact(Magic, sizeof Magic);
    stream.WriteInt32(Version);
    stream.WriteInt32(project.PixelCount());
    stream.WriteInt32(qint32(rows.size()));
    for (int row : rows)
        project.Frame(row)->Save(stream);
    stream.Flush();
    return bytes;
}

std::vector<std::unique_ptr<TFrame>> FrameClipboard::Decode(const QByteArray& data, TProject& project)
{
    if (data.size() < HeaderSize || !data.startsWith(QByteArray::fromRawData(Magic, sizeof Magic)))
        Damaged();
    const qint32 version = Int32At(data, sizeof Magic);
    if (version != Version)
        throw EError(QStringLiteral("Cannot paste frames: they were copied by another version of the program "
                                    "(format %1)")
                         .arg(version));
    const qint32 pixelCount = Int32At(data, sizeof Magic + 4);
    const qint32 frameCount = Int32At(data, sizeof Magic + 8);
    CheckFrames(data, frameCount);
    // Entries belong to pixels by position only: in a template of another
    // size they would light the wrong lamps.
    if (pixelCount != project.PixelCount())
        throw EError(QStringLiteral("Cannot paste frames of a template of %1 pixels into one of %2 pixels")
                         .arg(pixelCount)
                         .arg(project.PixelCount()));

    if (qint64(frameCount) + project.FrameCount() > TProject::MaxFrames)
        throw EError(QStringLiteral("Cannot paste frames: the animation would hold more than %1 frames")
                         .arg(TProject::MaxFrames));
    if (qint64(frameCount) * project.PixelCount() + project.FrameEntryCount() > TProject::MaxFrameEntries)
        throw EError(QStringLiteral("Cannot paste frames: the animation would hold more than %1 frame entries")
                         .arg(TProject::MaxFrameEntries));

    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    buffer.seek(HeaderSize);
    TReadStream stream(buffer);
    const TOwningList<TPixel>& pixels = project.Template().Pixels();
    std::vector<std::unique_ptr<TFrame>> frames;
    frames.reserve(size_t(frameCount));
    std::vector<int> fitted;
    for (qint32 f = 0; f < frameCount; ++f) {
        qint64 records = 0;
        std::unique_ptr<TFrame> frame = TFrame::Load(&project, stream, project.PixelCount(), &records);
        // The header's count says nothing about the records: each frame is
        // held to the template on its own.
        if (project.FitToTemplate(*frame) || records != project.PixelCount())
            fitted.push_back(f + 1);
        std::vector<TFramePixel>& entries = frame->Pixels();
        for (size_t i = 0; i < entries.size(); ++i)
            entries[i].SetId(pixels[int(i)]->Id());
        frames.push_back(std::move(frame));
    }
    project.WarnFitted(fitted, QStringLiteral(" on the clipboard"));
    return frames;
}
