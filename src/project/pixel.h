#pragma once

#include <QtGlobal>
#include <memory>

class TProject;
class TPixel;
class TFramePixel;
class TReadStream;
class TWriteStream;

// 32-bit colour laid out 0x00BBGGRR: red in the lowest byte.
using TColor = quint32;

constexpr TColor RGBToColor(quint8 r, quint8 g, quint8 b)
{
    return TColor(r) | (TColor(g) << 8) | (TColor(b) << 16);
}

// Radius of every pixel and clone circle in bitmap pixels; also the hit
// radius, the grid step and the spacing unit of generated layouts.
constexpr qint32 PixelRadius = 13;

// A further place on the screen where its parent lamp is shown again. It has
// no colour of its own.
class TClone {
public:
    TClone(TProject* project, TPixel* parent);
    virtual ~TClone() = default;
    TClone(const TClone&) = delete;
    TClone& operator=(const TClone&) = delete;

    // One clone record: parent id, X, Y. The parent is resolved by the template.
    static std::unique_ptr<TClone> Load(TProject* project, TReadStream& stream);
    void Save(TWriteStream& stream) const;

    TProject* Project() const { return FProject; }
    TPixel* Parent() const { return FParent; }
    void SetParent(TPixel* parent) { FParent = parent; }
    qint32 ParentId() const { return FParentId; }
    bool IsPixel() const;

    qint32 X() const { return FX; }
    qint32 Y() const { return FY; }
    void SetX(qint32 value);
    void SetY(qint32 value);
    // A working copy (the debugger's pixels) belongs to the project only to
    // read its mode: its changes are not the project's.
    void SetWorkingCopy() { FWorkingCopy = true; }
    // Direct stores for loading and drawing code that must not mark the project.
    void StorePosition(qint32 x, qint32 y)
    {
        FX = x;
        FY = y;
    }

    // True when the point lies strictly within PixelRadius of the centre.
    bool HitTest(qint32 px, qint32 py) const;
    // Grows the rectangle so that it contains the circle's box.
    void ExtendRect(qint32& left, qint32& top, qint32& right, qint32& bottom) const;

    // The number drawn inside the circle: for a clone the project's pixel
    // count plus the parent's id, so every clone of a pixel shares one label.
    // 64 bits wide: the pixel count and an id together may pass 32 bits.
    virtual qint64 LabelNumber() const;

protected:
    TClone(TProject* project) : FProject(project), FParent(nullptr) {}
    void MarkModified() const;

private:
    TProject* FProject;
    qint32 FParentId = 0;
    TPixel* FParent;
    qint32 FX = 0;
    qint32 FY = 0;
    bool FWorkingCopy = false;
};

// A lamp: the number scripts address it by and its current colour.
class TPixel : public TClone {
public:
    explicit TPixel(TProject* project);

    // One pixel record: X, Y, Id, R, G, B, Bright, Fade.
    static std::unique_ptr<TPixel> Load(TProject* project, TReadStream& stream);
    void Save(TWriteStream& stream) const;

    quint8 R() const { return FR; }
    quint8 G() const { return FG; }
    quint8 B() const { return FB; }
    quint8 Bright() const { return FBright; }
    qint8 Fade() const { return FFade; }
    qint32 Id() const { return FId; }
    void SetR(quint8 value);
    void SetG(quint8 value);
    void SetB(quint8 value);
    void SetBright(quint8 value);
    void SetFade(qint8 value);
    void SetId(qint32 value);

    // In show mode the colour reads as the lamp would light: every component
    // scaled by brightness. In the edit modes it is the plain colour.
    TColor Color() const;
    // Writes R, G and B through their setters; the top byte is ignored.
    void SetColor(TColor value);
    TColor PlainColor() const { return RGBToColor(FR, FG, FB); }

    // Direct stores that leave the project's modified flag alone.
    void StoreColor(quint8 r, quint8 g, quint8 b, quint8 bright, qint8 fade)
    {
        FR = r;
        FG = g;
        FB = b;
        FBright = bright;
        FFade = fade;
    }
    void StoreId(qint32 id) { FId = id; }
    // The controller the lamp hangs on, an index into the project's
    // controllers. Setting it makes the project number its lamps again.
    qint32 ControllerIndex() const { return FController; }
    void SetControllerIndex(qint32 value);

    // Copies colour, brightness, fade and id without marking the project;
    // the position only when asked.
    void CopyFrom(const TPixel& source, bool withPosition);
    void CopyFrom(const TFramePixel& source, bool withPosition);

    qint64 LabelNumber() const override { return FId; }

private:
    qint32 FId = 0;
    qint32 FController = 0;
    quint8 FB = 0;
    quint8 FBright = 0;
    qint8 FFade = 0;
    quint8 FG = 0;
    quint8 FR = 0;
};

// Brightness scaling of one component as the controller does it.
constexpr quint8 ScaleByBright(quint8 component, quint8 bright)
{
    return static_cast<quint8>((unsigned(component) * (unsigned(bright) + 1)) >> 8);
}
