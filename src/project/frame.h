#pragma once

#include "pixel.h"

#include <limits>
#include <vector>

// One entry of a frame's colour snapshot: the values of a pixel record. A
// frame holds them by value; a long animation holds millions of them, and a
// full pixel object for each would take several times the file's size.
class TFramePixel {
public:
    TFramePixel() = default;
    // The colour values and id of a template pixel; positions are never copied
    // into frames.
    static TFramePixel Of(const TPixel& pixel);
    static constexpr int RecordSize = 17;
    // One pixel record in and out of a buffer of RecordSize bytes.
    static TFramePixel Decode(const char* record);
    void Encode(char* record) const;

    qint32 X() const { return FX; }
    qint32 Y() const { return FY; }
    qint32 Id() const { return FId; }
    quint8 R() const { return FR; }
    quint8 G() const { return FG; }
    quint8 B() const { return FB; }
    quint8 Bright() const { return FBright; }
    qint8 Fade() const { return FFade; }
    TColor PlainColor() const { return RGBToColor(FR, FG, FB); }
    // R, G and B from a colour; brightness, fade and id stay.
    void SetPlainColor(TColor value)
    {
        FR = quint8(value & 0xFF);
        FG = quint8((value >> 8) & 0xFF);
        FB = quint8((value >> 16) & 0xFF);
    }

    void CopyFrom(const TPixel& source);
    // Colour, brightness and fade as an effect or a picture writes them; the
    // id stays.
    void SetLook(quint8 r, quint8 g, quint8 b, quint8 bright, qint8 fade)
    {
        FR = r;
        FG = g;
        FB = b;
        FBright = bright;
        FFade = fade;
    }
    // The number follows its pixel's when pixels before it are deleted.
    void SetId(qint32 id) { FId = id; }
    bool operator==(const TFramePixel&) const = default;

private:
    qint32 FX = 0;
    qint32 FY = 0;
    qint32 FId = 0;
    quint8 FR = 0;
    quint8 FG = 0;
    quint8 FB = 0;
    quint8 FBright = 0;
    qint8 FFade = 0;
};

// One step of an animation: a duration and a colour snapshot. Entry i of
// Pixels belongs to entry i of the template's pixels; the link is purely
// positional.
class TFrame {
public:
    explicit TFrame(TProject* project) : FProject(project) {}
    // A frame made by the program, before it joins the animation: nothing
    // is marked modified, the step that puts it in does that.
    TFrame(TProject* project, quint8 time, std::vector<TFramePixel> pixels)
        : FProject(project), FPixels(std::move(pixels)), FTime(time)
    {
    }

    // A frame record: time byte, pixel count, pixel records; records beyond
    // the first keep are read past. records, given, takes the count of the
    // record's entries.
    static std::unique_ptr<TFrame> Load(TProject* project, TReadStream& stream,
                                        qint64 keep = std::numeric_limits<qint64>::max(), qint64* records = nullptr);
    void Save(TWriteStream& stream) const;

    TProject* Project() const { return FProject; }
    const std::vector<TFramePixel>& Pixels() const { return FPixels; }
    std::vector<TFramePixel>& Pixels() { return FPixels; }

    // Duration in steps of 10 ms.
    quint8 Time() const { return FTime; }
    void SetTime(quint8 value);

private:
    TProject* FProject;
    std::vector<TFramePixel> FPixels;
    quint8 FTime = 0;
};
