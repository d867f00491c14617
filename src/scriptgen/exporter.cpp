#include "exporter.h"

#include "pixgroups.h"
#include "project/project.h"

#include <string>

namespace {

// Writes the frames into lines. With a sink, each frame's lines are handed
// over and dropped as soon as they are written; otherwise lines collect the
// whole script.
std::optional<TExportedFrames> Export(TProject& project, TScriptLines& lines, const TScriptSink& sink)
{
    const TOptionValues options = project.Host().Options();
    TLogSink& log = project.Host().Log();
    int first = 0;
    int last = project.FrameCount() - 1;
    if (options.OneFrame) {
        if (!project.CurrentFrame()) {
            log.AddWarning(QStringLiteral("No frame selected for script generating"));
            return std::nullopt;
        }
        first = last = project.FrameIndex();
    }
    lines.Clear();
    if (!sink) {
        // Each frame pixel costs at most two digits of a pixel map; each
        // frame a few lines of pen commands and its wait.
        qsizetype pixels = 0;
        for (int i = first; i <= last; ++i)
            pixels += qsizetype(project.Frame(i)->Pixels().size());
        const qsizetype frames = last - first + 1;
        lines.Reserve(2 * pixels + 64 * frames, pixels / 4 + 8 * frames);
    }
    const TScriptSettings settings{options.Optimize, options.Comment, project.PixelCount()};
    std::set<qint32> unaddressable;
    TPreparedPixGroup groups(lines, settings, unaddressable);
    for (int i = first; i <= last; ++i) {
        if (settings.Comment)
            lines.AddLine("frame " + std::to_string(i + 1));
        groups.Generate(*project.Frame(i));
        if (sink) {
            sink(lines);
            lines.Clear();
        }
    }
    if (!unaddressable.empty())
        log.AddWarning(QStringLiteral("%1 pixels with numbers above %2 left out of the script: "
                                      "a pixel map can address pixels 0 to %2 only")
                           .arg(unaddressable.size())
                           .arg(MaxScriptPixel));
    return TExportedFrames{first, last};
}

} // namespace

std::optional<TExportedFrames> ExportToScript(TProject& project, TScriptLines& lines)
{
    return Export(project, lines, {});
}

std::optional<TExportedFrames> ExportToScript(TProject& project, const TScriptSink& sink)
{
    TScriptLines lines;
    return Export(project, lines, sink);
}

std::optional<TExportedFrames> ExportToScript(TProject& project, QStringList& lines)
{
    TScriptLines written;
    const std::optional<TExportedFrames> frames = ExportToScript(project, written);
    if (frames)
        lines = written.ToStringList();
    return frames;
}
