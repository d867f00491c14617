#include "commandline.h"

#include "project/logsink.h"
#include "version.h"

#include <Qsci/qsciglobal.h>

QString ProcessCommandLine(const QStringList& arguments, TCommandLineHost& host)
{
    TLogSink& log = host.Log();
    QString file;
    QString layoutFileName;
    const int count = arguments.size();
    // Arguments past the end read as empty, like a missing value of -L or -S.
    auto argument = [&](int i) { return i < count ? arguments[i] : QString(); };

    for (int i = 0; i < count; ++i) {
        const QString a = arguments[i];
        if (!a.startsWith(QLatin1Char('-'))) {
            // The desktop hands every chosen file over as a name: a script
            // goes to the script panel, as -S takes it.
            if (a.endsWith(QLatin1String(".sc"), Qt::CaseInsensitive)) {
                host.OpenScript(a);
                continue;
            }
            if (!file.isEmpty())
                log.AddWarning(QStringLiteral("Previous file \"%1\" replaced by \"%2\"").arg(file, a));
            file = a;
            continue;
        }
        const QString rest = a.mid(1);
        if (rest == QLatin1String("l") || rest == QLatin1String("L")) {
            layoutFileName = argument(++i);
        } else if (rest == QLatin1String("n") || rest == QLatin1String("N")) {
            if (file.isEmpty())
                host.NewProject();
            else
                log.AddError(QStringLiteral("Option \"-N\" ignored because specified file to open"));
        } else if (rest == QLatin1String("d") || rest == QLatin1String("D")) {
            log.SetDebugLogging(true);
            log.AddWarning(QStringLiteral("Debug mode ON"));
        } else if (rest == QLatin1String("s") || rest == QLatin1String("S")) {
            host.OpenScript(argument(++i));
        } else {
            log.AddError(QStringLiteral("Invalid command string parameter \"%1\"").arg(rest));
        }
    }

    if (!file.isEmpty()) {
        if (host.HasProject())
            log.AddError(QStringLiteral("File \"%1\" not opened because specified option \"-N\"").arg(file));
        else
            host.OpenProjectFile(file);
    }
    if (layoutFileName.isEmpty()) {
        log.AddWarning(QStringLiteral("The layout file is not specified, will be used  default file."));
        layoutFileName = host.DefaultLayoutFileName();
    }
    return layoutFileName;
}

QString VersionLine()
{
    return QStringLiteral("cuewright %1 (Qt %2, QScintilla %3)")
        .arg(QLatin1String(CuewrightVersion), QLatin1String(qVersion()), QLatin1String(QSCINTILLA_VERSION_STR));
}

QString ImmediateAnswer(const QStringList& arguments)
{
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
