/*
 * Chooses the folders for the program's own files, writes the settings out with an error text, and
 * copies widget properties to and from settings keys. The folder functions work from a snapshot of
 * paths taken from the environment, plus what lies on disk beside the executable; an override wins
 * over a portable copy, which wins over the user's folders. Saving and restoring share one control
 * lookup, one name mapping and one key format, so what one stores the other finds.
 */
#include "settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QWidget>

namespace ProgramFiles {

namespace {

QString BaseName(const TPlaces& places)
{
    // Only the last suffix is cut: "tool.exe" gives "tool", and "tool-1.2" without an extension
    // gives "tool-1".
    return QFileInfo(places.Program).completeBaseName();
}

bool IsPortable(const TPlaces& places)
{
    const QDir folder = QFileInfo(places.Program).absoluteDir();
    // The settings file must be a regular file to count, while a folder named "portable" serves as
    // well as a file.
    return QFileInfo(folder.filePath(BaseName(places) + QStringLiteral(".ini"))).isFile() ||
           QFileInfo::exists(folder.filePath(QStringLiteral("portable")));
}

QString HomeFolder(const char* variable, const char* underHome)
{
    // As the desktop reads XDG_CONFIG_HOME and XDG_STATE_HOME: a relative
    // value counts as unset.
    const QString set = qEnvironmentVariable(variable);
    if (!set.isEmpty() && QDir::isAbsolutePath(set))
        return QDir::cleanPath(set);
    return QDir::homePath() + QLatin1Char('/') + QLatin1String(underHome);
}

} // namespace

TPlaces CurrentPlaces()
{
    TPlaces places;
    places.Program = QCoreApplication::applicationFilePath();
    // Unlike the XDG variables, a relative value is accepted here. It is resolved against the
    // working directory at the time of the call, so a later change of directory would give another
    // folder.
    if (const QString set = qEnvironmentVariable("CUEWRIGHT_CONFIG_DIR"); !set.isEmpty())
        places.Override = QDir::cleanPath(QDir::current().absoluteFilePath(set));
    places.UserConfig = HomeFolder("XDG_CONFIG_HOME", ".config");
    places.UserState = HomeFolder("XDG_STATE_HOME", ".local/state");
    return places;
}

QString SettingsFolder(const TPlaces& places)
{
    if (!places.Override.isEmpty())
        return places.Override;
    if (IsPortable(places))
        return QFileInfo(places.Program).absolutePath();
    return places.UserConfig + QStringLiteral("/Cuewright");
}

QString RecoveryFolder(const TPlaces& places)
{
    if (!places.Override.isEmpty() || IsPortable(places))
        return SettingsFolder(places) + QStringLiteral("/recovery");
    return places.UserState + QStringLiteral("/Cuewright/recovery");
}

QString SettingsFile(const QString& suffix, const TPlaces& places)
{
    const QString folder = SettingsFolder(places);
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + BaseName(places) + suffix;
}

QString RecoveryFolder()
{
    return RecoveryFolder(CurrentPlaces());
}

} // namespace ProgramFiles

namespace SettingsFile {

QString Write(QSettings& settings)
{
    // QSettings keeps only the first error it met, reading the file
    // included; whether the file takes our values is asked on its own.
    const QSettings::Status before = settings.status();
    const bool writable = settings.isWritable();
    settings.sync();
    // An error from before the sync stays in status() and would hide this sync's outcome, so in
    // that case writability alone decides. With no earlier error, any status other than NoError
    // comes from this sync.
    if (writable && (before != QSettings::NoError || settings.status() == QSettings::NoError))
        return {};
    return QStringLiteral("Error saving settings to file \"%1\"").arg(settings.fileName());
}

} // namespace SettingsFile

namespace StoredProperty {

namespace {

QObject* Find(const QWidget& window, const char* name)
{
    const QLatin1StringView wanted(name);
    // findChild searches only the descendants, so the window itself has to be compared first.
    if (window.objectName() == wanted)
        return const_cast<QWidget*>(&window);
    return window.findChild<QObject*>(wanted);
}

// The Qt property behind a stored property's name.
const char* QtProperty(const char* property)
{
    // Names that are not listed pass through unchanged. "Value" and "Position" both read the Qt
    // property "value", but their keys stay distinct because Key uses the stored name.
    static const std::pair<const char*, const char*> names[] = {
        {"Checked", "checked"}, {"Value", "value"},   {"Position", "value"}, {"Enabled", "enabled"},
        {"ItemIndex", "itemIndex"}, {"ButtonColor", "buttonColor"}, {"Left", "x"}, {"Top", "y"},
        {"Width", "width"},     {"Height", "height"},
    };
    for (const auto& [stored, qt] : names)
        if (qstrcmp(stored, property) == 0)
            return qt;
    return property;
}

QString Key(const TStoredProperty& p)
{
    return QLatin1String(p.Control) + QLatin1Char('.') + QLatin1String(p.Property);
}

} // namespace

void Save(QSettings& settings, const QWidget& window, std::initializer_list<TStoredProperty> properties)
{
    for (const TStoredProperty& p : properties) {
        const QObject* control = Find(window, p.Control);
        if (!control)
            continue;
        const QVariant value = control->property(QtProperty(p.Property));
        // A control without the property yields an invalid value; skipping it leaves any earlier
        // entry in the settings as it was.
        if (value.isValid())
            settings.setValue(Key(p), value);
    }
}

void Restore(QSettings& settings, QWidget& window, std::initializer_list<TStoredProperty> properties)
{
    for (const TStoredProperty& p : properties) {
        QObject* control = Find(window, p.Control);
        const QString key = Key(p);
        if (!control || !settings.contains(key))
            continue;
        const char* name = QtProperty(p.Property);
        QVariant value = settings.value(key);
        // An INI file gives back text, so "12" becomes an int or "true" a bool, after the type the
        // control's property has now. A failed conversion skips the entry.
        if (!value.convert(control->property(name).metaType()))
            continue;
        // Geometry is not a writable property of a widget; the rest is.
        if (control->isWidgetType() && (qstrcmp(name, "x") == 0 || qstrcmp(name, "y") == 0)) {
            auto* widget = static_cast<QWidget*>(control);
            const int v = value.toInt();
            // Each coordinate is stored on its own, so the other is taken from the widget: at (5,
            // 10), Left 40 moves it to (40, 10), and Top 25 then to (40, 25).
            widget->move(qstrcmp(name, "x") == 0 ? QPoint(v, widget->y()) : QPoint(widget->x(), v));
        } else if (control->isWidgetType() && (qstrcmp(name, "width") == 0 || qstrcmp(name, "height") == 0)) {
            auto* widget = static_cast<QWidget*>(control);
            const int v = value.toInt();
            widget->resize(qstrcmp(name, "width") == 0 ? QSize(v, widget->height()) : QSize(widget->width(), v));
        } else {
            control->setProperty(name, value);
        }
    }
}

} // namespace StoredProperty
