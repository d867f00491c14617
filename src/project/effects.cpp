#include "effects.h"

#include "error.h"
#include "project.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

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

void WriteFrame(int f, TFrame& frame, const std::vector<TLamp>& lamps, const TPlaces& places, const TParams& p,
                TSplitMix& random, std::vector<int>& order)
{
    TWriter write(frame, p);
    const int n = p.Frames;
    const qint64 count = std::max(places.Count, 1);
    switch (p.Kind) {
    case TKind::Chase:
        // The first frame shows the run at the start; it moves a place per
        // frame and comes round again, so frames as many as places loop
        // seamlessly.
        for (size_t k = 0; k < lamps.size(); ++k) {
            const qint64 head = f + p.Width - 1;
            const qint64 behind = ((head - places.Place[k]) % count + count) % count;
            if (behind < p.Width)
                write.Lit(lamps[k], p.Colour);
            else
                write.Unlit(lamps[k]);
        }
        break;
    case TKind::Wipe: {
        // The last frame has every place filled.
        const qint64 filled = ((f + 1) * count + n - 1) / n;
        for (size_t k = 0; k < lamps.size(); ++k) {
            if (places.Place[k] < filled)
                write.Lit(lamps[k], p.Colour);
            else
                write.Unlit(lamps[k]);
        }
        break;
    }
    case TKind::Rainbow: {
        // One rainbow over all the places, moving along by a whole turn over
        // the frames.
        const qint64 turn = count * n;
        for (size_t k = 0; k < lamps.size(); ++k) {
            const qint64 at = ((places.Place[k] * qint64(n) - qint64(f) * count) % turn + turn) % turn;
            write.Lit(lamps[k], HueColor(int(at * 360 / turn)));
        }
        break;
    }
    case TKind::Fade: {
        const int last = n - 1;
        int bright = p.Bright;
        if (last > 0) {
            int level = 0;
            switch (p.FadeWay) {
            case TFadeWay::In:
                level = f;
                break;
            case TFadeWay::Out:
                level = last - f;
                break;
            case TFadeWay::InOut:
                level = last - std::abs(2 * f - last);
                break;
            }
            bright = RoundedDivision(qint64(p.Bright) * level, last);
        }
        for (const TLamp& lamp : lamps) {
            const TColor colour = p.KeepColours ? write.Base(lamp).PlainColor() : p.Colour;
            write.Set(lamp, colour, quint8(bright), p.Fade);
        }
        break;
    }
    case TKind::ColourCycle: {
        const TColor colour = HueColor(int(qint64(f) * 360 / n));
        for (const TLamp& lamp : lamps)
            write.Lit(lamp, colour);
        break;
    }
    case TKind::Twinkle: {
        // A partial shuffle picks the lit lamps: each lamp at most once a frame.
        const int lit = std::clamp(p.Width, 0, int(lamps.size()));
        std::iota(order.begin(), order.end(), 0);
        for (int k = 0; k < lit; ++k)
            std::swap(order[size_t(k)], order[size_t(k + random.Below(int(order.size()) - k))]);
        for (const TLamp& lamp : lamps)
            write.Unlit(lamp);
        for (int k = 0; k < lit; ++k)
            write.Lit(lamps[size_t(order[size_t(k)])], p.Colour);
        break;
    }
    }
}

} // namespace

TPlaces PlacesOf(const std::vector<TLamp>& lamps, TDirection direction, bool reverse)
{
    TPlaces result;
    result.Place.resize(lamps.size());
    if (lamps.empty())
        return result;
    qint64 centreX2 = 0;
    qint64 centreY2 = 0;
    if (direction == TDirection::FromCentre) {
        const auto [minX, maxX] = std::minmax_element(lamps.begin(), lamps.end(),
                                                      [](const TLamp& a, const TLamp& b) { return a.X < b.X; });
        const auto [minY, maxY] = std::minmax_element(lamps.begin(), lamps.end(),
                                                      [](const TLamp& a, const TLamp& b) { return a.Y < b.Y; });
        centreX2 = qint64(minX->X) + maxX->X;
        centreY2 = qint64(minY->Y) + maxY->Y;
    }
    std::vector<qint64> keys(lamps.size());
    for (size_t k = 0; k < lamps.size(); ++k)
        keys[k] = KeyOf(lamps[k], direction, centreX2, centreY2);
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
    for (int f = 0; f < p.Frames; ++f) {
        frames.emplace_back(owner, p.Time, base);
        WriteFrame(f, frames.back(), inside, places, p, random, order);
    }
    return frames;
}

QString Name(TKind kind)
{
    switch (kind) {
    case TKind::Chase:
        return QStringLiteral("Chase");
    case TKind::Wipe:
        return QStringLiteral("Wipe");
    case TKind::Rainbow:
        return QStringLiteral("Rainbow");
    case TKind::Fade:
        return QStringLiteral("Fade in/out");
    case TKind::ColourCycle:
        return QStringLiteral("Colour cycle");
    case TKind::Twinkle:
        return QStringLiteral("Twinkle");
    }
    return {};
}

} // namespace Effects
