#pragma once

#include "scriptlines.h"

#include <QStringList>
#include <functional>
#include <optional>

class TFrame;
class TProject;

// The frames one export writes, as positions in the frame list.
struct TExportedFrames {
    int First = 0;
    int Last = -1;
    int Count() const { return Last - First + 1; }
};

// Writes the project's animation as script lines into lines, replacing what
// they held, and tells which frames they show. A script drives one
// controller: it writes that controller's lamps (controller counts from 0),
// each numbered by its place on it. With the option to export only
// the selected frame and no frame selected, logs a warning, leaves lines
// untouched and gives nothing.
std::optional<TExportedFrames> ExportToScript(TProject& project, TScriptLines& lines, int controller = 0);
// Receives the lines of each frame as soon as they are written, after which
// they are dropped: an export of any length then needs memory for one frame.
using TScriptSink = std::function<void(const TScriptLines& lines)>;
std::optional<TExportedFrames> ExportToScript(TProject& project, const TScriptSink& sink, int controller = 0);
// The same as a list of strings.
std::optional<TExportedFrames> ExportToScript(TProject& project, QStringList& lines, int controller = 0);

// The frame as one controller's script sees it: that controller's lamps
// only, in place order, each numbered by its place on it. scratch (a frame
// of no project) is filled and handed back, keeping its storage from frame
// to frame.
const TFrame& ControllerFrame(const TProject& project, int controller, const TFrame& frame, TFrame& scratch);
