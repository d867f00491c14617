#pragma once

#include "scriptlines.h"

#include <QStringList>

class TProject;

// Writes the project's animation as script lines into lines, replacing what
// they held. With the option to export only the selected frame and no frame
// selected, logs a warning and leaves lines untouched.
bool ExportToScript(TProject& project, TScriptLines& lines);
// The same as a list of strings.
void ExportToScript(TProject& project, QStringList& lines);
