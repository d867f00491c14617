#pragma once

#include "exporter.h"
#include "pixellook.h"
#include "project/owninglist.h"
#include "project/pixel.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class TProject;

// A pixel of a frame that the script shows otherwise.
struct TExportDifference {
    // 1-based position of the frame in the frame list.
    int Frame = 0;
    qint32 Pixel = 0;
    TPixelLook Want;
    // Nothing when the script ended before it showed the frame, or when the
    // frame names a lamp the project does not have.
    std::optional<TPixelLook> Got;
    bool NoLamp = false;
};

struct TExportCheck {
    int Frames = 0;
    std::vector<TExportDifference> Differences;
    bool Passed() const { return Differences.empty(); }
    // One sentence naming the first difference, for the log; empty when passed.
    QString Summary() const;
};

// Runs generated lines as the debugger runs an imported script: one step at
// a time from the template's colours, the lines followed by the empty last
// line an import leaves. The picture shown at the k-th wait must be the k-th
// exported frame, for every frame pixel a pixel map can name: colour, fade
// and brightness exactly, the brightness of a black pixel aside (ShowsLook).
// Optimised or not, a script has to show the frames as they are: a pixel
// left out as unchanged must not have faded meanwhile. startLine, when
// given, runs first, so that a test can start from any pen. Leaves the
// project as it was.
TExportCheck CheckExport(const TProject& project, const QStringList& lines, const TExportedFrames& frames,
                         const QString& startLine = {});
// The same for the script of one controller (from 0): the interpreter runs
// it over that controller's lamps only, in place order, and each frame's
// pixels are those lamps, numbered by their places.
TExportCheck CheckExport(const TProject& project, int controller, const QStringList& lines,
                         const TExportedFrames& frames, const QString& startLine = {});
// Copies of the controller's lamps in place order, as its script sees them.
TOwningList<TPixel> ControllerLamps(const TProject& project, int controller);
