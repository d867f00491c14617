#include "template.h"

#include "error.h"
#include "stream.h"

#include <unordered_map>

std::unique_ptr<TTemplate> TTemplate::Load(TProject* project, TReadStream& stream)
{
    auto result = std::make_unique<TTemplate>(project);
    // Counts come from the file: records are appended one by one as they are
    // read, never reserved ahead, so a damaged count fails at the end of the data.
    // A count beyond a bound is refused once the records prove it, so that a
    // damaged count still reads as the short file it is.
    const qint32 pixelCount = stream.ReadInt32();
    for (qint32 i = 0; i < pixelCount; ++i) {
        if (i == MaxPixels)
            throw EError(QStringLiteral("Too many pixels: %1, a project holds at most %2").arg(pixelCount).arg(MaxPixels));
        result->FPixels.Add(TPixel::Load(project, stream));
    }
    const qint32 cloneCount = stream.ReadInt32();
    for (qint32 i = 0; i < cloneCount; ++i) {
        if (i == MaxClones)
            throw EError(QStringLiteral("Too many clones: %1, a project holds at most %2").arg(cloneCount).arg(MaxClones));
        result->FClones.Add(TClone::Load(project, stream));
    }
    // The first pixel of an id is its clones' parent; one pass finds them all.
    std::unordered_map<qint32, TPixel*> byId;
    byId.reserve(size_t(result->FPixels.Count()));
    for (TPixel* pixel : result->FPixels)
        byId.try_emplace(pixel->Id(), pixel);
    for (TClone* clone : result->FClones) {
        const auto parent = byId.find(clone->ParentId());
        // An unknown parent: the search raises the error.
        clone->SetParent(parent != byId.end() ? parent->second : result->FindPixelById(clone->ParentId()));
    }
    return result;
}

void TTemplate::Save(TWriteStream& stream) const
{
    stream.WriteInt32(FPixels.Count());
    for (const TPixel* pixel : FPixels)
        pixel->Save(stream);
    stream.WriteInt32(FClones.Count());
    for (const TClone* clone : FClones)
        clone->Save(stream);
}

TPixel* TTemplate::FindPixelById(qint32 id) const
{
    for (TPixel* pixel : FPixels)
        if (pixel->Id() == id)
            return pixel;
    throw EError(QStringLiteral("Error loading clone parent %1").arg(id));
}

void TTemplate::SetAllColors(const TPixel* source)
{
    for (TPixel* pixel : FPixels) {
        if (source)
            pixel->StoreColor(source->R(), source->G(), source->B(), source->Bright(), source->Fade());
        else
            pixel->StoreColor(0, 0, 0, 0, 0);
    }
}
