#include "exporter.h"

#include "pixgroups.h"
#include "project/project.h"

void ExportToScript(TProject& project, QStringList& lines)
{
    const TOptionValues options = project.Host().Options();
    TLogSink& log = project.Host().Log();
    int first = 0;
    int last = project.FrameCount() - 1;
    if (options.OneFrame) {
        if (!project.CurrentFrame()) {
            log.AddWarning(QStringLiteral("No frame selected for script generating"));
            return;
        }
        first = last = project.FrameIndex();
    }
    lines.clear();
    const TScriptSettings settings{options.Optimize, options.Comment, project.PixelCount()};
    std::set<qint32> unaddressable;
    const TFrame* prev = nullptr;
    for (int i = first; i <= last; ++i) {
        if (settings.Comment)
            lines << QStringLiteral("frame %1").arg(i + 1);
        const TFrame* frame = project.Frame(i);
        TPreparedPixGroup groups(lines, prev, *frame, settings, unaddressable);
        groups.Generate();
        prev = frame;
    }
    if (!unaddressable.empty())
        log.AddWarning(QStringLiteral("%1 pixels with numbers above %2 left out of the script: "
                                      "a pixel map can address pixels 0 to %2 only")
                           .arg(unaddressable.size())
                           .arg(MaxScriptPixel));
}
