#pragma once

#include "live/sender.h"

#include <QStringList>
#include <chrono>
#include <memory>
#include <vector>

struct TVerbIo;
class TLogSink;
class TControllers;

extern const char* const PlayVerbName;
extern const char* const PlayVerbUsage;

// Streams the preview of a project's animation to its controllers' outputs,
// each frame for its time as the window's preview shows it, once or with
// --loop until stopped, from frame N with --from. Ctrl+C (SIGINT) or SIGTERM
// ends it with black lamps and ended sACN streams: status 130 (143), 0 at the
// natural end, 1 when the project cannot be read or drives no lamps.
int RunPlayVerb(const QStringList& args, TVerbIo& io);

// The lamps of a terminal session: a sender to the project's outputs, the
// end signals caught while it lives, its failures in the log.
class TLiveOutput {
public:
    using TClock = std::chrono::steady_clock;

    // Null, with the reason logged, when no controller has an output.
    static std::unique_ptr<TLiveOutput> Open(const TControllers& controllers, TLogSink& log);
    ~TLiveOutput();
    TLiveOutput(const TLiveOutput&) = delete;
    TLiveOutput& operator=(const TLiveOutput&) = delete;

    TLampSender& Sender() { return FSender; }
    // Waits until due, delivering the sender's news meanwhile; false when an
    // end signal came.
    bool WaitUntil(TClock::time_point due);
    // The signal that ended the session, 0 while none came.
    int Signal() const { return FSignal; }
    // Black lamps, streams ended; the status to exit with.
    int Finish();

private:
    explicit TLiveOutput(TLogSink& log);

    TLogSink& FLog;
    TLampSender FSender;
    QStringList FTargetNames;
    int FSignal = 0;
};
