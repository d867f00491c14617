#include "exportverb.h"

#include "arguments.h"
#include "output.h"
#include "tool.h"

#include "project/project.h"
#include "script/core/scriptfile.h"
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
    const TOpenResult opened = TProject::Open(host, file);
    if (!opened.Ok())
        return 1;
    TProject& project = *opened.Project;
    if (frame > project.FrameCount())
        throw EUsageError(QStringLiteral("option --frame: the animation has %1 frames").arg(project.FrameCount()));
    if (frame > 0)
        project.SetFrameIndex(frame - 1);

    // Lines go out frame by frame, so memory stays with the project's own.
    // The script ends as the import leaves it in the program's editor: with
    // an empty last line, since the debugger never executes a script's last
    // line.
    const bool toStandardOutput = out.isEmpty() || ToolOutput::IsStandardOutput(out);
    const QByteArray lineEnd = toStandardOutput ? QByteArray("\n") : ScriptFile::DefaultLineEnd;
    QByteArray chunk;
    const auto text = [&chunk, &lineEnd](const TScriptLines& lines) {
        chunk.clear();
        for (int i = 0; i < lines.Count(); ++i)
            chunk.append(lines.Line(i).data(), lines.Line(i).size()).append(lineEnd);
        return QByteArrayView(chunk);
    };
    if (toStandardOutput) {
        ExportToScript(project, [&](const TScriptLines& lines) {
            const QByteArrayView bytes = text(lines);
            io.Out.write(bytes.data(), bytes.size());
        });
        if (const QString error = ToolOutput::Write(io.Out, lineEnd); !error.isEmpty()) {
            io.Log.AddError(error);
            return 1;
        }
        return 0;
    }
    ScriptFile::TWriter writer(out);
    QString error = writer.Open();
    if (error.isEmpty()) {
        ExportToScript(project, [&](const TScriptLines& lines) { writer.Append(text(lines)); });
        writer.Append(lineEnd);
        error = writer.Commit();
    }
    if (!error.isEmpty()) {
        io.Log.AddError(error);
        return 1;
    }
    return 0;
}
