#pragma once

#include <QString>

class QMainWindow;

// The window layout file: the main window's geometry and the docking state of
// every panel (found by object name), as text lines
//   CuewrightLayout 1
//   geometry <base64>
//   state <base64>
namespace LayoutFile {

// Restores the layout; false when the file cannot be read or is not a layout.
bool Load(QMainWindow& window, const QString& fileName);

// Writes the layout through a temporary file; returns the error's message,
// or an empty string on success.
QString Save(const QMainWindow& window, const QString& fileName);

} // namespace LayoutFile
