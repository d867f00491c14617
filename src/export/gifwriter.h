#pragma once

#include "colourindexer.h"

#include "project/savefile.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <memory>

struct GifFileType;

// An animated GIF, written picture by picture through giflib while the
// pictures are drawn, so that a long animation never waits in memory. The
// file goes through a TSaveFile: it appears only when it is complete, and a
// failure leaves whatever was there before.
//
// Every picture gets a colour table of its own (TColourIndexer): flat lamp
// pictures come back exactly, richer ones keep their frequent colours.
// Consecutive equal pictures become one picture with the sum of their
// delays. After the first picture only the rectangle that changed is
// written, over what stays on the screen.
//
// Viewers (browsers, Qt's own reader) play a delay under MinDelay as a tenth
// of a second, which would make a fade of 10 ms steps crawl. So no picture
// is written shorter than that: the file shows, every MinDelay at least,
// the picture that is due at that moment, and a picture that is never due
// at such a moment is left out. The times at which the pictures start stay
// as they were, give or take less than MinDelay.
//
// Compressing a picture costs about as much as drawing it, so giflib works
// on a thread of its own while the caller draws and indexes the next one.
class TGifWriter {
public:
    // Whether a viewer plays the pictures again and again (the preview does)
    // or stops at the last one (a recording).
    enum TLoop { glForever, glOnce };

    // The longest delay one picture of the format can carry, in centiseconds;
    // a longer one is split over further pictures that change nothing.
    static constexpr qint64 MaxDelay = 65535;
    // The shortest delay viewers play as it is.
    static constexpr qint64 MinDelay = 2;
    // The widest and highest picture the format can describe.
    static constexpr int MaxSide = 65535;

    TGifWriter(const QString& fileName, TLoop loop);
    ~TGifWriter();
    TGifWriter(const TGifWriter&) = delete;
    TGifWriter& operator=(const TGifWriter&) = delete;

    // Adds a picture shown for delay centiseconds (0 and more). The first
    // picture sets the size; every later one must have it. Pictures are
    // taken as opaque. False once anything failed; Finish tells what.
    bool Add(const QImage& picture, qint64 delay);
    // Writes the pictures still held and the end of the file, and puts the
    // file in its place. The error's text, or empty when the file is there.
    QString Finish();
    // The pictures in the file, once Finish has written it.
    int FrameCount() const { return FFrameCount; }

private:
    struct TJob;
    class TWritingThread;

    bool Open(QSize size);
    bool Fail(const QString& error);
    // Indexes the picture held and hands it to the writing thread for
    // delay centiseconds, followed by pauses for the part of its delay one
    // picture cannot carry; a picture equal to the one shown only pauses.
    bool HandHeld(qint64 delay);
    void CloseGif();

    TSaveFile FFile;
    TLoop FLoop;
    GifFileType* FGif = nullptr;
    QString FError;
    bool FFinished = false;
    int FFrameCount = 0;
    // The picture added last, not yet written, and the time at which the
    // file shows it; the time the pictures added so far add up to. Both in
    // centiseconds from the first picture.
    QImage FHeld;
    qint64 FHeldStart = 0;
    qint64 FAdded = 0;
    // The picture written last, and the rectangle in which the held picture
    // differs from it, when that is known already.
    QImage FShown;
    QRect FHeldRect;
    bool FHeldRectKnown = false;
    TColourIndexer FIndexer;
    std::unique_ptr<TWritingThread> FThread;
};
