#pragma once

#include <QList>

class QMainWindow;
class TPanel;

// Where the panels live: all in the main window as one workspace, or each
// in a window of its own beside it.
namespace Workspace {

// The panels by their part in the arrangement.
struct TPanels {
    TPanel* Screen = nullptr;
    TPanel* Frames = nullptr;
    TPanel* Properties = nullptr;
    QList<TPanel*> BesideProperties; // history, watch: tabs with the properties
    TPanel* Script = nullptr;
    TPanel* Log = nullptr;
    QList<TPanel*> BesideLog;        // info, problems: tabs with the log
    QList<TPanel*> All() const;
};

// Every panel shown and docked: the screen in the middle, the frame list
// and the properties at the side, the script and the log below; the main
// window then fills the screen's free area.
void DockAll(QMainWindow& main, const TPanels& panels);

// Every panel in a window of its own again; the main window shrinks back to
// its strip of menus and buttons. The caller places the panels.
void FloatAll(QMainWindow& main, const TPanels& panels);

// A panel docked into the main window by hand gets room there: the main
// window grows by the panel's size, within the screen.
void MakeRoomFor(QMainWindow& main, TPanel& panel);

} // namespace Workspace
