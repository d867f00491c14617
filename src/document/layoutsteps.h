#pragma once

#include "steps.h"

#include "project/venue.h"

#include <QPoint>
#include <QString>
#include <vector>

class TPixel;

// A lamp to be placed: where, how it looks, and where its clones go.
struct TNewLamp {
    QPoint At;
    TColorsStep::TLook Look;
    // Without a look of its own the lamp takes the options' colours, as an
    // added pixel does.
    bool HasLook = false;
    std::vector<QPoint> Clones;
};

// The layout commands' edits of a document, each one undo step.
namespace LayoutEdit {

// Appends the lamps (and their clones) after the last pixel, numbered on
// from it; they become the selection. Nothing outside template design.
// The new pixels, in order.
std::vector<TPixel*> AddLamps(TDocument& document, const QString& text, const std::vector<TNewLamp>& lamps);

// The given pixels take the places that they hold now, in the given order:
// the first the lowest of those places. Every frame's entries follow their
// lamps. False (and no step) when the order is the one there already.
bool Rewire(TDocument& document, const std::vector<TPixel*>& order);

// The venue picture becomes venue (an unset one removes it) as one step
// named text, in template design only. False (and no step) when nothing
// would change.
bool SetVenue(TDocument& document, const QString& text, const TVenue& venue);

} // namespace LayoutEdit

// Lamps appended at the end of the pixels, with clones at the end of the
// clones.
class TAddLampsStep : public TStep {
public:
    TAddLampsStep(TDocument& document, const QString& text, int firstPixel, int firstClone);

private:
    void Do() override;
    void Undo() override;
    int Changes() const override;
    int FFirstPixel;
    int FFirstClone;
    std::vector<std::unique_ptr<TPixel>> FPixels;
    std::vector<std::unique_ptr<TClone>> FClones;
};

// Lamps that change places among themselves, with their frame entries.
class TRewireStep : public TStep {
public:
    // places ascending; from[k]: the place whose lamp goes to places[k].
    TRewireStep(TDocument& document, std::vector<int> places, std::vector<int> from);

private:
    void Do() override { Apply(true); }
    void Undo() override { Apply(false); }
    int Changes() const override;
    void Apply(bool forward);

    std::vector<int> FPlaces;
    std::vector<int> FFrom;
    // Frames shorter than the places reach, by frame index: the length they
    // had, so undo gives it back (-1: long enough already).
    std::vector<int> FShortFrames;
    // Entry numbers that were not their places, by frame: (place, number).
    std::vector<std::vector<std::pair<int, qint32>>> FOtherIds;
};

// The venue picture and its opacity, before and after. The decoded
// pictures travel with the step, so undo and redo decode nothing.
class TVenueStep : public TStep {
public:
    TVenueStep(TDocument& document, const QString& text, TVenue before, TVenue after);

private:
    void Do() override;
    void Undo() override;
    int Changes() const override;
    TVenue FBefore;
    TVenue FAfter;
};
