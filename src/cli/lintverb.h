#pragma once

#include <QStringList>

struct TVerbIo;

extern const char* const LintVerbUsage;

// Prints the lint's findings of a script as JSON lines. Status 0 when there
// are none, 1 when there are, 2 when the script or project cannot be read
// (as for a mistake in the arguments, since no lint was made).
int RunLintVerb(const QStringList& args, TVerbIo& io);
