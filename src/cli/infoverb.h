#pragma once

#include <QStringList>

class TJsonWriter;
class TProject;
struct TVerbIo;

extern const char* const InfoVerbUsage;

// The members describing the project, in this order: description, width,
// height, pixels, clones, frames, and controllers when there is more than
// the one default controller. They go into an object the caller has
// begun, so that it can add members of its own after them.
void WriteProjectMembers(TJsonWriter& json, const TProject& project);

// Prints the object and a newline. Status 1, with an "error" member holding
// the logged message, when the file could not be read completely.
int RunInfoVerb(const QStringList& args, TVerbIo& io);
