#pragma once

#include "layoutstate.h"

#include <QByteArray>
#include <QString>

class QMainWindow;

// The window layout file: the main window's geometry and the docking state of
// every panel (found by object name), as text lines
//   CuewrightLayout 2
//   geometry <base64>
//   state <base64>
//   checksum <SHA-256 of the lines above, hex>
// Files of the first format ("CuewrightLayout 1", no checksum line) are still
// read.
//
// Qt restores a main window's state without checking it: a damaged or made-up
// file can crash the program or keep it busy for ever inside restoreState.
// So nothing reaches Qt before it has been read field by field and found to be
// exactly what this window could have written, and while Qt works on it the
// file waits under AsideName(): a start that dies there never meets it again.
namespace LayoutFile {

// Restores the layout; false when the file cannot be read, is not a layout of
// this window or cannot be moved aside for the restore. The file itself stays
// where it was either way.
bool Load(QMainWindow& window, const QString& fileName);

// Writes the layout through a temporary file; returns the error's message,
// or an empty string on success.
QString Save(const QMainWindow& window, const QString& fileName);
// The file's text for the window as it is now, and writing such a text.
QByteArray Text(const QMainWindow& window);
QString Write(const QByteArray& text, const QString& fileName);

// The error's message when something other than a regular file (or a link
// to one) stands under the name, or an empty string.
QString CheckFile(const QString& fileName);

// Where the file waits while Qt restores it.
QString AsideName(const QString& fileName);
// Removes a layout left aside by a start that died while restoring it; true
// when there was one.
bool DropInterrupted(const QString& fileName);
// Deletes a layout that could not be loaded. Only files and links go: a name
// given by the user may be a device or a folder.
void Discard(const QString& fileName);

} // namespace LayoutFile
