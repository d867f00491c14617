#include "renderverb.h"
#include "tool.h"

#include "project/logsink.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstring>
#include <iostream>
#include <memory>

int main(int argc, char* argv[])
{
    // The application object is only for the arguments in the user's
    // encoding; the tool has no event loop. Drawing the pixel numbers needs
    // fonts and so a QGuiApplication, which wants a platform: the render verb
    // never opens a window, so it takes the offscreen one unless the user
    // chose another. The other verbs stay free of any display.
    const bool draws = argc > 1 && std::strcmp(argv[1], RenderVerbName) == 0;
    std::unique_ptr<QCoreApplication> app;
    if (draws) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    TStderrLogSink log;
    return RunTool(QCoreApplication::arguments().mid(1), std::cout, std::cerr, log);
}
