#pragma once

#include <QStringList>

struct TVerbIo;

extern const char* const ImportVerbUsage;

// Turns a picture into frames as "Import image into frame" does: at the end
// of the animation, or into frame N, and saves the project to OUT (which may
// be FILE). Status 0 when the project was written, 1 when the project or the
// picture could not be read or the project not written.
int RunImportVerb(const QStringList& args, TVerbIo& io);
