#include "showscripts.h"

#include "scriptfile.h"

#include "project/controllers.h"

#include <QDir>
#include <QSet>

namespace ShowScripts {

std::vector<QString> FileNames(const TControllers& controllers)
{
    // Only characters every file system takes, so a name never leaves the
    // folder or means something else there.
    std::vector<QString> names;
    QSet<QString> taken;
    for (int c = 0; c < controllers.Count(); ++c) {
        QString base;
        for (const QChar ch : controllers.Controller(c).Name()) {
            const bool safe = (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z')) ||
                              (ch >= QLatin1Char('a') && ch <= QLatin1Char('z')) ||
                              (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) || ch == QLatin1Char(' ') ||
                              ch == QLatin1Char('_') || ch == QLatin1Char('-');
            base += safe ? ch : QLatin1Char('_');
        }
        base = base.trimmed();
        if (base.isEmpty())
            base = TControllers::DefaultName(c);
        QString name = base;
        for (int n = 2; taken.contains(name.toLower()); ++n)
            name = QStringLiteral("%1 %2").arg(base).arg(n);
        taken.insert(name.toLower());
        names.push_back(name + QStringLiteral(".sc"));
    }
    return names;
}

QString ReadFolder(const TControllers& controllers, const QString& folder, std::vector<QStringList>& scripts)
{
    scripts.clear();
    const QDir dir(folder);
    for (const QString& name : FileNames(controllers)) {
        ScriptFile::TContent content;
        if (const QString error = ScriptFile::Read(dir.filePath(name), content); !error.isEmpty())
            return error;
        scripts.push_back(std::move(content.Lines));
    }
    return {};
}

} // namespace ShowScripts
