#pragma once

#include <QString>
#include <QStringList>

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

} // namespace ControllerScripts
