#include "app/application.h"
#include "app/lcw.h"
#include "ui/log.h"
#include "app/settings.h"
#include "app/singleinstance.h"
#include "app/windows.h"

#include "app/commandline.h"
#include "app/endsignals.h"
#include "app/projectcommands.h"
#include "app/recovery.h"
#include "project/nativename.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <csignal>
#include <cstdio>

int main(int argc, char* argv[])
{
    // Past a file-size limit a write fails with its own error, which the
    // writer reports, instead of the process dying without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    // Answered before any window, so that they work without a display too.
    // Qt's own list of the arguments loses the bytes of a file name that are
    // not UTF-8.
    if (const QString answer = ImmediateAnswer(NativeName::Arguments(argc, argv)); !answer.isEmpty()) {
        std::fputs(answer.toLocal8Bit().constData(), stdout);
        return 0;
    }

    QApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    TApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Cuewright"));
    // Without the options Qt took for itself, as QApplication::arguments().
    const QStringList arguments = NativeName::Arguments(argc, argv);

    // A second copy ends before it makes any window: it would only compete
    // with the first for the settings and the layout.
    QString identifier = QStringLiteral("LUMAWEAVE CUEWRIGHT 2");
    // Lets a test run its own pair of copies beside a running program.
    if (const QString own = qEnvironmentVariable("CUEWRIGHT_INSTANCE_ID"); !own.isEmpty())
        identifier = own;
    TSingleInstance instance(identifier);
    // The running copy may work in another folder: it gets the file names
    // as this copy's folder makes them.
    const QString folder = NativeName::CurrentFolder();
    if (instance.HandOver(AbsoluteFileArguments(arguments, folder.isEmpty() ? QDir::currentPath() : folder)))
        return 0;

    TWindows windows(ProgramFiles::SettingsFile(QStringLiteral(".ini")));
    QObject::connect(&instance, &TSingleInstance::OtherInstance, windows.LCW, &TLCW::UniqueInstanceOtherInstance);
    // From here on a logout or a kill ends the program as its close command
    // does; a signal that comes while the command line is read waits for
    // the event loop.
    TEndSignals endSignals;
    QObject::connect(&endSignals, &TEndSignals::Received, windows.LCW, &TLCW::EndBySignal);
    // Only one copy of this identifier runs: whatever copies of it are kept
    // were left by runs that ended unexpectedly.
    windows.StartRecovery(ProgramFiles::RecoveryFolder(), identifier, TRecovery::IntervalFromEnvironment());
    // Nothing could be logged before the log existed.
    if (!instance.Problem().isEmpty())
        windows.Log->AddWarning(instance.Problem());
    if (!endSignals.Installed())
        windows.Log->AddWarning(QStringLiteral("SIGTERM and SIGHUP end the program without writing anything"));
    windows.LCW->ProcessCommandLine(arguments);
    windows.LCW->show();
    // Asked once the window is there to ask from.
    QTimer::singleShot(0, windows.LCW, [&windows] {
        windows.Recovery()->Offer(windows.LCW->ProjectCommands(), windows.Prompter(), *windows.Log);
    });
    return QApplication::exec();
}
