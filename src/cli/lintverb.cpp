/*
 * Runs the script lint from the command line. The lamp count comes from --pixels or, together with
 * its owner, from one controller of an opened project. The findings then go to io.Out as one JSON
 * object each, while errors go to the log or are raised as EUsageError.
 */
#include "lintverb.h"

#include "arguments.h"
#include "json.h"
#include "tool.h"

#include "project/project.h"
#include "script/core/lint.h"
#include "script/core/scriptfile.h"

#include <algorithm>
#include <ostream>

const char* const LintVerbUsage = "SCRIPT [--pixels N | --project FILE [--controller N]]";

namespace {

constexpr int NoFindings = 0;
constexpr int Findings = 1;
constexpr int Unreadable = 2;

} // namespace

int RunLintVerb(const QStringList& args, TVerbIo& io)
{
    QString scriptFile;
    QString projectFile;
    // Minus one lies outside the accepted 0 to 65535, so a given --pixels 0 can be told from none
    // given; without either option the lint receives -1.
    qint32 pixels = -1;
    qint32 controller = 0;
    TArguments arguments;
    arguments.AddPositional(QStringLiteral("SCRIPT"), scriptFile);
    arguments.AddInteger(QStringLiteral("pixels"), 0, 65535, pixels);
    arguments.AddText(QStringLiteral("--project"), projectFile);
    arguments.AddInteger(QStringLiteral("controller"), 1, 65536, controller);
    arguments.Parse(args);
    if (controller > 0 && projectFile.isEmpty())
        throw EUsageError(QStringLiteral("option --controller: give the project with --project FILE"));
    if (pixels >= 0 && !projectFile.isEmpty())
        throw EUsageError(QStringLiteral("give --pixels N or --project FILE, not both"));

    QString owner;
    ScriptFile::TContent script;
    // Read first, so an unreadable script ends the run before a project is opened.
    if (const QString error = ScriptFile::Read(scriptFile, script); !error.isEmpty()) {
        io.Log.AddError(error);
        return Unreadable;
    }
    if (!projectFile.isEmpty()) {
        TBasicProjectHost host(io.Log);
        const TOpenResult opened = TProject::Open(host, projectFile);
        if (!opened.Ok())
            return Unreadable;
        // A script drives one controller: its numbers are places on it.
        const TControllers& controllers = opened.Project->Controllers();
        if (controller > controllers.Count())
            throw EUsageError(
                QStringLiteral("option --controller: the project has %1 controllers").arg(controllers.Count()));
        // Controllers count from 1 for the user and from 0 here: --controller 3 reads index 2, and
        // the 0 left when the option is missing becomes 1 and so index 0, the first.
        pixels = controllers.LampCount(std::max(controller, 1) - 1);
        owner = controllers.LampOwner(std::max(controller, 1) - 1);
    }

    const std::vector<ScriptLint::TFinding> findings = ScriptLint::Lint(script.Lines, pixels, owner);
    for (const ScriptLint::TFinding& finding : findings) {
        TJsonWriter json;
        json.BeginObject()
            .Member(QStringLiteral("line"), finding.Line)
            .Member(QStringLiteral("column"), finding.Column)
            .Member(QStringLiteral("length"), finding.Length)
            .Member(QStringLiteral("severity"), ScriptLint::SeverityName(finding.Severity))
            .Key(QStringLiteral("ignored"))
            .BoolValue(finding.Ignored)
            .Member(QStringLiteral("message"), finding.Message)
            .EndObject();
        io.Out.write(json.View().data(), std::streamsize(json.View().size())) << '\n';
    }
    io.Out.flush();
    // A finding marked ignored counts here too, so it alone gives status 1.
    return findings.empty() ? NoFindings : Findings;
}
