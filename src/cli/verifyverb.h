#pragma once

#include <QStringList>

struct TVerbIo;

extern const char* const VerifyVerbUsage;

// Status 0 when the script shows every frame as it is, 1 when a pixel of a
// frame differs or the project could not be read.
int RunVerifyVerb(const QStringList& args, TVerbIo& io);
