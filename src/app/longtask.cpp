#include "longtask.h"

#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <exception>
#include <memory>

namespace {
std::atomic<int> ShowAfter{TLongTask::ShowAfterMs};
} // namespace

void TLongTask::SetShowAfterMs(int ms)
{
    ShowAfter = ms < 0 ? ShowAfterMs : ms;
}

bool TLongTask::Run(QWidget* parent, const QString& label, const std::function<void(TTaskProgress&)>& work)
{
    TTaskProgress progress;
    std::exception_ptr failure;
    std::atomic<bool> done{false};
    QEventLoop loop;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            work(progress);
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
        // Posted after the flag is set: a loop that saw the flag unset
        // still gets this.
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    }));

    QProgressDialog dialog(label, QStringLiteral("Cancel"), 0, 0, parent);
    dialog.setObjectName(QStringLiteral("LongTaskProgress"));
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    // The box shows when this code says so, not by its own timing.
    dialog.setMinimumDuration(24 * 60 * 60 * 1000);
    dialog.reset();
    QObject::connect(&dialog, &QProgressDialog::canceled, [&progress, &dialog] {
        progress.FCancelled = true;
        dialog.setLabelText(QStringLiteral("Cancelling..."));
        dialog.show();
    });
    QTimer update;
    update.setInterval(50);
    QObject::connect(&update, &QTimer::timeout, [&progress, &dialog] {
        const int total = progress.FTotal;
        if (dialog.maximum() != total)
            dialog.setRange(0, total);
        if (total > 0)
            dialog.setValue(std::min(int(progress.FDone), total));
    });

    thread->start();
    QTimer show;
    show.setSingleShot(true);
    QObject::connect(&show, &QTimer::timeout, &loop, &QEventLoop::quit);
    show.start(ShowAfter.load());
    // Until the box is up the window paints but takes no input.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    show.stop();
    if (!done) {
        update.start();
        dialog.show();
        loop.exec();
        update.stop();
    }
    thread->wait();
    dialog.hide();
    // Cancelled is cancelled, even when the work got to its end meanwhile.
    if (progress.FCancelled)
        return false;
    if (failure)
        std::rethrow_exception(failure);
    return true;
}
