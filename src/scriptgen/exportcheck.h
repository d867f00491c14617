#pragma once

#include "exporter.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class TProject;

// What a lamp shows.
struct TPixelLook {
    quint8 R = 0;
    quint8 G = 0;
    quint8 B = 0;
    quint8 Bright = 0;
    qint8 Fade = 0;
    bool operator==(const TPixelLook&) const = default;
};

// A pixel of a frame that the script shows otherwise.
struct TExportDifference {
    // 1-based position of the frame in the frame list.
    int Frame = 0;
    qint32 Pixel = 0;
    TPixelLook Want;
    // Nothing when the script ended before it showed the frame.
    std::optional<TPixelLook> Got;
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
// exported frame, for every frame pixel a pixel map can name: colour and fade
// exactly and brightness too, except where nothing can be seen of it (black)
// or where the controller's own fading can have moved it (a fading pixel
// that an optimised script left out as unchanged; a rising one may also have
// turned to fall). startLine, when given, runs first, so that a test can
// start from any pen. Leaves the project as it was.
TExportCheck CheckExport(const TProject& project, const QStringList& lines, const TExportedFrames& frames,
                         bool optimize, const QString& startLine = {});
