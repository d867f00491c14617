#include "frame.h"

#include "project.h"
#include "stream.h"

std::unique_ptr<TFrame> TFrame::Load(TProject* project, TReadStream& stream)
{
    auto frame = std::make_unique<TFrame>(project);
    frame->FTime = stream.ReadU8();
    const qint32 count = stream.ReadInt32();
    for (qint32 i = 0; i < count; ++i)
        frame->FPixels.Add(TPixel::Load(project, stream));
    return frame;
}

void TFrame::Save(TWriteStream& stream) const
{
    stream.WriteU8(FTime);
    stream.WriteInt32(FPixels.Count());
    for (const TPixel* pixel : FPixels)
        pixel->Save(stream);
}

void TFrame::SetTime(quint8 value)
{
    if (FTime == value)
        return;
    FTime = value;
    if (FProject)
        FProject->MarkModified();
}
