/*
 * Turns the program's arguments into typed records once, in ReadArguments, and builds the other
 * uses on that list. ProcessCommandLine acts on the records through the host at start, while
 * NamedFiles and AbsoluteFileArguments serve arguments that are handed to a running copy. Because
 * they share one reader, all three agree on which argument is a file and which is an option's
 * value. ImmediateAnswer alone scans the raw strings, for the options that only print text.
 */
#include "commandline.h"

#include "project/logsink.h"
#include "version.h"

#include <Qsci/qsciglobal.h>

#include <QDir>

QList<TArgument> ReadArguments(const QStringList& arguments)
{
    QList<TArgument> result;
    const int count = arguments.size();
    // The value of -L and -S is the next argument, whatever it looks like;
    // past the end it reads as empty.
    auto value = [&](TArgument::TKind kind, int i) {
        // Index -1 marks a value that has no place in the list, so AbsoluteFileArguments does not
        // write to it.
        return i < count ? TArgument{kind, arguments[i], i} : TArgument{kind, QString(), -1};
    };
    for (int i = 0; i < count; ++i) {
        const QString& a = arguments[i];
        // An empty argument also lands here, as a project file with an empty name. A lone "-" goes
        // on and ends as Invalid with an empty value.
        if (!a.startsWith(QLatin1Char('-'))) {
            // The desktop hands every chosen file over as a name: a script
            // goes to the script panel, as -S takes it.
            const bool script = a.endsWith(QLatin1String(".sc"), Qt::CaseInsensitive);
            result << TArgument{script ? TArgument::ScriptFile : TArgument::ProjectFile, a, i};
            continue;
        }
        const QString rest = a.mid(1);
        // The ++i consumes the value, so the loop does not read it again: "-L -N" names a layout
        // file "-N" and asks for no new project.
        if (rest == QLatin1String("l") || rest == QLatin1String("L"))
            result << value(TArgument::LayoutFile, ++i);
        else if (rest == QLatin1String("n") || rest == QLatin1String("N"))
            result << TArgument{TArgument::NewProject, {}, -1};
        else if (rest == QLatin1String("d") || rest == QLatin1String("D"))
            result << TArgument{TArgument::DebugMessages, {}, -1};
        else if (rest == QLatin1String("s") || rest == QLatin1String("S"))
            result << value(TArgument::ScriptFile, ++i);
        else
            result << TArgument{TArgument::Invalid, rest, -1};
    }
    return result;
}

TNamedFiles NamedFiles(const QStringList& arguments)
{
    TNamedFiles files;
    for (const TArgument& a : ReadArguments(arguments)) {
        // The last project name wins, even an empty one, as in ProcessCommandLine.
        if (a.Kind == TArgument::ProjectFile)
            files.Project = a.Value;
        else if (a.Kind == TArgument::ScriptFile && !a.Value.isEmpty())
            files.Scripts << a.Value;
    }
    return files;
}

QStringList AbsoluteFileArguments(const QStringList& arguments, const QString& folder)
{
    // Names are replaced in place by their Index, so options, order and count stay as they were.
    // With the folder "/work/a", "../b/x.sc" becomes "/work/b/x.sc"; a name that is already
    // absolute is only tidied by cleanPath.
    QStringList result = arguments;
    const QDir base(folder);
    for (const TArgument& a : ReadArguments(arguments)) {
        const bool file = a.Kind == TArgument::ProjectFile || a.Kind == TArgument::ScriptFile ||
                          a.Kind == TArgument::LayoutFile;
        // An empty name opens nothing, wherever it is read.
        if (file && a.Index >= 0 && !a.Value.isEmpty())
            result[a.Index] = QDir::cleanPath(base.absoluteFilePath(a.Value));
    }
    return result;
}

// The order of the arguments matters. "a.lcwbp -N" logs an error for -N and opens the file; with
// "-N a.lcwbp" the new project comes first, and the file is then refused if the host has a
// project. Likewise -D switches debug logging on only from its own place onward.
QString ProcessCommandLine(const QStringList& arguments, TCommandLineHost& host)
{
    TLogSink& log = host.Log();
    QString file;
    QString layoutFileName;
    for (const TArgument& a : ReadArguments(arguments)) {
        switch (a.Kind) {
        case TArgument::ProjectFile:
            // Both names go into one arg call, so a "%2" inside the first name is not taken for a
            // place marker.
            if (!file.isEmpty())
                log.AddWarning(QStringLiteral("Previous file \"%1\" replaced by \"%2\"").arg(file, a.Value));
            file = a.Value;
            break;
        case TArgument::ScriptFile:
            // With -S as the last argument the host gets an empty name here.
            host.OpenScript(a.Value);
            break;
        case TArgument::LayoutFile:
            layoutFileName = a.Value;
            break;
        case TArgument::NewProject:
            if (file.isEmpty())
                host.NewProject();
            else
                log.AddError(QStringLiteral("Option \"-N\" ignored because specified file to open"));
            break;
        case TArgument::DebugMessages:
            log.SetDebugLogging(true);
            log.AddWarning(QStringLiteral("Debug mode ON"));
            break;
        case TArgument::Invalid:
            log.AddError(QStringLiteral("Invalid command string parameter \"%1\"").arg(a.Value));
            break;
        }
    }

    // The project opens only after the loop, when the last name is known, so scripts named
    // anywhere on the line reach the host before it.
    if (!file.isEmpty()) {
        if (host.HasProject())
            log.AddError(QStringLiteral("File \"%1\" not opened because specified option \"-N\"").arg(file));
        else
            host.OpenProjectFile(file);
    }
    // Reached without -L and also when -L is the last argument, since its value then reads as
    // empty.
    if (layoutFileName.isEmpty()) {
        log.AddWarning(QStringLiteral("The layout file is not specified, will be used  default file."));
        layoutFileName = host.DefaultLayoutFileName();
    }
    return layoutFileName;
}

QString VersionLine()
{
    // qVersion() gives the Qt loaded at run time, while the QScintilla macro is fixed when the
    // program is built.
    return QStringLiteral("cuewright %1 (Qt %2, QScintilla %3)")
        .arg(QLatin1String(CuewrightVersion), QLatin1String(qVersion()), QLatin1String(QSCINTILLA_VERSION_STR));
}

QString ImmediateAnswer(const QStringList& arguments)
{
    // The first match decides, so "--help --version" prints the help. Unlike the option letters,
    // these names match in exact case only.
    for (const QString& argument : arguments) {
        // The value of -L or -S may look like anything; "--help" as a file
        // name is not worth that subtlety here.
        if (argument == QLatin1String("--version"))
            return VersionLine() + QLatin1Char('\n');
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            return QStringLiteral(
                "usage: cuewright [FILE ...] [-N] [-S SCRIPT] [-L LAYOUT] [-D]\n"
                "\n"
                "  FILE        a project (.lcwbp) to open, the last one given; a script (.sc)\n"
                "              opens in the script panel\n"
                "  -N          start with a new project from the new-project dialog's values\n"
                "  -S SCRIPT   open a script in the script panel\n"
                "  -L LAYOUT   the window layout file (default: beside the settings)\n"
                "  -D          log debug messages\n"
                "  --version   print the version and end\n"
                "  --help, -h  print this and end\n"
                "\n"
                "While a copy of the program runs, a second start hands its files to it.\n");
    }
    return {};
}
