#pragma once

#include "project/generator.h"

#include <QString>
#include <QStringList>
#include <memory>

class TProject;
class TProjectHost;
struct TVerbIo;

extern const char* const NewVerbUsage;

// What "new" was asked for: the new-project dialog's values and the file.
struct TNewVerbArguments {
    QString Out;
    TNewProjectValues Values;
};

// Raises EUsageError on a mistake.
TNewVerbArguments ParseNewVerbArguments(const QStringList& args);

// The program's new-project command without its dialog: a fresh project laid
// out from the values, logged as created. Not yet saved.
std::unique_ptr<TProject> CreateNewProject(TProjectHost& host, const TNewProjectValues& values);

// Status 0 when the project was saved to OUT, 1 when saving failed.
int RunNewVerb(const QStringList& args, TVerbIo& io);
