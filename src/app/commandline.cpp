#include "commandline.h"

#include "project/logsink.h"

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
