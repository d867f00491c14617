/*
 * Stores the lamps of a layout and their clones, reads and writes their records, and reports
 * changes to the owning project. The public setters compare first and then go through
 * MarkModified, while loading and CopyFrom write the fields directly and leave the modified flag
 * alone. A pixel is its own parent, so the clone code that works through the parent serves both
 * kinds of object.
 */
#include "pixel.h"

#include "frame.h"
#include "project.h"
#include "stream.h"

#include <cmath>

TClone::TClone(TProject* project, TPixel* parent) : FProject(project), FParent(parent) {}

std::unique_ptr<TClone> TClone::Load(TProject* project, TReadStream& stream)
{
    // std::make_unique cannot reach the protected constructor, hence the plain new. The parent
    // stays null here and only its id is known.
    auto clone = std::unique_ptr<TClone>(new TClone(project));
    clone->FParentId = stream.ReadInt32();
    clone->FX = stream.ReadInt32();
    clone->FY = stream.ReadInt32();
    return clone;
}

void TClone::Save(TWriteStream& stream) const
{
    // A linked clone writes its parent's current id, so a pixel renumbered after loading is still
    // found; the id as read serves only while no parent is set.
    stream.WriteInt32(FParent ? FParent->Id() : FParentId);
    stream.WriteInt32(FX);
    stream.WriteInt32(FY);
}

bool TClone::IsPixel() const
{
    return FParent == this;
}

void TClone::MarkModified() const
{
    // Checked before the owner is looked up, because a working copy does have a project.
    if (FWorkingCopy)
        return;
    // A clone belongs to the project of its parent; a pixel is its own parent.
    TProject* owner = FParent ? FParent->Project() : FProject;
    if (owner)
        owner->MarkModified();
}

void TClone::SetX(qint32 value)
{
    if (FX == value)
        return;
    FX = value;
    MarkModified();
}

void TClone::SetY(qint32 value)
{
    if (FY == value)
        return;
    FY = value;
    MarkModified();
}

bool TClone::HitTest(qint32 px, qint32 py) const
{
    // In floating point: far-away points must not wrap around into a hit.
    const double dx = double(FX) - px;
    const double dy = double(FY) - py;
    // The comparison is strict: an offset of 5 and 12 gives a distance of exactly 13, which is a
    // miss.
    return double(PixelRadius) > std::sqrt(dx * dx + dy * dy);
}

void TClone::ExtendRect(qint32& left, qint32& top, qint32& right, qint32& bottom) const
{
    // The four tests are independent, so one circle can move opposite edges in the same call.
    if (FX + PixelRadius > right)
        right = FX + PixelRadius;
    if (FY + PixelRadius > bottom)
        bottom = FY + PixelRadius;
    if (FX - PixelRadius < left)
        left = FX - PixelRadius;
    if (FY - PixelRadius < top)
        top = FY - PixelRadius;
}

qint64 TClone::LabelNumber() const
{
    // With ids running from 0 to count - 1, clone labels start where pixel labels end: among 10
    // pixels, a clone of pixel 3 shows 13.
    const qint64 count = FProject ? FProject->PixelCount() : 0;
    return count + (FParent ? FParent->Id() : FParentId);
}

TPixel::TPixel(TProject* project) : TClone(project)
{
    SetParent(this);
}

std::unique_ptr<TPixel> TPixel::Load(TProject* project, TReadStream& stream)
{
    auto pixel = std::make_unique<TPixel>(project);
    // Two named reads fix the order X, then Y; as arguments of one call they could run in either
    // order.
    const qint32 x = stream.ReadInt32();
    const qint32 y = stream.ReadInt32();
    pixel->StorePosition(x, y);
    pixel->FId = stream.ReadInt32();
    pixel->FR = stream.ReadU8();
    pixel->FG = stream.ReadU8();
    pixel->FB = stream.ReadU8();
    pixel->FBright = stream.ReadU8();
    pixel->FFade = stream.ReadS8();
    return pixel;
}

void TPixel::Save(TWriteStream& stream) const
{
    // The order and widths must match Load field by field.
    stream.WriteInt32(X());
    stream.WriteInt32(Y());
    stream.WriteInt32(FId);
    stream.WriteU8(FR);
    stream.WriteU8(FG);
    stream.WriteU8(FB);
    stream.WriteU8(FBright);
    stream.WriteS8(FFade);
}

#define CUEWRIGHT_PIXEL_SETTER(Name, Field, Type) \
    void TPixel::Set##Name(Type value)             \
    {                                              \
        if (Field == value)                        \
            return;                                \
        Field = value;                             \
        MarkModified();                            \
    }

CUEWRIGHT_PIXEL_SETTER(R, FR, quint8)
CUEWRIGHT_PIXEL_SETTER(G, FG, quint8)
CUEWRIGHT_PIXEL_SETTER(B, FB, quint8)
CUEWRIGHT_PIXEL_SETTER(Bright, FBright, quint8)
CUEWRIGHT_PIXEL_SETTER(Fade, FFade, qint8)
CUEWRIGHT_PIXEL_SETTER(Id, FId, qint32)
#undef CUEWRIGHT_PIXEL_SETTER

TColor TPixel::Color() const
{
    const TProject* project = Project();
    // Brightness 255 leaves a component unchanged and 0 gives black; 200 at brightness 127 becomes
    // 200 * 128 >> 8 = 100.
    if (project && project->Mode() == modeAnimationShow)
        return RGBToColor(ScaleByBright(FR, FBright), ScaleByBright(FG, FBright), ScaleByBright(FB, FBright));
    return PlainColor();
}

void TPixel::SetColor(TColor value)
{
    SetR(static_cast<quint8>(value & 0xFF));
    SetG(static_cast<quint8>((value >> 8) & 0xFF));
    SetB(static_cast<quint8>((value >> 16) & 0xFF));
}

void TPixel::SetControllerIndex(qint32 value)
{
    if (FController == value)
        return;
    FController = value;
    // The cached lamp numbering depends on this index, so it is dropped only on a real change.
    if (Project())
        Project()->Controllers().Invalidate();
}

void TPixel::CopyFrom(const TPixel& source, bool withPosition)
{
    // The controller index is not copied: the target keeps its own.
    FR = source.FR;
    FG = source.FG;
    FB = source.FB;
    FFade = source.FFade;
    FBright = source.FBright;
    FId = source.FId;
    if (withPosition)
        StorePosition(source.X(), source.Y());
}

void TPixel::CopyFrom(const TFramePixel& source, bool withPosition)
{
    StoreColor(source.R(), source.G(), source.B(), source.Bright(), source.Fade());
    FId = source.Id();
    if (withPosition)
        StorePosition(source.X(), source.Y());
}
