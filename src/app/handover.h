#pragma once

#include <QList>
#include <QStringList>
#include <QTimer>

// What later starts of the program hand over to the copy that runs. Each
// brings the window to the front; the files it names open here as Open
// opens them, after the same questions; a start that names no file leaves
// the old warning that only one copy may run as a line in the log.
//
// Hand-overs are taken one at a time in the order they came: one that comes
// while a question of an earlier one is open waits for it, and none is taken
// while another modal window (the options) is open.
class THandOver {
public:
    THandOver();
    // The other copy's arguments, its file names made absolute there.
    void Receive(const QStringList& arguments);

    // How often a hand-over that waits for a modal window looks again.
    static constexpr int RetryInterval = 250;

private:
    void TakeWaiting();
    static void Take(const QStringList& arguments);

    QList<QStringList> FWaiting;
    bool FTaking = false;
    QTimer FRetry;
};
