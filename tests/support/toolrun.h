#pragma once

#include "cli/tool.h"

#include <QStringList>
#include <sstream>
#include <string>

class TLogSink;

// One run of cuewright-tool without its process: the status and what it
// wrote to standard output and standard error.
struct TRun {
    int Status = -1;
    std::string Out;
    std::string Err;
};

inline TRun RunToolCaptured(const QStringList& args, TLogSink& log)
{
    std::ostringstream out;
    std::ostringstream err;
    TRun run;
    run.Status = RunTool(args, out, err, log);
    run.Out = out.str();
    run.Err = err.str();
    return run;
}
