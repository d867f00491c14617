#include "app/singleinstance.h"
#include "screen/workscreen.h"
#include "support/windowsfixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

using SingleInstanceTest = WindowsFixture;

TEST_F(SingleInstanceTest, ASecondCopyEndsAndTheRunningOneComesForwardWithTheWarning)
{
    // A name of this test's own, so that a program running beside the tests
    // is neither disturbed nor taken for the first copy.
    const QString identifier = QStringLiteral("cuewright test %1").arg(QCoreApplication::applicationPid());
    TSingleInstance running(identifier);
    ASSERT_FALSE(running.HandOver({})) << "nothing runs under this name yet";
    QObject::connect(&running, &TSingleInstance::OtherInstance, FWindows->LCW, &TLCW::UniqueInstanceOtherInstance);

    const QString project = TempPath(QStringLiteral("second.lcwbp"));
    const QString layout = TempPath(QStringLiteral("second.layout"));
    QProcess second;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CUEWRIGHT_INSTANCE_ID"), identifier);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    second.setProcessEnvironment(environment);
    second.start(QStringLiteral(CUEWRIGHT_PROGRAM), {QStringLiteral("-N"), QStringLiteral("-L"), layout});

    QElapsedTimer clock;
    clock.start();
    while (FPrompter->Asked.isEmpty() && clock.elapsed() < 10000)
        Idle();
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    const QString output = QString::fromUtf8(second.readAllStandardError());
    EXPECT_FALSE(output.contains(QStringLiteral("Created new project"))) << output.toStdString();
    EXPECT_FALSE(QFile::exists(layout)) << "the second copy writes no layout";

    EXPECT_EQ(FPrompter->Asked, QStringList{"Warning|Running more than one application do not allowed!"});
    EXPECT_TRUE(FWindows->LCW->isVisible()) << "the running copy came to the front";
    EXPECT_EQ(FWindows->WorkScreen->Project(), nullptr) << "the other copy's arguments are not used";
}
