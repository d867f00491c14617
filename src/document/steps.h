#pragma once

#include "document.h"

#include "project/frame.h"
#include "project/owninglist.h"

#include <QUndoCommand>
#include <QVariant>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class TProject;

// The undoable steps of a document. A step holds only what it changed:
// positions and colours before and after, or the items and frames it took
// out of the project, which it owns while they are out. Items stay the same
// objects across undo and redo, so the pointers of other steps stay valid.
//
// A step made from a change that has already happened (a drag, a paint)
// skips its first redo.
class TStep : public QUndoCommand {
public:
    TStep(TDocument& document, const QString& text, bool alreadyDone);
    void redo() final;
    void undo() final;

protected:
    virtual void Do() = 0;
    virtual void Undo() = 0;
    // What the step changes, as TDocument::TChange flags.
    virtual int Changes() const = 0;
    // Where in the picture, when the step knows it changed nothing else
    // (see TDocument::ChangedArea).
    virtual std::optional<TRect> Area() const { return std::nullopt; }
    TProject& Project() const;
    TDocument& FDocument;

private:
    bool FSkipRedo;
};

// Moved pixels and clones.
class TPositionsStep : public TStep {
public:
    struct TMove {
        TClone* Item;
        qint32 OldX, OldY, NewX, NewY;
    };
    // The moves of one drag (drag > 0) merge into one step.
    TPositionsStep(TDocument& document, const QString& text, std::vector<TMove> moves, int drag = 0);
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

private:
    void Do() override { Apply(true); }
    void Undo() override { Apply(false); }
    int Changes() const override;
    // The moved items' centres, where they were and where they went.
    std::optional<TRect> Area() const override;
    void Apply(bool forward);
    std::vector<TMove> FMoves;
    int FDrag;
    // Where each item is in FMoves, for the merging of a drag's moves.
    std::unordered_map<const TClone*, size_t> FPlaces;
};

// Colour, brightness and fade of pixels.
class TColorsStep : public TStep {
public:
    struct TLook {
        quint8 R = 0, G = 0, B = 0, Bright = 0;
        qint8 Fade = 0;
        bool operator==(const TLook&) const = default;
    };
    static TLook LookOf(const TPixel& pixel);
    struct TChange {
        TPixel* Pixel;
        TLook Old, New;
    };
    TColorsStep(TDocument& document, const QString& text, std::vector<TChange> changes);

private:
    void Do() override { Apply(true); }
    void Undo() override { Apply(false); }
    int Changes() const override;
    void Apply(bool forward);
    std::vector<TChange> FChanges;
};

class TAddPixelStep : public TStep {
public:
    // The pixel was just added as the template's last.
    TAddPixelStep(TDocument& document, TPixel* pixel);

private:
    void Do() override;
    void Undo() override;
    int Changes() const override;
    TPixel* FPixel;
    std::unique_ptr<TPixel> FOwned;
};

// Deleting pixels with their clones. The remaining pixels are renumbered by
// position; every frame loses the entries at the deleted positions, and the
// entries left are numbered by their new positions too.
class TDeletePixelsStep : public TStep {
public:
    TDeletePixelsStep(TDocument& document, std::unordered_set<const TClone*> pixels);

private:
    void Do() override;
    void Undo() override;
    int Changes() const override;

    struct TRenumbered {
        int OldPosition;
        int NewPosition;
        qint32 OldId;
    };
    struct TFrameCut {
        std::vector<std::pair<int, TFramePixel>> Removed;
        // Entries left whose number was not their place before (a frame
        // made otherwise): undo gives them back their numbers, by old place.
        std::vector<std::pair<int, qint32>> OtherIds;
    };

    std::unordered_set<const TClone*> FPixels;
    TOwningList<TPixel>::TExtracted FRemovedPixels;
    TOwningList<TClone>::TExtracted FRemovedClones;
    std::vector<TRenumbered> FRenumbered;
    // By frame index; empty for frames the deletion did not reach.
    std::vector<TFrameCut> FCuts;
};

// Clones appended at the end of the template's clone list.
class TAddClonesStep : public TStep {
public:
    TAddClonesStep(TDocument& document, int firstNew);

private:
    void Do() override;
    void Undo() override;
    int Changes() const override;
    int FFirst;
    std::vector<std::unique_ptr<TClone>> FOwned;
};

class TEraseClonesStep : public TStep {
public:
    explicit TEraseClonesStep(TDocument& document);

private:
    void Do() override;
    void Undo() override;
    int Changes() const override;
    TOwningList<TClone>::TExtracted FRemoved;
};

// The description or the clone visibility.
class TProjectValueStep : public TStep {
public:
    enum TWhich { pvDescription, pvCloneVisible };
    TProjectValueStep(TDocument& document, const QString& text, TWhich which, QVariant oldValue, QVariant newValue);

private:
    void Do() override { Apply(FNew); }
    void Undo() override { Apply(FOld); }
    int Changes() const override;
    void Apply(const QVariant& value);
    TWhich FWhich;
    QVariant FOld;
    QVariant FNew;
};

// Frames that come into the animation, leave it or change places, as one
// step: the places the frames leave, the places they take and the rows
// chosen before and after. Frames stay the same objects across undo and
// redo; those out of the animation belong to the step. It keeps only the
// places that change, never the whole order.
class TFramesStep : public TStep {
public:
    struct TPlan {
        // Places in the list before the step, ascending: the frames that leave them.
        std::vector<int> Out;
        // Places in the list after the step, ascending, and the frame that
        // takes each: one of those that left, or one of New.
        std::vector<int> In;
        std::vector<TFrame*> InFrames;
        std::vector<std::unique_ptr<TFrame>> New;
    };
    // Without chosen rows (both null) the step leaves the choice alone.
    TFramesStep(TDocument& document, const QString& text, TPlan plan, const TFrameSelection* before,
                const TFrameSelection* after);

private:
    void Do() override { Apply(FOut, FIn, FInFrames, FAfter); }
    void Undo() override { Apply(FIn, FOut, FOutFrames, FBefore); }
    int Changes() const override { return 0; }
    void Apply(const std::vector<int>& out, const std::vector<int>& in, const std::vector<TFrame*>& inFrames,
               const std::optional<TFrameSelection>& chosen);

    std::vector<int> FOut;
    std::vector<TFrame*> FOutFrames;
    std::vector<int> FIn;
    std::vector<TFrame*> FInFrames;
    std::vector<std::unique_ptr<TFrame>> FOwned;
    std::optional<TFrameSelection> FBefore;
    std::optional<TFrameSelection> FAfter;
};

// Update frame: the template's colours into the selected frame. Undo and
// redo swap the kept entries with the frame's.
class TUpdateFrameStep : public TStep {
public:
    TUpdateFrameStep(TDocument& document, int index);

private:
    void Do() override { Swap(); }
    void Undo() override { Swap(); }
    int Changes() const override { return 0; }
    void Swap();
    int FIndex;
    std::vector<TFramePixel> FOther;
};

class TFrameTimeStep : public TStep {
public:
    TFrameTimeStep(TDocument& document, int index, quint8 time);

private:
    void Do() override { Apply(FNew); }
    void Undo() override { Apply(FOld); }
    int Changes() const override { return 0; }
    void Apply(quint8 time);
    int FIndex;
    quint8 FOld;
    quint8 FNew;
};

// "Delete animation".
class TClearFramesStep : public TStep {
public:
    explicit TClearFramesStep(TDocument& document);

private:
    void Do() override;
    void Undo() override;
    int Changes() const override { return 0; }
    int FSelected = -1;
    TOwningList<TFrame> FOwned;
};

// A change of the controllers: their list before and after, and the lamps
// whose controller changed. Lamps are held as the same objects other steps
// hold, so the step stays right when pixel steps come and go around it.
class TControllersStep : public TStep {
public:
    TControllersStep(TDocument& document, const QString& text, const TControllerPlan& before,
                     const TControllerPlan& after);
    // Nothing would change.
    bool IsEmpty() const { return FOld == FNew && FMoves.empty(); }

private:
    void Do() override { Apply(true); }
    void Undo() override { Apply(false); }
    int Changes() const override;
    void Apply(bool forward);
    struct TMove {
        TPixel* Pixel;
        qint32 Old, New;
    };
    std::vector<TController> FOld;
    std::vector<TController> FNew;
    std::vector<TMove> FMoves;
};
