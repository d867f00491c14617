#pragma once

#include <QStringList>

struct TVerbIo;

extern const char* const EffectVerbUsage;

// Writes the frames of an effect at the end of a project's animation, as the
// effect dialog does, and saves the project to OUT (which may be FILE). The
// frames start from the colours the template has right after opening. Status
// 0 when the project was written, 1 when it could not be read or written.
int RunEffectVerb(const QStringList& args, TVerbIo& io);
