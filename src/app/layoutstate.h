#pragma once

#include <QByteArray>

class QMainWindow;

// Qt restores a main window's state without checking it: damaged or made-up
// data can crash the program or keep it busy for ever inside restoreState.
// These checks read the data field by field and accept only what this window
// could have written.
namespace LayoutFile {

// The version the window's state is saved and restored with.
constexpr int StateVersion = 1;

// QMainWindow::saveState(StateVersion) data, for the window it is meant for.
bool IsValidState(const QMainWindow& window, const QByteArray& state);
// QWidget::saveGeometry data.
bool IsValidGeometry(const QByteArray& geometry);

} // namespace LayoutFile
