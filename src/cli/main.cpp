#include "tool.h"

#include "project/logsink.h"

#include <QCoreApplication>
#include <iostream>

int main(int argc, char* argv[])
{
    // Only for the arguments in the user's encoding; the tool has no event loop.
    QCoreApplication app(argc, argv);
    TStderrLogSink log;
    return RunTool(QCoreApplication::arguments().mid(1), std::cout, std::cerr, log);
}
