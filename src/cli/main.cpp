#include "tool.h"

#include "project/logsink.h"

#include <QCoreApplication>
#include <csignal>
#include <QGuiApplication>
#include <iostream>
#include <memory>

int main(int argc, char* argv[])
{
    // Past a file-size limit a write fails with its own error, which the
    // writer reports, instead of the process dying without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    // The application object is only for the arguments in the user's
    // encoding; the tool has no event loop. Drawing the pixel numbers needs
    // fonts and so a QGuiApplication, which wants a platform: the tool never
    // opens a window, so it takes the offscreen one unless the user chose
    // another. The verbs that draw nothing stay free of any display.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    std::unique_ptr<QCoreApplication> app;
    if (DrawsPictures(args)) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    TStderrLogSink log;
    return RunTool(QCoreApplication::arguments().mid(1), std::cout, std::cerr, log);
}
