#pragma once

#include <QStringList>

struct TVerbIo;

extern const char* const ExportVerbUsage;

// Status 0 when the lines were written, 1 when the project could not be read
// or the output file not written.
int RunExportVerb(const QStringList& args, TVerbIo& io);
