#include "tool.h"

#include "project/logsink.h"
#include "project/nativename.h"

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
    // Arguments are read byte for byte, as the names of files must be; the
    // tool has no event loop. Drawing the pixel numbers needs
    // fonts and so a QGuiApplication, which wants a platform: the tool never
    // opens a window, so it takes the offscreen one unless the user chose
    // another. The verbs that draw nothing stay free of any display.
    const QStringList args = NativeName::Arguments(argc, argv);
    std::unique_ptr<QCoreApplication> app;
    if (DrawsPictures(args)) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    TStderrLogSink log;
    return RunTool(args, std::cout, std::cerr, log);
}
