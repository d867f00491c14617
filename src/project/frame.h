#pragma once

#include "owninglist.h"
#include "pixel.h"

// One step of an animation: a duration and a colour snapshot. Entry i of
// Pixels belongs to entry i of the template's pixels; the link is purely
// positional, and positions are never copied into frames.
class TFrame {
public:
    explicit TFrame(TProject* project) : FProject(project) {}

    // A frame record: time byte, pixel count, pixel records.
    static std::unique_ptr<TFrame> Load(TProject* project, TReadStream& stream);
    void Save(TWriteStream& stream) const;

    TProject* Project() const { return FProject; }
    TOwningList<TPixel>& Pixels() { return FPixels; }
    const TOwningList<TPixel>& Pixels() const { return FPixels; }

    // Duration in steps of 10 ms.
    quint8 Time() const { return FTime; }
    void SetTime(quint8 value);

private:
    TProject* FProject;
    TOwningList<TPixel> FPixels;
    quint8 FTime = 0;
};
