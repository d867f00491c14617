/*
 * Brings SIGTERM and SIGHUP into the Qt event loop: the handler writes the signal's number to a
 * pipe, and a notifier on the other end has Read emit Received. Pipe and handlers belong to the
 * whole process, so one object at a time can serve them.
 */
#include "endsignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int Pipe[2] = {-1, -1};
const int Handled[] = {SIGTERM, SIGHUP};

extern "C" void Notify(int signal)
{
    // The write may change errno, which the interrupted code could be about to read.
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    // A full pipe has enough signals in it already.
    [[maybe_unused]] const ssize_t written = ::write(Pipe[1], &number, 1);
    errno = saved;
}

void Restore()
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int signal : Handled)
        ::sigaction(signal, &action, nullptr);
}

} // namespace

TEndSignals::TEndSignals(QObject* parent) : QObject(parent)
{
    // If another object holds the pipe, this one stays without a notifier and its destructor does
    // nothing. Non-blocking ends keep Notify and Read from waiting.
    if (Pipe[0] >= 0 || ::pipe2(Pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    struct sigaction action {};
    action.sa_handler = Notify;
    sigemptyset(&action.sa_mask);
    // System calls that the signal interrupts go on as if it had not come.
    action.sa_flags = SA_RESTART;
    for (const int signal : Handled) {
        if (::sigaction(signal, &action, nullptr) != 0) {
            Restore();
            ::close(Pipe[0]);
            ::close(Pipe[1]);
            Pipe[0] = Pipe[1] = -1;
            return;
        }
    }
    FNotifier = new QSocketNotifier(Pipe[0], QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &TEndSignals::Read);
}

TEndSignals::~TEndSignals()
{
    if (!FNotifier)
        return;
    // Default handling comes back before the pipe closes, so Notify cannot write to a closed
    // descriptor.
    Restore();
    delete FNotifier;
    ::close(Pipe[0]);
    ::close(Pipe[1]);
    Pipe[0] = Pipe[1] = -1;
}

void TEndSignals::Read()
{
    unsigned char number = 0;
    // Empties the pipe, one Received per byte; on an empty pipe read returns -1 and ends the loop.
    while (::read(Pipe[0], &number, 1) == 1)
        emit Received(number);
}
