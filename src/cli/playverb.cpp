/*
 * Plays a project's frames to its lamps in real time. RunPlayVerb puts each frame's colours into
 * the template, shows the resulting picture through the TLiveOutput's sender and waits in
 * WaitUntil for the frame's end. SIGINT and SIGTERM reach that wait through a process-wide pipe,
 * which Open sets up and the destructor takes down. Finish stops the sender and turns the signal,
 * if one came, into the exit status.
 */
#include "playverb.h"

#include "arguments.h"
#include "tool.h"

#include "live/lampframe.h"
#include "live/livetargets.h"
#include "project/controllers.h"
#include "project/logsink.h"
#include "project/project.h"

#include <QCoreApplication>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <limits>
#include <poll.h>
#include <unistd.h>

const char* const PlayVerbName = "play";
const char* const PlayVerbUsage = "FILE [--loop] [--from N]";

namespace {

// The end signals arrive through a pipe, since a handler may do nothing
// else; the wait for the next picture watches its other end.
int Pipe[2] = {-1, -1};
const int Caught[] = {SIGINT, SIGTERM};
struct sigaction Before[2];

// The write may change errno, which the interrupted code could be about to read, so it is put
// back. The signal number (SIGINT 2, SIGTERM 15) fits in one byte, and as the pipe does not block,
// a full one drops the byte instead of hanging the handler.
extern "C" void Notify(int signal)
{
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(Pipe[1], &number, 1);
    errno = saved;
}

// The pipe is made before the handlers are set, so Notify has somewhere to write from the first
// signal on. False when a pipe is already open or none could be made; the handlers are then left
// as they are.
bool CatchEndSignals()
{
    if (Pipe[0] >= 0 || ::pipe2(Pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    struct sigaction action {};
    action.sa_handler = Notify;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(Caught); ++i)
        ::sigaction(Caught[i], &action, &Before[i]);
    return true;
}

void ReleaseEndSignals()
{
    if (Pipe[0] < 0)
        return;
    // The earlier actions come back before the pipe closes; the other way round, a late signal
    // would write to a closed descriptor.
    for (size_t i = 0; i < std::size(Caught); ++i)
        ::sigaction(Caught[i], &Before[i], nullptr);
    ::close(Pipe[0]);
    ::close(Pipe[1]);
    Pipe[0] = Pipe[1] = -1;
}

// One source to the receivers from one machine, whichever session it is.
QUuid ToolCid()
{
    static const QUuid space = QUuid::fromString(QStringLiteral("{3b0f7c2e-8a41-4d6f-b5a9-21c7e4d09f63}"));
    QByteArray machine = QSysInfo::machineUniqueId();
    if (machine.isEmpty())
        machine = QSysInfo::machineHostName().toUtf8();
    return QUuid::createUuidV5(space, machine);
}

struct TPlayArguments {
    QString File;
    bool Loop = false;
    qint32 From = 1;
};

TPlayArguments ParsePlayArguments(const QStringList& args)
{
    TPlayArguments result;
    TArguments arguments;
    arguments.AddPositional(QStringLiteral("FILE"), result.File);
    arguments.AddFlag(QStringLiteral("loop"), result.Loop);
    // The upper bound is open here, since the frame count is known only after the project is
    // opened.
    arguments.AddInteger(QStringLiteral("from"), 1, std::numeric_limits<qint32>::max(), result.From);
    arguments.Parse(args);
    return result;
}

} // namespace

TLiveOutput::TLiveOutput(TLogSink& log) : FLog(log), FSender(ToolCid())
{
    QObject::connect(&FSender, &TLampSender::ControllerFailed, &FSender,
                     [this](int, const QString& message) { FLog.AddWarning(message); });
    QObject::connect(&FSender, &TLampSender::ControllerRecovered, &FSender, [this](int controller) {
        FLog.AddInfo(QStringLiteral("%1: sending again").arg(FTargetNames.value(controller)));
    });
}

std::unique_ptr<TLiveOutput> TLiveOutput::Open(const TControllers& controllers, TLogSink& log)
{
    std::vector<TLampSender::TTarget> targets = TargetsOf(controllers);
    for (const TLampSender::TTarget& target : targets) {
        if (target.Output.Protocol == TOutputProtocol::None)
            continue;
        if (const QString problem = target.Output.Check(); !problem.isEmpty()) {
            log.AddError(QStringLiteral("%1: %2").arg(target.Name, problem));
            return nullptr;
        }
    }
    if (!AnyOutput(targets)) {
        log.AddError(QStringLiteral("No controller of the project has an output to send to (see cuewright-tool outputs)"));
        return nullptr;
    }
    std::unique_ptr<TLiveOutput> output(new TLiveOutput(log));
    // Names are copied before the targets are moved away; the recovery message looks them up by
    // controller index.
    for (const TLampSender::TTarget& target : targets)
        output->FTargetNames.append(target.Name);
    output->FSender.SetTargets(std::move(targets));
    CatchEndSignals();
    return output;
}

TLiveOutput::~TLiveOutput()
{
    FSender.Stop();
    ReleaseEndSignals();
}

bool TLiveOutput::WaitUntil(TClock::time_point due)
{
    for (;;) {
        QCoreApplication::processEvents();
        unsigned char number = 0;
        // An empty pipe makes the non-blocking read return -1 at once. FSignal stays set once a
        // byte came, so later calls return false without waiting.
        if (Pipe[0] >= 0 && ::read(Pipe[0], &number, 1) == 1)
            FSignal = number;
        if (FSignal)
            return false;
        const auto now = TClock::now();
        if (now >= due)
            return true;
        // Short slices, so that the sender's news is told as it comes.
        const auto left = std::min<TClock::duration>(due - now, std::chrono::milliseconds(50));
        const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        const timespec timeout{time_t(nanoseconds / 1000000000), long(nanoseconds % 1000000000)};
        // A signal's byte makes the pipe readable and ends the sleep early; without a pipe the
        // count is 0 and this is a plain sleep.
        pollfd entry{Pipe[0], POLLIN, 0};
        ::ppoll(&entry, Pipe[0] >= 0 ? 1 : 0, &timeout, nullptr);
    }
}

int TLiveOutput::Finish()
{
    FSender.Stop();
    // Delivers what the stop may have queued, so that it is logged before the status is given.
    QCoreApplication::processEvents();
    return FSignal ? 128 + FSignal : 0;
}

int RunPlayVerb(const QStringList& args, TVerbIo& io)
{
    const TPlayArguments arguments = ParsePlayArguments(args);
    TBasicProjectHost host(io.Log);
    TOpenResult opened = TProject::Open(host, arguments.File);
    if (!opened.Ok())
        return 1;
    TProject& project = *opened.Project;
    if (project.FrameCount() == 0) {
        io.Log.AddError(QStringLiteral("The animation of %1 has no frames to play").arg(arguments.File));
        return 1;
    }
    if (arguments.From > project.FrameCount())
        throw EUsageError(QStringLiteral("option --from: the animation has %1 frames").arg(project.FrameCount()));
    const std::unique_ptr<TLiveOutput> output = TLiveOutput::Open(project.Controllers(), io.Log);
    if (!output)
        return 1;
    // Set once and then only added to: frames with Time 5 and then 0 end 51 ms and 52 ms after
    // this moment.
    auto due = TLiveOutput::TClock::now();
    int index = arguments.From - 1;
    for (;;) {
        const TFrame* frame = project.Frame(index);
        // The colours must be in the template first, as PictureOf is given the template's pixels.
        project.TakeFrameColours(frame);
        output->Sender().Show(PictureOf(project.Controllers(), project.Template().Pixels()));
        // The preview holds a frame for its time and a millisecond, so that
        // a time of 0 still shows; the times add up from the start, so the
        // show keeps its length however late one picture went out.
        due += std::chrono::milliseconds(frame->Time() * 10 + 1);
        if (!output->WaitUntil(due))
            break;
        if (++index >= project.FrameCount()) {
            if (!arguments.Loop)
                break;
            // Each further round starts at the first frame, not at the one --from gave.
            index = 0;
        }
    }
    return output->Finish();
}
