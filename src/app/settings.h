#pragma once

#include <QString>

#include <initializer_list>

class QSettings;
class QWidget;

// Where the program keeps its own files: the settings (".ini"), the default
// window layout (".layout") and the recovery copies of modified projects.
//
// An installed program's folder is no place for them (root's copy would
// write into /usr/bin, a user's into ~/.local/bin, and removing the package
// would leave them behind), so they go to the user's folders, unless the
// copy is a portable one: its folder holds the settings file already, or a
// file named "portable". CUEWRIGHT_CONFIG_DIR names another folder for all
// of them, so that tests and copies run side by side keep theirs apart.
namespace ProgramFiles {

// What the decision depends on.
struct TPlaces {
    // The program's executable.
    QString Program;
    // CUEWRIGHT_CONFIG_DIR, empty when it is not set.
    QString Override;
    // The user's configuration folder (~/.config) and state folder
    // (~/.local/state).
    QString UserConfig;
    QString UserState;
};
// The places of this program and user.
TPlaces CurrentPlaces();

// The folder of the settings and the default layout.
QString SettingsFolder(const TPlaces& places);
// The folder of the recovery copies: beside the settings under an override
// or in a portable copy, otherwise in the user's state folder.
QString RecoveryFolder(const TPlaces& places);

// The program's base name with the suffix, in the settings folder, which is
// made when it is missing.
QString SettingsFile(const QString& suffix, const TPlaces& places = CurrentPlaces());
QString RecoveryFolder();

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
