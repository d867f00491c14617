#include "exporter.h"

#include "pixgroups.h"
#include "project/project.h"

#include <string>

namespace {

// Writes the frames into lines. With a sink, each frame's lines are handed
// over and dropped as soon as they are written; otherwise lines collect the
// whole script.
std::optional<TExportedFrames> Export(TProject& project, int controller, TScriptLines& lines, const TScriptSink& sink)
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
    // A project that never had controllers set writes its frames as they
    // are, numbers and all, as it always did.
    const bool whole = project.Controllers().IsDefault();
    const qint32 lampCount = whole ? project.PixelCount() : project.Controllers().LampCount(controller);
    const TScriptSettings settings{options.Optimize, options.Comment, lampCount};
    std::set<qint32> unaddressable;
    TPreparedPixGroup groups(lines, settings, unaddressable);
    // Not one of the project's frames: setting its time changes nothing of the project.
    TFrame scratch(nullptr);
    for (int i = first; i <= last; ++i) {
        if (settings.Comment)
            lines.AddLine("frame " + std::to_string(i + 1));
        const TFrame& frame = *project.Frame(i);
        groups.Generate(whole ? frame : ControllerFrame(project, controller, frame, scratch));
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

const TFrame& ControllerFrame(const TProject& project, int controller, const TFrame& frame, TFrame& scratch)
{
    const std::vector<qint32>& lamps = project.Controllers().PixelsOf(controller);
    const std::vector<TFramePixel>& source = frame.Pixels();
    std::vector<TFramePixel>& pixels = scratch.Pixels();
    pixels.clear();
    for (size_t place = 0; place < lamps.size(); ++place) {
        // A frame shorter than the template has nothing for the lamps past it.
        if (size_t(lamps[place]) >= source.size())
            break;
        pixels.push_back(source[size_t(lamps[place])]);
        pixels.back().SetId(qint32(place));
    }
    scratch.SetTime(frame.Time());
    return scratch;
}

std::optional<TExportedFrames> ExportToScript(TProject& project, TScriptLines& lines, int controller)
{
    return Export(project, controller, lines, {});
}

std::optional<TExportedFrames> ExportToScript(TProject& project, const TScriptSink& sink, int controller)
{
    TScriptLines lines;
    return Export(project, controller, lines, sink);
}

std::optional<TExportedFrames> ExportToScript(TProject& project, QStringList& lines, int controller)
{
    TScriptLines written;
    const std::optional<TExportedFrames> frames = ExportToScript(project, written, controller);
    if (frames)
        lines = written.ToStringList();
    return frames;
}
