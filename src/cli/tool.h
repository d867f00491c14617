#pragma once

#include <QStringList>
#include <iosfwd>
#include <vector>

class TLogSink;

// Where a verb writes: its result goes to Out (standard output in the tool),
// its log messages through Log (standard error in the tool).
struct TVerbIo {
    std::ostream& Out;
    TLogSink& Log;
};

// A verb takes the arguments after its name and returns the exit status.
// Mistakes in the arguments raise EUsageError.
using TVerbFunction = int (*)(const QStringList& args, TVerbIo& io);

struct TVerb {
    const char* Name;
    // Arguments as the help text shows them.
    const char* Usage;
    const char* Summary;
    TVerbFunction Run;
};

// Every verb of the tool, in the order the help lists them.
const std::vector<TVerb>& Verbs();

// Whether the command line asks for pictures to be drawn (render, run with
// --gif). Drawing the pixel numbers needs fonts and so a QGuiApplication,
// which the other verbs do without. args without the program's name.
bool DrawsPictures(const QStringList& args);

// The whole tool without its process: args without the program's name.
// Usage errors are reported on err as one line and give status 2.
int RunTool(const QStringList& args, std::ostream& out, std::ostream& err, TLogSink& log);
