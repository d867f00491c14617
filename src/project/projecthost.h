#pragma once

#include "logsink.h"
#include "options.h"
#include "owninglist.h"

#include <QString>

class TPixel;

// The script panel's debugger as the project sees it.
class TDebugHost {
public:
    virtual ~TDebugHost() = default;
    virtual bool Debug() const = 0;
    // Starts debugging on a copy of these pixels.
    virtual void StartDebug(const TOwningList<TPixel>& pixels) = 0;
    virtual void StopDebug() = 0;
};

// What the project needs from the program around it. The window implements
// it for the open project; the command-line tool and tests have their own.
class TProjectHost {
public:
    virtual ~TProjectHost() = default;
    virtual TLogSink& Log() = 0;
    // Read at the moment of use, so a changed option counts from then on.
    virtual TOptionValues Options() const = 0;
};

// Watches the project for its document, which announces every change to
// the views: the frames, and what is shown but is no step of the history.
class TProjectObserver {
public:
    virtual ~TProjectObserver() = default;
    virtual void FramesReset() = 0;
    virtual void FrameInserted(int index) = 0;
    virtual void FrameRemoved(int index) = 0;
    // Time or contents of these rows changed.
    virtual void FramesChanged(int first, int last) = 0;
    virtual void CurrentFrameChanged(int index) = 0;
    virtual void FileNameChanged() {}
    virtual void ModeChanged() {}
    // The bitmap has a new size; the control that shows it follows.
    virtual void ScreenResized() {}
    // Another grid, or the grid shown or snapping otherwise.
    virtual void GridChanged() {}
};

// A host with fixed options and a given log: for the tool and for tests.
class TBasicProjectHost : public TProjectHost {
public:
    explicit TBasicProjectHost(TLogSink& log, const TOptionValues& options = {}) : FLog(log), FOptions(options) {}
    TLogSink& Log() override { return FLog; }
    TOptionValues Options() const override { return FOptions; }
    TOptionValues& EditOptions() { return FOptions; }

private:
    TLogSink& FLog;
    TOptionValues FOptions;
};
