#pragma once

#include <QStringList>

struct TVerbIo;

extern const char* const ControllersVerbName;
extern const char* const ControllersVerbUsage;

// Splits a project's lamps into controllers as "Split into controllers..."
// does (at most N lamps in wiring order, or K columns or rows of the layout)
// and saves it to OUT.
int RunControllersVerb(const QStringList& args, TVerbIo& io);
