/*
 * Turns a command line into one verb's run and its exit status. The table from Verbs drives both
 * the help text and the dispatch: RunTool handles the tool's own options, looks the first word up
 * with FindVerb and hands the remaining words to that verb's function. Errors a verb throws are
 * caught there and become a message and a status. DrawsPictures looks at the same words, but has
 * to be asked before the run, since its answer decides which kind of application is created.
 */
#include "tool.h"

#include <new>

#include "arguments.h"
#include "controllersverb.h"
#include "outputsverb.h"
#include "effectverb.h"
#include "exportverb.h"
#include "importverb.h"
#include "infoverb.h"
#include "listenverb.h"
#include "lintverb.h"
#include "newverb.h"
#include "playverb.h"
#include "renderverb.h"
#include "runverb.h"
#include "verifyverb.h"

#include "project/error.h"
#include "project/logsink.h"

#include "version.h"

#include <ostream>

namespace {

const char* const ToolName = "cuewright-tool";

// Flushes after each line, so the text is out before a verb or an error path writes anything else.
// An empty string gives an empty line, which WriteHelp uses as a gap.
void WriteLine(std::ostream& stream, const QString& text)
{
    stream << text.toUtf8().constData() << '\n';
    stream.flush();
}

void WriteHelp(std::ostream& out)
{
    WriteLine(out, QStringLiteral("usage: %1 VERB [arguments]").arg(QLatin1String(ToolName)));
    WriteLine(out, QStringLiteral("       %1 --version").arg(QLatin1String(ToolName)));
    WriteLine(out, QString());
    for (const TVerb& verb : Verbs()) {
        // Both texts go into one arg call, which fills the places in a single pass; a "%1" inside
        // a usage text would be printed as it stands.
        WriteLine(out, QStringLiteral("  %1 %2").arg(QLatin1String(verb.Name), QLatin1String(verb.Usage)));
        WriteLine(out, QStringLiteral("      %1").arg(QLatin1String(verb.Summary)));
    }
}

// Matches the whole name, case included. The result points into the static table and stays valid
// until the program ends; null means there is no such verb.
const TVerb* FindVerb(const QString& name)
{
    for (const TVerb& verb : Verbs())
        if (name == QLatin1String(verb.Name))
            return &verb;
    return nullptr;
}

} // namespace

const std::vector<TVerb>& Verbs()
{
    // Built once, at the first call, and not changed afterwards, which keeps FindVerb's pointers
    // good. A new row is enough for a verb to appear in the help and be runnable; one that draws
    // text must also be made known to DrawsPictures.
    static const std::vector<TVerb> verbs = {
        {"new", NewVerbUsage,
         "Create a project as the new-project command does and save it to OUT; with --split N its lamps hang on "
         "controllers of at most N lamps each, in wiring order (one controller unless told)",
         RunNewVerb},
        {"info", InfoVerbUsage, "Print the contents of a project file as one JSON object", RunInfoVerb},
        {RunVerbName, RunVerbUsage,
         "Run a script in the debugger and print what it shows as JSON lines; with --gif also record the pictures "
         "at the controller's pace as a GIF",
         RunRunVerb},
        {"export", ExportVerbUsage, "Print the script lines the program generates from a project's animation",
         RunExportVerb},
        {"verify", VerifyVerbUsage,
         "Export a project's animation, run the script and print every frame pixel it shows otherwise, as JSON lines",
         RunVerifyVerb},
        {RenderVerbName, RenderVerbUsage,
         "Draw a project as the virtual screen shows it in a mode, as a PNG file; with --animate every frame as the "
         "preview plays it, as a GIF (OUT ending in .gif) or a new folder of PNGs with an ffmpeg list",
         RunRenderVerb},
        {"effect", EffectVerbUsage, "Write the frames of an effect at the end of a project's animation and save it to OUT",
         RunEffectVerb},
        {"import", ImportVerbUsage,
         "Turn a picture or an animated GIF into frames of a project, as the window's import does, and save it to OUT",
         RunImportVerb},
        {ControllersVerbName, ControllersVerbUsage,
         "Split a project's lamps into controllers as the window's split does (at most N lamps each in wiring "
         "order, 256 unless told, or K columns or rows of the layout) and save it to OUT",
         RunControllersVerb},
        {PlayVerbName, PlayVerbUsage,
         "Stream the preview of a project's animation to its controllers' outputs with the frames' times, once or "
         "with --loop until Ctrl+C, which ends with black lamps",
         RunPlayVerb},
        {OutputsVerbName, OutputsVerbUsage,
         "Set a controller's output to the lamps (sACN, Art-Net, DDP or none) as the window's \"Outputs\" dialog "
         "does and save it to OUT",
         RunOutputsVerb},
        {"lint", LintVerbUsage, "Print what a script does that was probably not meant, as JSON lines", RunLintVerb},
        {ListenVerbName, ListenVerbUsage,
         "Listen for S seconds for what reaches the project's controllers over sACN, Art-Net or DDP and print every "
         "changed picture as JSON lines",
         RunListenVerb},
    };
    return verbs;
}

bool DrawsPictures(const QStringList& args)
{
    // Must come before args[0] is read; RunTool reports the missing verb itself.
    if (args.isEmpty())
        return false;
    if (args[0] == QLatin1String(RenderVerbName))
        return true;
    // Asking too often only costs a display connection nobody uses.
    return args[0] == QLatin1String(RunVerbName) && args.contains(QStringLiteral("--gif"));
}

// Status 2 stands for a command line that can't be used and 1 for an error thrown while the verb
// worked; otherwise the verb's own return value is passed on.
int RunTool(const QStringList& args, std::ostream& out, std::ostream& err, TLogSink& log)
{
    const QString tool = QLatin1String(ToolName);
    if (args.isEmpty()) {
        WriteLine(err, QStringLiteral("%1: missing verb (see %1 --help)").arg(tool));
        return 2;
    }
    // Counts only when it is the sole word: "--help run" goes on to FindVerb, isn't found and
    // gives status 2.
    if (args.size() == 1 && (args[0] == QStringLiteral("--help") || args[0] == QStringLiteral("-h"))) {
        WriteHelp(out);
        return 0;
    }
    if (args.size() == 1 && args[0] == QStringLiteral("--version")) {
        WriteLine(out, QStringLiteral("%1 %2").arg(tool, QLatin1String(CuewrightVersion)));
        return 0;
    }
    const TVerb* verb = FindVerb(args[0]);
    if (!verb) {
        // The typed word is filled in together with the tool's name, so a verb typed as "%1" is
        // shown unchanged.
        WriteLine(err, QStringLiteral("%1: unknown verb \"%2\" (see %1 --help)").arg(tool, args[0]));
        return 2;
    }
    const QStringList rest = args.mid(1);
    // Help for a verb is likewise given only for "run --help" alone; in "run a.txt --help" the
    // words go to the verb's own parser.
    if (rest == QStringList{QStringLiteral("--help")}) {
        WriteLine(out,
                  QStringLiteral("usage: %1 %2 %3").arg(tool, QLatin1String(verb->Name), QLatin1String(verb->Usage)));
        WriteLine(out, QLatin1String(verb->Summary));
        return 0;
    }
    // Usage errors go to err with the verb's name in front and give 2, other errors go through the
    // log and give 1. The usage handler stands first so that a more general one can't take its
    // errors and change the status.
    try {
        TVerbIo io{out, log};
        return verb->Run(rest, io);
    } catch (const EUsageError& error) {
        WriteLine(err, QStringLiteral("%1 %2: %3").arg(tool, QLatin1String(verb->Name), error.Message()));
        return 2;
    } catch (const EError& error) {
        log.AddError(error.Message());
        return 1;
    } catch (const std::bad_alloc&) {
        // A file within every bound may still need more than the machine
        // grants: that is an error of this run, never an abort.
        out.flush();
        // The flush before this puts out the result lines already written, so they aren't held
        // back behind the message.
        log.AddError(QStringLiteral("Out of memory: %1 %2 needs more memory than the system grants")
                         .arg(tool, QLatin1String(verb->Name)));
        return 1;
    }
}
