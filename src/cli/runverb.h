#pragma once

#include <QStringList>

struct TVerbIo;

extern const char* const RunVerbName;
extern const char* const RunVerbUsage;

// Runs a script in the debugger against a project's pixels or a row of new
// ones, step by step or as the run timer does at its top speed. Prints every
// picture shown and the final state as JSON lines. With --gif it runs as
// --auto does and also records the pictures, at the controller's pace, as a
// GIF that plays once (TRunRecording); drawing them needs a QGuiApplication.
// With --show DIR it runs every controller of the project at once, each on
// its own script from DIR (as "Export all controllers" names them), at the
// run timer's pace, and every picture and the end also carry each
// controller's lamps in place order (TShowRun).
// Status 0 when it ran, 1 when the script or the project could not be read
// or the GIF not written.
int RunRunVerb(const QStringList& args, TVerbIo& io);
