#include "effects.h"

#include "error.h"
#include "project.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <stdexcept>

namespace Effects {

namespace {

// The key a lamp is ordered by; equal keys share a place. From the centre
// the key is the squared distance in doubled coordinates, so that a centre
// between two lamps stays a whole number.
qint64 KeyOf(const TLamp& lamp, TDirection direction, qint64 centreX2, qint64 centreY2)
{
    switch (direction) {
    case TDirection::LeftToRight:
        return lamp.X;
    case TDirection::TopToBottom:
        return lamp.Y;
    case TDirection::PixelNumbers:
        return lamp.Id;
    case TDirection::FromCentre: {
        // With lamps at X 10 and 15 the doubled centre is 25, so the differences are -5 and 5.
        // Both square to 25, and the two lamps share a ring.
        const qint64 dx = 2 * qint64(lamp.X) - centreX2;
        const qint64 dy = 2 * qint64(lamp.Y) - centreY2;
        return dx * dx + dy * dy;
    }
    }
    return 0;
}

// Rounds a non-negative fraction to the nearest whole number.
int RoundedDivision(qint64 numerator, qint64 denominator)
{
    // Adding half the denominator before dividing makes halves round up: 7 / 2 becomes (14 + 2) /
    // 4 = 4. Everything is doubled so that an odd denominator loses nothing.
    return int((2 * numerator + denominator) / (2 * denominator));
}

// A generator whose numbers are fixed by its definition, unlike those of the
// standard library's distributions: a seed gives the same twinkle on every
// machine and in every later version.
class TSplitMix {
public:
    explicit TSplitMix(quint64 seed) : FState(seed) {}
    quint64 Next()
    {
        quint64 z = (FState += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // 0 .. bound - 1; the bias of the modulo is far below anything visible.
    int Below(int bound) { return int(Next() % quint64(bound)); }

private:
    quint64 FState;
};

quint8 Red(TColor c)
{
    return quint8(c & 0xFF);
}
quint8 Green(TColor c)
{
    return quint8((c >> 8) & 0xFF);
}
quint8 Blue(TColor c)
{
    return quint8((c >> 16) & 0xFF);
}

class TWriter {
public:
    // Holds references only, so the frame and the parameters must outlive the writer. Set indexes
    // without a check and relies on Generate having dropped lamps outside the base.
    TWriter(TFrame& frame, const TParams& params) : FPixels(frame.Pixels()), FParams(params) {}
    void Lit(const TLamp& lamp, TColor colour) { Set(lamp, colour, FParams.Bright, FParams.Fade); }
    void Unlit(const TLamp& lamp) { Set(lamp, FParams.Background, FParams.Bright, 0); }
    void Set(const TLamp& lamp, TColor colour, quint8 bright, qint8 fade)
    {
        FPixels[size_t(lamp.Index)].SetLook(Red(colour), Green(colour), Blue(colour), bright, fade);
    }
    const TFramePixel& Base(const TLamp& lamp) const { return FPixels[size_t(lamp.Index)]; }

private:
    std::vector<TFramePixel>& FPixels;
    const TParams& FParams;
};

} // namespace

// One frame to write: its number, the lamps and their places, and what the
// effect needs to carry from frame to frame.
struct TFrameWork {
    int F;
    TWriter& Out;
    const std::vector<TLamp>& Lamps;
    const TPlaces& Places;
    const TParams& P;
    TSplitMix& Random;
    std::vector<int>& Order;
    // The number of places, at least one, for the whole-number arithmetic.
    qint64 Count;
};

namespace {

void WriteChase(const TFrameWork& w)
{
    // The first frame shows the run at the start; it moves a place per
    // frame and comes round again, so frames as many as places loop
    // seamlessly.
    for (size_t k = 0; k < w.Lamps.size(); ++k) {
        const qint64 head = w.F + w.P.Width - 1;
        const qint64 behind = ((head - w.Places.Place[k]) % w.Count + w.Count) % w.Count;
        if (behind < w.P.Width)
            w.Out.Lit(w.Lamps[k], w.P.Colour);
        else
            w.Out.Unlit(w.Lamps[k]);
    }
}

void WriteWipe(const TFrameWork& w)
{
    // The last frame has every place filled.
    const qint64 filled = ((w.F + 1) * w.Count + w.P.Frames - 1) / w.P.Frames;
    for (size_t k = 0; k < w.Lamps.size(); ++k) {
        if (w.Places.Place[k] < filled)
            w.Out.Lit(w.Lamps[k], w.P.Colour);
        else
            w.Out.Unlit(w.Lamps[k]);
    }
}

void WriteRainbow(const TFrameWork& w)
{
    // One rainbow over all the places, moving along by a whole turn over
    // the frames.
    const qint64 n = w.P.Frames;
    const qint64 turn = w.Count * n;
    for (size_t k = 0; k < w.Lamps.size(); ++k) {
        const qint64 at = ((w.Places.Place[k] * n - qint64(w.F) * w.Count) % turn + turn) % turn;
        w.Out.Lit(w.Lamps[k], HueColor(int(at * 360 / turn)));
    }
}

void WriteFade(const TFrameWork& w)
{
    const int last = w.P.Frames - 1;
    int bright = w.P.Bright;
    if (last > 0) {
        int level = 0;
        switch (w.P.FadeWay) {
        case TFadeWay::In:
            level = w.F;
            break;
        case TFadeWay::Out:
            level = last - w.F;
            break;
        case TFadeWay::InOut:
            level = last - std::abs(2 * w.F - last);
            break;
        }
        bright = RoundedDivision(qint64(w.P.Bright) * level, last);
    }
    for (const TLamp& lamp : w.Lamps) {
        const TColor colour = w.P.KeepColours ? w.Out.Base(lamp).PlainColor() : w.P.Colour;
        w.Out.Set(lamp, colour, quint8(bright), w.P.Fade);
    }
}

void WriteColourCycle(const TFrameWork& w)
{
    const TColor colour = HueColor(int(qint64(w.F) * 360 / w.P.Frames));
    for (const TLamp& lamp : w.Lamps)
        w.Out.Lit(lamp, colour);
}

void WriteTwinkle(const TFrameWork& w)
{
    // A partial shuffle picks the lit lamps: each lamp at most once a frame.
    const int lit = std::clamp(w.P.Width, 0, int(w.Lamps.size()));
    std::iota(w.Order.begin(), w.Order.end(), 0);
    for (int k = 0; k < lit; ++k)
        std::swap(w.Order[size_t(k)], w.Order[size_t(k + w.Random.Below(int(w.Order.size()) - k))]);
    for (const TLamp& lamp : w.Lamps)
        w.Out.Unlit(lamp);
    for (int k = 0; k < lit; ++k)
        w.Out.Lit(w.Lamps[size_t(w.Order[size_t(k)])], w.P.Colour);
}

constexpr TParamUse UsesColour{TParam::Colour};
constexpr TParamUse UsesBackground{TParam::Background};
constexpr TParamUse UsesDirection{TParam::Direction};

} // namespace

TPlaces PlacesOf(const std::vector<TLamp>& lamps, TDirection direction, bool reverse)
{
    TPlaces result;
    result.Place.resize(lamps.size());
    // The centre below is read through iterators that must point at a lamp.
    if (lamps.empty())
        return result;
    qint64 centreX2 = 0;
    qint64 centreY2 = 0;
    if (direction == TDirection::FromCentre) {
        const auto [minX, maxX] = std::minmax_element(lamps.begin(), lamps.end(),
                                                      [](const TLamp& a, const TLamp& b) { return a.X < b.X; });
        const auto [minY, maxY] = std::minmax_element(lamps.begin(), lamps.end(),
                                                      [](const TLamp& a, const TLamp& b) { return a.Y < b.Y; });
        // The sum of the two extremes is twice the middle of the lamps' bounding box, the doubled
        // scale KeyOf expects. It is not the average position, so a cluster on one side does not
        // pull the centre.
        centreX2 = qint64(minX->X) + maxX->X;
        centreY2 = qint64(minY->Y) + maxY->Y;
    }
    std::vector<qint64> keys(lamps.size());
    for (size_t k = 0; k < lamps.size(); ++k)
        keys[k] = KeyOf(lamps[k], direction, centreX2, centreY2);
    // Gaps between keys vanish: X values 30, 10, 10, 50 become places 1, 0, 0, 2 of 3, or 1, 2, 2,
    // 0 when reversed.
    std::vector<qint64> distinct = keys;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    result.Count = int(distinct.size());
    for (size_t k = 0; k < lamps.size(); ++k) {
        const int place = int(std::lower_bound(distinct.begin(), distinct.end(), keys[k]) - distinct.begin());
        result.Place[k] = reverse ? result.Count - 1 - place : place;
    }
    return result;
}

TColor HueColor(int hue)
{
    // Accepts any whole number of degrees: -30 becomes 330. In each sixth of the circle one
    // channel is full, one is zero and one ramps; hue 90 gives red 127, green 255, blue 0.
    hue = ((hue % 360) + 360) % 360;
    const int rising = RoundedDivision(qint64(255) * (hue % 60), 60);
    const int falling = 255 - rising;
    switch (hue / 60) {
    case 0:
        return RGBToColor(255, quint8(rising), 0);
    case 1:
        return RGBToColor(quint8(falling), 255, 0);
    case 2:
        return RGBToColor(0, 255, quint8(rising));
    case 3:
        return RGBToColor(0, quint8(falling), 255);
    case 4:
        return RGBToColor(quint8(rising), 0, 255);
    default:
        return RGBToColor(255, 0, quint8(falling));
    }
}

std::vector<TFrame> Generate(const std::vector<TFramePixel>& base, const std::vector<TLamp>& lamps,
                             const TParams& params, TProject* owner)
{
    TParams p = params;
    p.Frames = std::clamp(p.Frames, 1, MaxFrames);
    p.Width = std::max(p.Width, 0);
    // Refused before a frame is made: a thousand frames of a large layout
    // would take more memory than the animation may hold.
    if (owner && (owner->FrameCount() + p.Frames > TProject::MaxFrames ||
                  owner->FrameEntryCount() + qint64(p.Frames) * qint64(base.size()) > TProject::MaxFrameEntries))
        throw EError(QStringLiteral("The effect would take the animation beyond %1 frames or %2 frame entries")
                         .arg(TProject::MaxFrames)
                         .arg(TProject::MaxFrameEntries));
    std::vector<TLamp> inside;
    inside.reserve(lamps.size());
    for (const TLamp& lamp : lamps)
        if (lamp.Index >= 0 && size_t(lamp.Index) < base.size())
            inside.push_back(lamp);
    const TPlaces places = PlacesOf(inside, p.Direction, p.Reverse);
    TSplitMix random(p.Seed);
    std::vector<int> order(inside.size());
    std::vector<TFrame> frames;
    frames.reserve(size_t(p.Frames));
    const TWriteFrame write = Describe(p.Kind).Write;
    for (int f = 0; f < p.Frames; ++f) {
        frames.emplace_back(owner, p.Time, base);
        TWriter out(frames.back(), p);
        write({f, out, inside, places, p, random, order, std::max(places.Count, 1)});
    }
    return frames;
}

const std::vector<TDescriptor>& Descriptors()
{
    static const std::vector<TDescriptor> effects = {
        {TKind::Chase, "chase", "Chase", "ActEffectChase", "Write frames in which a lit run moves along the pixels",
         "effectchase",
         {UsesColour, UsesBackground,
          {TParam::Width, "Run width", "Number of places the lit run covers", 1, 65535}, UsesDirection},
         WriteChase},
        {TKind::Wipe, "wipe", "Wipe", "ActEffectWipe", "Write frames in which a colour fills the pixels up",
         "effectwipe", {UsesColour, UsesBackground, UsesDirection}, WriteWipe},
        {TKind::Rainbow, "rainbow", "Rainbow", "ActEffectRainbow",
         "Write frames in which a rainbow moves along the pixels", "effectrainbow", {UsesDirection}, WriteRainbow},
        {TKind::Fade, "fade", "Fade in/out", "ActEffectFade",
         "Write frames in which the pixels fade in, out, or in and out", "effectfade",
         {UsesColour, {TParam::FadeWay}}, WriteFade},
        {TKind::ColourCycle, "cycle", "Colour cycle", "ActEffectCycle",
         "Write frames in which the pixels go round the colour wheel together", "effectcycle", {}, WriteColourCycle},
        {TKind::Twinkle, "twinkle", "Twinkle", "ActEffectTwinkle", "Write frames in which random pixels light up",
         "effecttwinkle",
         {UsesColour, UsesBackground, {TParam::Width, "Pixels lit", "Number of pixels lit in every frame", 1, 65535},
          {TParam::Seed}},
         WriteTwinkle},
    };
    return effects;
}

const TParamUse* TDescriptor::Use(TParam param) const
{
    const auto found =
        std::find_if(Uses.begin(), Uses.end(), [param](const TParamUse& use) { return use.Param == param; });
    return found == Uses.end() ? nullptr : &*found;
}

const TDescriptor& Describe(TKind kind)
{
    for (const TDescriptor& effect : Descriptors())
        if (effect.Kind == kind)
            return effect;
    // Every kind has its descriptor; a kind without one is a slip of ours.
    throw std::logic_error("an effect without a descriptor");
}

const TDescriptor* FindWord(const QString& word)
{
    for (const TDescriptor& effect : Descriptors())
        if (word == QLatin1String(effect.Word))
            return &effect;
    return nullptr;
}

QString Name(TKind kind)
{
    return QString::fromUtf8(Describe(kind).Name);
}

} // namespace Effects
