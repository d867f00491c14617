#include "app/application.h"
#include "app/lcw.h"
#include "ui/log.h"
#include "app/settings.h"
#include "app/singleinstance.h"
#include "app/windows.h"

#include "app/commandline.h"

#include <QApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char* argv[])
{
    // Answered before any window, so that they work without a display too.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (const QString answer = ImmediateAnswer(arguments); !answer.isEmpty()) {
        std::fputs(answer.toLocal8Bit().constData(), stdout);
        return 0;
    }

    QApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    TApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Cuewright"));

    // A second copy ends before it makes any window: it would only compete
    // with the first for the settings and the layout.
    QString identifier = QStringLiteral("LUMAWEAVE CUEWRIGHT 2");
    // Lets a test run its own pair of copies beside a running program.
    if (const QString own = qEnvironmentVariable("CUEWRIGHT_INSTANCE_ID"); !own.isEmpty())
        identifier = own;
    TSingleInstance instance(identifier);
    // The running copy may work in another folder: it gets the file names
    // as this copy's folder makes them.
    if (instance.HandOver(AbsoluteFileArguments(QApplication::arguments().mid(1), QDir::currentPath())))
        return 0;

    TWindows windows(ProgramFiles::BesideProgram(QStringLiteral(".ini")));
    QObject::connect(&instance, &TSingleInstance::OtherInstance, windows.LCW, &TLCW::UniqueInstanceOtherInstance);
    // Nothing could be logged before the log existed.
    if (!instance.Problem().isEmpty())
        windows.Log->AddWarning(instance.Problem());
    windows.LCW->ProcessCommandLine(QApplication::arguments().mid(1));
    windows.LCW->show();
    return QApplication::exec();
}
