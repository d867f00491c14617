#pragma once

#include "bytetext.h"
#include "controllers.h"
#include "drawing.h"
#include "frame.h"
#include "projecthost.h"
#include "selection.h"
#include "template.h"
#include "extension.h"
#include "venue.h"

#include <QImage>
#include <functional>
#include <memory>
#include <utility>

class QIODevice;
class TGrid;
class TProject;

// What opening a project gives: the project with whatever could be read,
// and the error that stopped the reading (empty when the whole file was read).
// A reading its progress stopped has neither project nor error.
struct TOpenResult {
    std::unique_ptr<TProject> Project;
    QString Error;
    bool Cancelled = false;
    bool Ok() const { return Error.isEmpty() && !Cancelled; }
};

// Told how far a reading got (frames read of the file's count); false stops
// it. Called from the reading's thread, often enough to answer a Cancel.
using TReadProgress = std::function<bool(qint64 done, qint64 total)>;

enum TProjectMode { modeTemplateEdit = 0, modeAnimationEdit = 1, modeAnimationShow = 2 };

// The one document of the program: the layout of pixels and clones, the
// animation frames, the selection, the picture of the virtual screen, the
// grid, the mode, the file name and whether it differs from its file.
// Every change to the model goes through an operation here.
class TProject {
public:
    // An empty project of the host's options.
    explicit TProject(TProjectHost& host);
    // Reads a project file. A failure is logged; the project keeps what was
    // read, without a file name, and the result carries the error.
    static TOpenResult Open(TProjectHost& host, const QString& fileName, const TReadProgress& progress = {});
    // The same from any device; name is what messages call it.
    static TOpenResult Read(TProjectHost& host, QIODevice& device, const QString& name);
    // The project file's bytes onto a device; the error's text, or empty.
    QString Write(QIODevice& device) const;
    ~TProject();
    TProject(const TProject&) = delete;
    TProject& operator=(const TProject&) = delete;

    TProjectHost& Host() const { return *FHost; }
    // A project read beside the window, with a host of its own, joins the
    // program through this one from now on.
    void SetHost(TProjectHost& host) { FHost = &host; }

    const QString& FileName() const { return FFileName; }
    void SetFileName(const QString& value);
    const QString& Description() const { return FDescription; }
    void SetDescription(const QString& value);
    bool Modyfied() const { return FModyfied; }
    // The document sets it from its undo history.
    void SetModified(bool value) { FModyfied = value; }
    TProjectMode Mode() const { return FMode; }
    void SetMode(TProjectMode mode);
    bool CloneVisible() const { return FCloneVisible; }
    void SetCloneVisible(bool value);

    // The largest screen: a side stays a 16-bit number and the picture
    // within 256 MB.
    static constexpr qint32 MaxScreenSide = 32767;
    static constexpr qint64 MaxScreenPixels = 64LL * 1024 * 1024;
    static constexpr qint32 DefaultScreenSide = 800;

    qint32 Width() const { return FBitmap.width(); }
    qint32 Height() const { return FBitmap.height(); }
    void SetWidth(qint32 value);
    void SetHeight(qint32 value);
    // The screen as large as asked, within the largest one; beyond it the
    // log warns that the far pixels cannot be reached.
    void SetScreenSize(qint64 wantWidth, qint64 wantHeight);
    // The picture of the virtual screen; lost on resize until the next drawing.
    QImage& Bitmap() { return FBitmap; }
    const QImage& Bitmap() const { return FBitmap; }
    void ResizeBitmap(qint32 width, qint32 height);
    // The screen grows until it holds every pixel and clone with a margin
    // (within the largest screen, with a warning beyond it); it never shrinks.
    // Opening a file does it, since the file stores no screen size, and so
    // does every step that puts pixels or clones in new places.
    void FitScreenToLayout();
    // Paints one picture into the bitmap. The colours come from pixels, or
    // from the template (edit modes) or the selected frame (show mode); they
    // stay in the template afterwards. The modified flag is kept.
    void Draw(const TOwningList<TPixel>* pixels = nullptr);
    // The same with a frame's colours (the animation preview).
    void DrawFrame(const TFrame* frame);
    // The two halves of Draw, for a panel that paints a zoomed view later:
    // the colours go into the template (the modified flag kept) ...
    void TakeShownColours(const TOwningList<TPixel>* pixels = nullptr);
    void TakeFrameColours(const TFrame* frame);
    // ... and the picture shows the template as it is, into the bitmap or,
    // given a view, into the view's target only. underlay paints over the
    // background, under the lamps (the venue picture, which the window
    // keeps scaled for its zoom).
    using TUnderlay = std::function<void(QImage& target, const TView* view)>;
    void DrawPicture(const TView* view = nullptr, const TUnderlay& underlay = {});
    // What template design shows of the controllers; a view's setting, not
    // stored in the file.
    TControllerLook& ControllerLook() { return FControllerLook; }
    const TControllerLook& ControllerLook() const { return FControllerLook; }

    TGrid& Grid() const { return *FGrid; }
    // Takes the grid; the old one is freed, unless it is the same object.
    void SetGrid(std::unique_ptr<TGrid> grid);

    TSelection& Selection() { return FSelection; }
    const TSelection& Selection() const { return FSelection; }
    TTemplate& Template() { return *FTemplate; }
    const TTemplate& Template() const { return *FTemplate; }
    qint32 PixelCount() const { return FTemplate->Pixels().Count(); }
    qint32 CloneCount() const { return FTemplate->Clones().Count(); }
    // The number the next added pixel takes: its place after the last.
    qint32 NextPixelId() const { return PixelCount(); }

    // The controllers the lamps hang on, and their numbers on them.
    TControllers& Controllers() { return FControllers; }
    const TControllers& Controllers() const { return FControllers; }
    // Parts of the file's extension section this version does not know:
    // kept as they were read and written back unchanged.
    TExtensionParts& ExtensionParts() { return FExtensionParts; }
    const TExtensionParts& ExtensionParts() const { return FExtensionParts; }
    // The picture of the venue behind the layout in template design.
    TVenue& Venue() { return FVenue; }
    const TVenue& Venue() const { return FVenue; }

    // The script panel's debug flag. Switching it on debugs a copy of the
    // template's pixels; switching it off leaves the template black and dark
    // and the screen in show mode.
    bool DebugMode() const;
    void SetDebugMode(bool value);
    // The debugger the debug flag starts and stops; none leaves it off.
    TDebugHost* Debugger() const { return FDebugger; }
    void SetDebugger(TDebugHost* debugger) { FDebugger = debugger; }

    // Writes the file under fileName, which becomes the project's name, and
    // returns the error's text, or empty. Only a complete write clears the
    // modified flag. Nothing is logged: the caller chose the name and tells.
    QString Save(const QString& fileName);

    // Template editing. AddPixel only works in template design; the new
    // pixel's number is its place, the next after the last.
    TPixel* AddPixel(qint32 x, qint32 y);
    TClone* FindAt(qint32 x, qint32 y) const;
    void SelectRect(const TRect& rect);
    void SelectRect(qint32 x1, qint32 y1, qint32 x2, qint32 y2) { SelectRect(TRect{x1, y1, x2, y2}); }
    void SelectAll();
    void DeleteSelected();
    void CloneSelection(qint32 dx, qint32 dy, bool horizontal);
    void EraseClones();
    void ResetColors();

    // The most an animation holds, so that what a file or the clipboard
    // brings stays within memory: frames (an empty one costs some 60 bytes)
    // and the entries of all frames together (20 bytes each).
    static constexpr qint32 MaxFrames = 1'000'000;
    // A show of 20,000 lamps on 80 controllers with 1,000 frames fits.
    static constexpr qint64 MaxFrameEntries = 24LL * 1024 * 1024;
    // The entries of all frames.
    qint64 FrameEntryCount() const;

    // The animation, in playing order, and the selected frame (-1 for none).
    const TOwningList<TFrame>& Frames() const { return FFrames; }
    int FrameCount() const { return FFrames.Count(); }
    TFrame* Frame(int index) const { return FFrames[index]; }
    int FrameIndex() const { return FFrameIndex; }
    TFrame* CurrentFrame() const;
    // Selects a row; out of range raises "List index exceeds bounds (<index>)".
    void SetFrameIndex(int index);
    void SetObserver(TProjectObserver* observer) { FObserver = observer; }

    std::unique_ptr<TFrame> NewFrame();
    // Appends the frame, or a new one of the template's colours. Returns it.
    TFrame* AddFrame(std::unique_ptr<TFrame> frame = nullptr);
    void DeleteFrame();
    void ClearFrames();
    void UpdateFrame();
    void SetFrameTime(int index, quint8 time);
    // Copies colours (and ids) into the template by position, keeping the
    // modified flag. The template's own list changes nothing.
    void ApplyPixels(const TOwningList<TPixel>* source, bool withPosition);
    void ApplyPixels(const TFrame* frame);
    void SwapFrames(int a, int b);
    // Structural steps for undo and redo: they tell the frames observer, but
    // leave the selected row to the caller.
    void InsertFrame(int index, std::unique_ptr<TFrame> frame);
    std::unique_ptr<TFrame> ExtractFrame(int index);
    TOwningList<TFrame> TakeFrames();
    void PutFrames(TOwningList<TFrame> frames);
    // Frames whose time or entries were changed in place.
    void FramesEdited(int first, int last);
    void SaveFrames(TWriteStream& stream) const;
    // Frames read completely stay when a later one fails. Every entry is
    // numbered by its place.
    void LoadFrames(TReadStream& stream);
    // Gives a frame from elsewhere (a file, the clipboard) one entry per
    // template pixel: entries beyond the template are dropped, missing ones
    // take the template pixel's values. True when the frame changed.
    bool FitToTemplate(TFrame& frame) const;
    // One warning for all the frames FitToTemplate changed; numbers are
    // 1-based and where says whose frames they are (" of the file").
    void WarnFitted(const std::vector<int>& numbers, const QString& where) const;

private:
    // Only a real change of a property of the project's objects marks it.
    friend class TClone;
    friend class TFrame;
    friend class TProjectFile;
    void MarkModified() { FModyfied = true; }
    void CheckFrameIndex(int index) const;
    // Tells the reading's progress; leaves the reading when it says stop.
    void ReadProgress(qint64 done, qint64 total) const;
    // What every freshly read project does: template colours black,
    // unmodified.
    void FinishReading();
    // What an opened file gets on top: numbers by place and a screen that
    // holds its layout.
    void FinishOpening();
    // Every pixel takes its place as its number; how many had another.
    qint64 NumberByPlace();

    TProjectHost* FHost;
    // While a reading runs: where it tells how far it got.
    TReadProgress FReadProgress;
    TProjectObserver* FObserver = nullptr;
    TDebugHost* FDebugger = nullptr;
    QString FDescription;
    // How the description's bytes were read, and so how it is written back.
    ByteText::TEncoding FDescriptionEncoding = ByteText::TEncoding::Utf8;
    QString FFileName;
    std::unique_ptr<TGrid> FGrid;
    TProjectMode FMode = modeTemplateEdit;
    TSelection FSelection;
    QImage FBitmap;
    TCanvasState FCanvasState;
    TLabelCache FLabels;
    TControllerLook FControllerLook;
    std::unique_ptr<TTemplate> FTemplate;
    TControllers FControllers{*this};
    TExtensionParts FExtensionParts;
    TVenue FVenue;
    TOwningList<TFrame> FFrames;
    int FFrameIndex = -1;
    bool FCloneVisible = false;
    bool FModyfied = false;
    // The size the layout wanted when the screen could not grow to it last.
    std::pair<qint64, qint64> FWarnedReach;
    // Frame entries the last reading numbered anew.
    qint64 FEntriesRenumbered = 0;
    // Frames of the last reading whose entries did not match the template.
    std::vector<int> FFramesFitted;
};
