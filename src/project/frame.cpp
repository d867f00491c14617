#include "frame.h"

#include "project.h"
#include "stream.h"

#include <QtEndian>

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

TFramePixel TFramePixel::Load(TReadStream& stream)
{
    char record[17];
    stream.ReadExact(record, sizeof record);
    TFramePixel pixel;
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

void TFramePixel::Save(TWriteStream& stream) const
{
    char record[17];
    qToLittleEndian<qint32>(FX, record);
    qToLittleEndian<qint32>(FY, record + 4);
    qToLittleEndian<qint32>(FId, record + 8);
    record[12] = char(FR);
    record[13] = char(FG);
    record[14] = char(FB);
    record[15] = char(FBright);
    record[16] = char(FFade);
    stream.WriteExact(record, sizeof record);
}

std::unique_ptr<TFrame> TFrame::Load(TProject* project, TReadStream& stream)
{
    auto frame = std::make_unique<TFrame>(project);
    frame->FTime = stream.ReadU8();
    const qint32 count = stream.ReadInt32();
    // Grows with the records really read, never with the count alone.
    for (qint32 i = 0; i < count; ++i)
        frame->FPixels.push_back(TFramePixel::Load(stream));
    return frame;
}

void TFrame::Save(TWriteStream& stream) const
{
    stream.WriteU8(FTime);
    stream.WriteInt32(static_cast<qint32>(FPixels.size()));
    for (const TFramePixel& pixel : FPixels)
        pixel.Save(stream);
}

void TFrame::SetTime(quint8 value)
{
    if (FTime == value)
        return;
    FTime = value;
    if (FProject)
        FProject->MarkModified();
}
