#pragma once

#include <QString>

#include <initializer_list>

class QSettings;
class QWidget;

// Where the program keeps its files beside the executable: the settings
// (".ini") and the default window layout (".layout"). They live next to the
// program when its folder is writable (a portable copy); an installed
// program's folder is not, so they go to the user's configuration folder
// under the same names instead of being lost.
namespace ProgramFiles {

// The program's path with its extension replaced by suffix (".ini"), in the
// folder chosen as above. The program is this one unless given.
QString BesideProgram(const QString& suffix, const QString& program = {});

} // namespace ProgramFiles

namespace SettingsFile {

// Writes the settings to their file. Returns the error to log, naming the
// file, when they could not be written (a folder or a read-only file in its
// place, a folder that takes no files); otherwise an empty string.
QString Write(QSettings& settings);

} // namespace SettingsFile

// A window's stored properties, each named "Control.Property" as the settings
// file has always named them: "Autosave.Checked", "Interval.Value",
// "RunSpeed.Position", "Background.ButtonColor". The control is the window or
// one of its children by object name.
struct TStoredProperty {
    const char* Control;
    const char* Property;
};

namespace StoredProperty {

// Writes the properties into the settings' current section.
void Save(QSettings& settings, const QWidget& window, std::initializer_list<TStoredProperty> properties);
// Sets each property the section holds, as the user would: the controls'
// change handlers run. A missing or unreadable value keeps the control's own.
void Restore(QSettings& settings, QWidget& window, std::initializer_list<TStoredProperty> properties);

} // namespace StoredProperty
