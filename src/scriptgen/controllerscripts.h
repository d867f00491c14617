#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class TProject;
struct TExportCheck;

// The script files of a show: one .sc per controller, in one folder, named
// from the controller's name. Whatever writes them and whatever reads them
// back takes the names from here.
namespace ControllerScripts {

// The file name (with ".sc") for each controller name, in the same order.
// Letters, digits, spaces, '_' and '-' stay; every other character becomes
// '_', so a name never holds a path separator, a "..", or a character some
// file system refuses. A name left empty (or all spaces) takes the default
// name of its controller ("Controller <n>"). Names that would end up alike
// (letter case aside, since some file systems ignore it) take " 2", " 3"
// ... after the first, so no two controllers share a file.
QStringList FileNames(const QStringList& controllerNames);

// The file name of one name on its own, before collisions are settled;
// index is the controller's place (from 0) for the default name.
QString SafeBaseName(const QString& controllerName, int index);

// The controllers' names in order.
QStringList ControllerNames(const TProject& project);

// The files FileNames gives for the project's controllers, in folder.
QStringList FilePaths(const TProject& project, const QString& folder);

// Writes every controller's script into folder under FilePaths, each as
// "Import from animation" leaves it in the editor (the lines, then an empty
// last line), through the atomic writer. When checked is given, each script
// is run on its controller's lamps and the result handed over. Returns the
// how many were written and the first write's error (the files before it
// stay written). With the one-frame option and no frame selected nothing is
// written and the generator's warning is logged.
using TChecked = std::function<void(int controller, const TExportCheck& check)>;
struct TWritten {
    int Files = 0;
    QString Error;
};
TWritten WriteAll(TProject& project, const QString& folder, const TChecked& checked = {});

} // namespace ControllerScripts
