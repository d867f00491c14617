#pragma once

#include <QStringList>

struct TVerbIo;

extern const char* const OutputsVerbName;
extern const char* const OutputsVerbUsage;

// Sets one controller's output as the window's "Outputs" dialog does and
// saves the project to OUT; a value the dialog would refuse is refused here
// with the same message.
int RunOutputsVerb(const QStringList& args, TVerbIo& io);
