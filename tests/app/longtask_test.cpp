/*
 * Checks what a caller gets back from TLongTask::Run: true for finished work, the exception the
 * work threw, and false after a cancel. The work runs on a thread of its own while timers of the
 * calling thread still fire, which is how the second test finds the progress box and clicks its
 * button. In both tests no box may be left visible once Run has returned.
 */
#include "app/longtask.h"
#include "project/error.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

QProgressDialog* ShownBox()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QProgressDialog*>(widget); box && box->isVisible())
            return box;
    return nullptr;
}

} // namespace

TEST(LongTaskTest, WorkRunsOffTheCallersThreadAndItsOutcomeComesBack)
{
    QThread* worker = nullptr;
    int result = 0;
    EXPECT_TRUE(TLongTask::Run(nullptr, QStringLiteral("Quick"), [&](TTaskProgress& progress) {
        worker = QThread::currentThread();
        result = 42;
        progress.Report(1, 1);
    }));
    EXPECT_EQ(result, 42);
    EXPECT_NE(worker, nullptr);
    EXPECT_NE(worker, QThread::currentThread());
    EXPECT_EQ(ShownBox(), nullptr);

    // A failure of the work reaches the caller as what it was.
    try {
        TLongTask::Run(nullptr, QStringLiteral("Failing"),
                       [](TTaskProgress&) { throw EError(QStringLiteral("the file cannot be read")); });
        ADD_FAILURE() << "no error raised";
    } catch (const EError& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("the file cannot be read"));
    }
}

TEST(LongTaskTest, TheBoxComesAfterAMomentAndItsCancelStopsTheWork)
{
    bool sawCancel = false;
    bool boxBeforeItsTime = false;
    int shownValue = -1;
    QElapsedTimer clock;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QProgressDialog* box = ShownBox();
        if (!box)
            return;
        if (clock.elapsed() < TLongTask::ShowAfterMs)
            boxBeforeItsTime = true;
        // The box is left alone until its value reaches 5, so the click also proves that the steps
        // given to Going arrive in the box.
        if (box->value() < 5)
            return;
        shownValue = box->value();
        QTest::mouseClick(box->findChild<QPushButton*>(), Qt::LeftButton);
        watch.stop();
    });
    clock.start();
    watch.start();
    const bool finished = TLongTask::Run(nullptr, QStringLiteral("Endless"), [&](TTaskProgress& progress) {
        QElapsedTimer limit;
        limit.start();
        // The 20 seconds only bound a failing run: without a cancel the loop ends by itself,
        // sawCancel stays false, and the test fails instead of hanging.
        for (int step = 0; limit.elapsed() < 20000; ++step) {
            if (!progress.Going(step, 1000)) {
                sawCancel = true;
                return;
            }
            QThread::msleep(2);
        }
    });
    watch.stop();
    EXPECT_FALSE(finished);
    EXPECT_TRUE(sawCancel);
    EXPECT_GE(shownValue, 5);
    EXPECT_FALSE(boxBeforeItsTime);
    EXPECT_EQ(ShownBox(), nullptr);
}
