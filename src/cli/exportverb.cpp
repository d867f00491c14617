/*
 * Writes the script of one controller, or of each controller into a folder. RunExportVerb checks
 * its options in two rounds: what the arguments alone can tell before the project is opened, then
 * the frame and controller numbers against the project's counts. WriteScript does the output for
 * one controller, passing lines on as the exporter delivers them, and returns an empty string or
 * the message that the verb logs before giving status 1.
 */
#include "exportverb.h"

#include "arguments.h"
#include "output.h"
#include "tool.h"

#include "project/project.h"
#include "script/core/scriptfile.h"
#include "scriptgen/controllerscripts.h"
#include "scriptgen/exporter.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <limits>
#include <ostream>

const char* const ExportVerbUsage =
    "FILE [--optimize] [--comment] [--frame N] [--controller N] [-o OUT] | FILE --all -o DIR";

namespace {

// Lines go out frame by frame, so memory stays with the project's own. The
// script ends as the import leaves it in the program's editor: with an empty
// last line, since the debugger never executes a script's last line.
QString WriteScript(TProject& project, int controller, const QString& out, std::ostream& standardOutput)
{
    // Without -o the script goes to standard output, where lines end in a plain line feed; a file
    // gets the line end of script files.
    const bool toStandardOutput = out.isEmpty() || ToolOutput::IsStandardOutput(out);
    const QByteArray lineEnd = toStandardOutput ? QByteArray("\n") : ScriptFile::DefaultLineEnd;
    QByteArray chunk;
    // The returned view points into chunk, which the next call clears and refills, so each view
    // must be used up before the next batch of lines.
    const auto text = [&chunk, &lineEnd](const TScriptLines& lines) {
        chunk.clear();
        for (int i = 0; i < lines.Count(); ++i)
            chunk.append(lines.Line(i).data(), lines.Line(i).size()).append(lineEnd);
        return QByteArrayView(chunk);
    };
    if (toStandardOutput) {
        ExportToScript(
            project,
            [&](const TScriptLines& lines) {
                const QByteArrayView bytes = text(lines);
                standardOutput.write(bytes.data(), bytes.size());
            },
            controller);
        return ToolOutput::Write(standardOutput, lineEnd);
    }
    // A failed Open skips the rest and its message is returned. Otherwise Commit comes last, after
    // the closing line end, and its message decides the result.
    ScriptFile::TWriter writer(out);
    QString error = writer.Open();
    if (error.isEmpty()) {
        ExportToScript(project, [&](const TScriptLines& lines) { writer.Append(text(lines)); }, controller);
        writer.Append(lineEnd);
        error = writer.Commit();
    }
    return error;
}

} // namespace

int RunExportVerb(const QStringList& args, TVerbIo& io)
{
    QString file;
    QString out;
    bool optimize = false;
    bool comment = false;
    bool all = false;
    // Zero means "not given" for both numbers, as the parser accepts 1 at the least.
    qint32 frame = 0;
    qint32 controller = 0;
    TArguments arguments;
    arguments.AddPositional(QStringLiteral("FILE"), file);
    arguments.AddFlag(QStringLiteral("optimize"), optimize);
    arguments.AddFlag(QStringLiteral("comment"), comment);
    arguments.AddInteger(QStringLiteral("frame"), 1, std::numeric_limits<qint32>::max(), frame);
    arguments.AddInteger(QStringLiteral("controller"), 1, std::numeric_limits<qint32>::max(), controller);
    arguments.AddFlag(QStringLiteral("all"), all);
    arguments.AddText(QStringLiteral("-o"), out);
    arguments.Parse(args);
    if (all && controller > 0)
        throw EUsageError(QStringLiteral("options --all and --controller: give one of them"));
    if (all && (out.isEmpty() || ToolOutput::IsStandardOutput(out)))
        throw EUsageError(QStringLiteral("option --all: give the folder for the scripts with -o DIR"));

    TOptionValues options;
    options.Optimize = optimize;
    options.Comment = comment;
    options.OneFrame = frame > 0;
    TBasicProjectHost host(io.Log, options);
    const TOpenResult opened = TProject::Open(host, file);
    if (!opened.Ok())
        return 1;
    TProject& project = *opened.Project;
    // These two checks need the opened project. A number that was not given is zero and passes
    // both.
    if (frame > project.FrameCount())
        throw EUsageError(QStringLiteral("option --frame: the animation has %1 frames").arg(project.FrameCount()));
    const int controllers = project.Controllers().Count();
    if (controller > controllers)
        throw EUsageError(QStringLiteral("option --controller: the project has %1 controllers").arg(controllers));
    // The option counts from 1 and the project from 0: --frame 3 selects index 2.
    if (frame > 0)
        project.SetFrameIndex(frame - 1);

    if (!all) {
        // Without --controller the maximum turns 0 into 1, so the first controller, index 0, is
        // written; --controller 3 gives index 2.
        if (const QString error = WriteScript(project, std::max(controller, 1) - 1, out, io.Out); !error.isEmpty()) {
            io.Log.AddError(error);
            return 1;
        }
        return 0;
    }
    // The folder is made when missing, and the files go into it only: their
    // names hold no separators and no "..".
    if (!QDir().mkpath(out) || !QFileInfo(out).isDir()) {
        io.Log.AddError(QStringLiteral("Cannot make the folder %1").arg(QDir::toNativeSeparators(out)));
        return 1;
    }
    QStringList names;
    for (const TController& c : project.Controllers().List())
        names << c.Name();
    // The names go in together and files[c] is later taken for controller c, so the file names
    // must come back in the order of the controllers.
    const QStringList files = ControllerScripts::FileNames(names);
    const QDir folder(out);
    for (int c = 0; c < controllers; ++c) {
        // The first failure ends the loop: the controllers after it get no script, and the ones
        // already written are left in the folder.
        if (const QString error = WriteScript(project, c, folder.filePath(files[c]), io.Out); !error.isEmpty()) {
            io.Log.AddError(error);
            return 1;
        }
    }
    return 0;
}
