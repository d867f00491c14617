#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM (a logout, kill) and SIGHUP (the terminal went away) would end the
// program on the spot, with nothing written. While this object lives they
// arrive as a signal of the event loop instead: the handler only writes the
// number into a pipe, whose other end the loop watches, since nothing else is
// safe to do inside a signal handler. One object at a time.
class TEndSignals : public QObject {
    Q_OBJECT
public:
    explicit TEndSignals(QObject* parent = nullptr);
    ~TEndSignals() override;
    TEndSignals(const TEndSignals&) = delete;
    TEndSignals& operator=(const TEndSignals&) = delete;

    // False when the pipe or the handlers could not be set up; the signals
    // then end the program as before.
    bool Installed() const { return FNotifier != nullptr; }

signals:
    void Received(int signal);

private:
    void Read();

    QSocketNotifier* FNotifier = nullptr;
};
