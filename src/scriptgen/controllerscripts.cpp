#include "controllerscripts.h"

#include "project/controllers.h"

#include <QSet>

namespace ControllerScripts {

namespace {

bool IsSafe(QChar c)
{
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
        for (int n = 2; taken.contains(name.toLower()); ++n)
            name = QStringLiteral("%1 %2").arg(base).arg(n);
        taken.insert(name.toLower());
        names << name + QStringLiteral(".sc");
    }
    return names;
}

} // namespace ControllerScripts
