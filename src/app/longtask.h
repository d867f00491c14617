#pragma once

#include <QString>
#include <atomic>
#include <functional>

class QWidget;

// What a long task's worker sees of the window: where to report how far it
// got, and whether the user cancelled it.
class TTaskProgress {
public:
    // done of total steps; a total of 0 shows a busy bar.
    void Report(int done, int total)
    {
        FTotal = total;
        FDone = done;
    }
    bool Cancelled() const { return FCancelled; }
    // Report, and whether to go on.
    bool Going(int done, int total)
    {
        Report(done, total);
        return !Cancelled();
    }

private:
    friend class TLongTask;
    std::atomic<int> FDone{0};
    std::atomic<int> FTotal{0};
    std::atomic<bool> FCancelled{false};
};

// Runs a read or import that may take long on a thread of its own, so the
// window goes on painting. Once it has taken a moment a modal progress box
// with Cancel shows how far it got; until then input waits, so nothing
// changes the project under the worker's feet.
class TLongTask {
public:
    // How long a task runs before the progress box appears.
    static constexpr int ShowAfterMs = 300;
    // Another wait before the box, for tests that must meet the box of a
    // task that a fast machine finishes within the usual moment; a
    // negative value brings back the usual one.
    static void SetShowAfterMs(int ms);

    // Runs work on the worker thread and returns once it ended: true when it
    // ran to its end, false when the user cancelled it (whatever the work
    // made is then to be dropped). An exception of the work is raised here.
    // The work must not touch widgets, and should ask its progress often
    // whether to go on.
    static bool Run(QWidget* parent, const QString& label, const std::function<void(TTaskProgress&)>& work);
};
