/*
 * Turns a project's controller names into distinct file names and writes one generated script
 * under each. A name is first cleaned, then told apart from the earlier ones, then joined to the
 * folder. The order of the controllers is kept throughout, because WriteAll uses one index for
 * both the path and the controller. The first failure ends the writing.
 */
#include "controllerscripts.h"

#include "exportcheck.h"
#include "exporter.h"
#include "project/controllers.h"
#include "project/project.h"
#include "script/core/scriptfile.h"

#include <QDir>

#include <QSet>

namespace ControllerScripts {

namespace {

bool IsSafe(QChar c)
{
    // Works on single UTF-16 units and lets only ASCII through, so an accented letter becomes one
    // '_' and a character stored as a surrogate pair becomes two.
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == ' ' || u == '_' ||
           u == '-';
}

// Names Windows keeps for its devices, whatever follows them.
bool IsDeviceName(const QString& base)
{
    static const QStringList devices = {QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                                        QStringLiteral("NUL")};
    const QString upper = base.toUpper();
    if (devices.contains(upper))
        return true;
    return upper.size() == 4 && (upper.startsWith(QStringLiteral("COM")) || upper.startsWith(QStringLiteral("LPT"))) &&
           upper[3] >= QLatin1Char('1') && upper[3] <= QLatin1Char('9');
}

} // namespace

QString SafeBaseName(const QString& controllerName, int index)
{
    QString base;
    base.reserve(controllerName.size());
    for (const QChar c : controllerName)
        base.append(IsSafe(c) ? c : QLatin1Char('_'));
    // Leading and trailing spaces make names that look alike and that some
    // systems strip.
    base = base.trimmed();
    if (base.isEmpty())
        base = TControllers::DefaultName(index);
    // Comparing the whole name is enough, since dots are '_' by now: "nul.x" arrives as "nul_x"
    // and stays, while "com1" becomes "com1_".
    if (IsDeviceName(base))
        base.append(QLatin1Char('_'));
    return base;
}

QStringList FileNames(const QStringList& controllerNames)
{
    QStringList names;
    names.reserve(controllerNames.size());
    QSet<QString> taken;
    for (int i = 0; i < controllerNames.size(); ++i) {
        const QString base = SafeBaseName(controllerNames[i], i);
        QString name = base;
        // Suffixed names count as taken too: "A", "a", "A 2" give "A.sc", "a 2.sc", "A 2 2.sc".
        for (int n = 2; taken.contains(name.toLower()); ++n)
            name = QStringLiteral("%1 %2").arg(base).arg(n);
        taken.insert(name.toLower());
        names << name + QStringLiteral(".sc");
    }
    return names;
}

QStringList ControllerNames(const TProject& project)
{
    QStringList names;
    for (const TController& controller : project.Controllers().List())
        names << controller.Name();
    return names;
}

QStringList FilePaths(const TProject& project, const QString& folder)
{
    const QDir dir(folder);
    QStringList paths;
    for (const QString& name : FileNames(ControllerNames(project)))
        paths << dir.filePath(name);
    return paths;
}

TWritten WriteAll(TProject& project, const QString& folder, const TChecked& checked)
{
    TWritten written;
    const QStringList paths = FilePaths(project, folder);
    for (int c = 0; c < paths.size(); ++c) {
        QStringList lines;
        // When no frames come back, Error stays empty and Files tells how far the writing got.
        const std::optional<TExportedFrames> frames = ExportToScript(project, lines, c);
        if (!frames)
            return written;
        // Runs before the empty last line is added, because the check appends its own.
        if (checked)
            checked(c, CheckExport(project, c, lines, *frames));
        // The debugger never executes a script's last line.
        lines << QString();
        written.Error = ScriptFile::Write(paths[c], lines);
        if (!written.Error.isEmpty())
            return written;
        ++written.Files;
    }
    return written;
}

} // namespace ControllerScripts
