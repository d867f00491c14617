#pragma once

#include "filestamp.h"
#include "project/project.h"

#include <QObject>
#include <QUndoStack>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

class TPositionRecord;
class TColorRecord;

// The rows chosen in the frame list, ascending, and among them the current
// one: the frame the screen shows (-1 when no row is chosen).
struct TFrameSelection {
    std::vector<int> Rows;
    int Current = -1;
    bool operator==(const TFrameSelection&) const = default;
};

// The open project with its undo history. Every change to the project's
// data goes through an operation here, becomes a step on the undo stack and
// is announced by a signal, so the views follow changes they did not make.
// The modified state follows the stack: undoing back to the saved step makes
// the project unmodified again.
class TDocument : public QObject {
    Q_OBJECT
public:
    explicit TDocument(QObject* parent = nullptr);
    ~TDocument() override;

    TProject* Project() const { return FProject.get(); }
    // Takes a freshly opened or generated project; the history starts empty.
    // stamp: its file as it was read, when the reader took it already (the
    // digest of a big file takes a while).
    void SetProject(std::unique_ptr<TProject> project, std::optional<TFileStamp> stamp = std::nullopt);
    // Drops the project (and the history that refers to its items).
    void Close();
    // Where a project goes that the document let go of, once nothing refers
    // to it any more: freeing a million frames takes a while, which the
    // window need not wait for. Without it the project is freed at once.
    void SetDisposer(std::function<void(std::unique_ptr<TProject>)> disposer) { FDisposer = std::move(disposer); }

    QUndoStack& UndoStack() { return FUndoStack; }
    const QUndoStack& UndoStack() const { return FUndoStack; }
    bool Modified() const { return FProject && FProject->Modyfied(); }
    // Writes the project under fileName, which becomes its name; on success
    // the current step becomes the saved one. False when the write failed
    // (error tells why) or the overwrite check kept the file (error empty).
    bool Save(const QString& fileName, QString& error);
    // Re-reads the project's modified flag and announces a change of it; for
    // changes of the flag that are not steps (a new file name).
    void CheckModified();

    // The project's file as this program last read or wrote it.
    const TFileStamp& DiskStamp() const { return FDiskStamp; }
    // Someone else wrote the project's file since then. A file that is gone
    // has nothing to overwrite or reload.
    bool ChangedOnDisk() const;
    // Asked before a save would replace a file changed on disk; false keeps
    // the file and fails the save. Without it such a file is replaced.
    void SetOverwriteCheck(std::function<bool(const QString& fileName)> check) { FOverwriteCheck = std::move(check); }

    // --- template design ---
    TPixel* AddPixel(qint32 x, qint32 y);
    // Deletes the selected pixels with all their clones. Every frame loses the
    // entries of the deleted pixels, so every other lamp keeps its colours.
    void DeleteSelected();
    void CloneSelection(qint32 dx, qint32 dy, bool horizontal);
    void EraseClones();
    // Runs change, which may move any of items, and records the moves as one
    // step named text. Items that did not move are left out; no move, no step.
    // With a drag's number (from StartDrag) the step merges into the step
    // before it when that one is of the same drag: the views follow every
    // move as it is made, and the whole drag is undone at once.
    void ChangePositions(const QString& text, const std::vector<TClone*>& items, const std::function<void()>& change,
                         int drag = 0);
    // A record that has been taking original positions while the user
    // dragged: the moves become one step.
    void CommitPositions(const QString& text, TPositionRecord& record, int drag = 0);
    // Moves the selection by dx, dy as a step (of the drag, if given). The
    // whole selection stays on the screen or does not move: false then.
    bool MoveSelection(qint32 dx, qint32 dy, int drag = 0);
    // Whether the selection, moved by dx, dy, would still be on the screen.
    bool SelectionFits(qint32 dx, qint32 dy) const;
    // A number for the moves of one drag, new each time.
    int StartDrag() { return ++FLastDrag; }

    // --- colours (animation design, properties) ---
    void ChangeColors(const QString& text, const std::vector<TPixel*>& pixels, const std::function<void()>& change);
    // A record that has been taking original colours while the user painted
    // a stroke: the stroke becomes one step.
    void CommitColors(const QString& text, TColorRecord& record);

    // The template shows colours the user changed since a frame was last
    // shown or stored, and they differ from the selected frame's: showing
    // another frame would lose them.
    bool UnstoredColours() const;
    // The user changed the colours shown while no frame is selected: no
    // frame holds them, and showing one would lose them.
    bool PaintingWithoutFrame() const;
    // A frame's colours went into the template, or the template's into a frame.
    void ColoursShown() { FColoursEdited = false; }
    void ColoursEdited() { FColoursEdited = true; }

    // --- project properties ---
    void SetDescription(const QString& value);
    void SetCloneVisible(bool value);

    // --- frames ---
    // Appends a frame of the template's colours; the chosen rows stay.
    void AddFrame();
    void UpdateFrame();
    void SetFrameTime(int index, quint8 time);
    void ClearFrames();
    // The operations on a set of frames take the rows chosen in the frame
    // list; each is one step, and undo and redo choose the rows again.
    //
    // Deletes the chosen frames; the row at the first deleted place (or the
    // new last) is chosen.
    void DeleteFrames(const TFrameSelection& chosen, const QString& text = QStringLiteral("Delete frame"));
    // Up frame (delta -1), Down frame (+1): every chosen frame one place,
    // and they stay chosen. Nothing when one of them is at that end already.
    void MoveFrames(const TFrameSelection& chosen, int delta);
    // A drag: the chosen frames, in their order, go together before the row
    // that is at `before` now (the row count: to the end).
    void MoveFramesTo(const TFrameSelection& chosen, int before);
    // Puts frames in after the last chosen row (at the end when none is
    // chosen); they become the chosen rows.
    void PasteFrames(const TFrameSelection& chosen, std::vector<std::unique_ptr<TFrame>> frames);
    // Copies of the chosen frames right after the last of them; the copies
    // are chosen, the current one's copy current.
    void DuplicateFrames(const TFrameSelection& chosen);
    // A frame of the template's colours before the first chosen row (at
    // the end when none is chosen), chosen alone.
    void InsertFrame(const TFrameSelection& chosen);
    // Frames made by the program (an effect, an imported picture) as one
    // step named text: after the last chosen row (at the end when none is
    // chosen), or in place of the chosen rows. They become the chosen rows,
    // the first of them current.
    void WriteFrames(const QString& text, const TFrameSelection& chosen, std::vector<std::unique_ptr<TFrame>> frames,
                     bool replaceChosen);

    // For the frame steps: runs change, which puts frames in and takes them
    // out, and then chooses rows when chosen is given. The views hear of the
    // rows once, at the end, not of the places the current frame passed.
    void ChangeFrames(const std::function<void()>& change, const TFrameSelection* chosen);

    // --- controllers (template design) ---
    // Each is one undo step, announced by ControllersChanged; undo puts the
    // controllers and every lamp's controller back exactly.
    //
    // The pixels go to the controller at that index; the index Count()
    // makes a new controller at the end, named name (or by default).
    void AssignToController(const std::vector<TPixel*>& pixels, int controller, const QString& name = {});
    // A whole plan, as the splitting functions make it for the preview;
    // text names the step ("Split into controllers"). An invalid plan or
    // one that changes nothing makes no step.
    void SetControllerPlan(const QString& text, const TControllerPlan& plan);
    void RenameController(int index, const QString& name);
    // The controller at from takes the place to; its lamps go with it.
    void MoveController(int from, int to);
    // Its lamps go to the controller before it (the first one's to the
    // next); the only controller cannot be deleted.
    void DeleteController(int index);
    // Every controller's output at once ("Set outputs"), one per controller
    // in order; a list of another length makes no step.
    void SetControllerOutputs(const std::vector<TOutputSettings>& outputs);

    // --- changes that are not steps, announced to the views ---
    void SetMode(TProjectMode mode);
    // The script panel's debugger takes the screen, or gives it back.
    void SetDebugMode(bool value);
    // The debugger every project of this document is debugged by.
    void SetDebugger(TDebugHost* debugger);
    // The grid: shown, snapping, or another one.
    void SetGridVisible(bool value);
    void SetGridSnap(bool value);
    void SetGrid(std::unique_ptr<TGrid> grid);
    // The screen's zoom in percent; it outlives the project shown.
    int Zoom() const { return FZoom; }
    void SetZoom(int percent);
    // The selection was changed by a tool or command.
    void SelectionEdited();
    // The template shows other colours, and no step made them (a frame
    // chosen, a stroke under way, a trial ended): the picture follows.
    void PictureEdited();
    // Screen size, grid and the like: shown, never stored in the file.
    void ViewPropertiesEdited();

    // For the steps: announces what a step changed. chPlaces: pixels or
    // clones came in or moved, and the screen grows to hold them. area: the
    // centres of every item the step moved, before and after, when that is
    // all it changed in the picture.
    enum TChange { chItems = 1, chSelection = 2, chProperties = 4, chPlaces = 8, chControllers = 16 };
    void Announce(int changes, const std::optional<TRect>& area = std::nullopt);
    // While a change is announced: the rectangle of bitmap points the change
    // moved items from or to, when nothing else in the picture changed, so a
    // view may repaint only around it; none when anything may have changed.
    // A drag of a thousand lamps among twenty thousand would otherwise
    // repaint the whole screen on every move.
    const std::optional<TRect>& ChangedArea() const { return FChangedArea; }

signals:
    // The project is about to go: views let go of it and of its items.
    void ProjectAboutToBeReplaced();
    // A project was opened, generated or closed: everything is new.
    void ProjectReplaced();
    // Pixels or clones were added, removed, moved or recoloured.
    void ItemsChanged();
    void SelectionChanged();
    // Description, clone visibility, screen size.
    void PropertiesChanged();
    void FramesReset();
    void FrameInserted(int index);
    void FrameRemoved(int index);
    void FramesChanged(int first, int last);
    void CurrentFrameChanged(int index);
    // A frame step chose these rows; the project's current frame is set
    // already. anotherFrame: the current frame is not the one it was, and
    // the screen shows it; a frame that only moved keeps what the screen
    // shows, painting not stored included.
    void FramesChosen(const TFrameSelection& chosen, bool anotherFrame);
    // The mode, or debugging began or ended.
    void ModeChanged();
    // Grid or zoom: how the screen shows the project, never stored in it.
    void ViewChanged();
    // The screen has a new size.
    void ScreenResized();
    // The captions name the file.
    void FileNameChanged();
    void ModifiedChanged(bool modified);
    // The project was written to its file, under the name given.
    void Saved(const QString& fileName);
    // After every step, undo, redo or announced change: one repaint.
    void Changed();
    // Only the colours shown changed: one repaint, nothing to keep.
    void PictureChanged();
    // The controllers, their names or order, or a lamp's controller changed.
    void ControllersChanged();

private:
    // Passes the project's notifications on as signals.
    class TProjectRelay : public TProjectObserver {
    public:
        explicit TProjectRelay(TDocument& document) : FDocument(document) {}
        void FramesReset() override { emit FDocument.FramesReset(); }
        void FrameInserted(int index) override { emit FDocument.FrameInserted(index); }
        void FrameRemoved(int index) override { emit FDocument.FrameRemoved(index); }
        void FramesChanged(int first, int last) override { emit FDocument.FramesChanged(first, last); }
        void CurrentFrameChanged(int index) override
        {
            if (!FDocument.FChangingFrames)
                emit FDocument.CurrentFrameChanged(index);
        }
        void FileNameChanged() override { emit FDocument.FileNameChanged(); }
        void ModeChanged() override { emit FDocument.ModeChanged(); }
        void ScreenResized() override { emit FDocument.ScreenResized(); }
        void GridChanged() override { emit FDocument.ViewChanged(); }

    private:
        TDocument& FDocument;
    };

    void Push(QUndoCommand* command);
    void Dispose(std::unique_ptr<TProject> project);
    // The chosen rows as they can be: ascending, within the rows, the
    // current one among them.
    TFrameSelection Checked(const TFrameSelection& chosen) const;
    // Puts frames in at index as one step named text; they become the
    // chosen rows, the one at currentOffset among them current.
    void InsertFrames(const QString& text, const TFrameSelection& chosen, int index,
                      std::vector<std::unique_ptr<TFrame>> frames, int currentOffset);

    std::unique_ptr<TProject> FProject;
    // Taken for the file name it was read from or written to.
    QString FStampedName;
    TFileStamp FDiskStamp;
    std::function<bool(const QString&)> FOverwriteCheck;
    std::function<void(std::unique_ptr<TProject>)> FDisposer;
    TProjectRelay FRelay{*this};
    QUndoStack FUndoStack;
    // Modified before the history began (a generated project) or through a
    // change that is no step; cleared by saving.
    bool FModifiedBase = false;
    bool FShownModified = false;
    bool FColoursEdited = false;
    // A frame step is under way: the current frame passes through
    // intermediate rows that no view needs to follow.
    bool FChangingFrames = false;
    int FLastDrag = 0;
    std::optional<TRect> FChangedArea;
    TDebugHost* FDebugger = nullptr;
    int FZoom = 100;
};

// The original positions of items that a drag moves, taken once per item
// before its first move.
class TPositionRecord {
public:
    void Clear()
    {
        FItems.clear();
        FSeen.clear();
    }
    bool IsEmpty() const { return FItems.empty(); }
    void Note(TClone* item);
    template <class Items>
    void NoteAll(const Items& items)
    {
        for (TClone* item : items)
            Note(item);
    }

private:
    friend class TDocument;
    struct TEntry {
        TClone* Item;
        qint32 X;
        qint32 Y;
    };
    std::vector<TEntry> FItems;
    std::unordered_set<const TClone*> FSeen;
};

// The original colour, brightness and fade of pixels a stroke paints, taken
// once per pixel before it is first painted.
class TColorRecord {
public:
    void Clear()
    {
        FPixels.clear();
        FSeen.clear();
    }
    bool IsEmpty() const { return FPixels.empty(); }
    // True the first time a pixel is noted.
    bool Note(TPixel* pixel);

private:
    friend class TDocument;
    std::vector<TPixel*> FPixels;
    std::vector<quint64> FLooks;
    std::unordered_set<const TPixel*> FSeen;
};
