#include "exportverb.h"

#include "arguments.h"
#include "tool.h"

#include "project/project.h"
#include "script/scriptfile.h"
#include "scriptgen/exporter.h"

#include <limits>
#include <ostream>

const char* const ExportVerbUsage = "FILE [--optimize] [--comment] [--frame N] [-o OUT]";

int RunExportVerb(const QStringList& args, TVerbIo& io)
{
    QString file;
    QString out;
    bool optimize = false;
    bool comment = false;
    qint32 frame = 0;
    TArguments arguments;
    arguments.AddPositional(QStringLiteral("FILE"), file);
    arguments.AddFlag(QStringLiteral("optimize"), optimize);
    arguments.AddFlag(QStringLiteral("comment"), comment);
    arguments.AddInteger(QStringLiteral("frame"), 1, std::numeric_limits<qint32>::max(), frame);
    arguments.AddText(QStringLiteral("-o"), out);
    arguments.Parse(args);

    TOptionValues options;
    options.Optimize = optimize;
    options.Comment = comment;
    options.OneFrame = frame > 0;
    TBasicProjectHost host(io.Log, options);
    TProject project(host, file);
    // A failed open is logged by the project, which then has no file name.
    if (project.FileName().isEmpty())
        return 1;
    if (frame > project.FrameCount())
        throw EUsageError(QStringLiteral("option --frame: the animation has %1 frames").arg(project.FrameCount()));
    if (frame > 0)
        project.SetFrameIndex(frame - 1);

    QStringList lines;
    ExportToScript(project, lines);
    // The script as the import leaves it in the program's editor: an empty
    // last line after the generated ones, since the debugger never executes
    // a script's last line.
    lines << QString();
    if (out.isEmpty()) {
        for (const QString& line : lines)
            io.Out << line.toUtf8().constData() << '\n';
        io.Out.flush();
        return 0;
    }
    const QString error = ScriptFile::Write(out, lines);
    if (!error.isEmpty()) {
        io.Log.AddError(error);
        return 1;
    }
    return 0;
}
