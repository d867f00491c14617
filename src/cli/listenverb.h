#pragma once

#include <QStringList>

struct TVerbIo;

extern const char* const ListenVerbName;
extern const char* const ListenVerbUsage;

// Listens on the project's outputs for the given time and prints, as JSON
// lines, first the ports it listens on, then every picture that arrived
// changed, then the end with the count of packets taken.
int RunListenVerb(const QStringList& args, TVerbIo& io);
