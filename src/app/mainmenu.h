#pragma once

#include <QList>

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;
class TActions;
enum class TBar;

// The main window's menu bar and tool bar. They only point to the commands;
// what a command does and when it is offered is decided elsewhere.
struct TMainMenus {
    QMenu* Project = nullptr;
    QMenu* Edit = nullptr;
    QMenu* Script = nullptr;
    QMenu* Debug = nullptr;
    QMenu* Tools = nullptr;
    QMenu* Service = nullptr;
    QMenu* Window = nullptr;
    QMenu* Help = nullptr;
    // Submenus of Project and Script; their entries follow the recent files.
    QMenu* RecentProjects = nullptr;
    QMenu* RecentScripts = nullptr;
    // Submenu of Tools, also on the frame list's pop-up menu.
    QMenu* Effects = nullptr;
    QToolBar* ToolBar1 = nullptr;
};

TMainMenus BuildMainMenus(QMainWindow& window, const TActions& actions);

// The entries of a bar as the command table places them: the commands, the
// submenus' entries, null for a separator.
QList<QAction*> BarActions(TBar bar, const TActions& actions, const TMainMenus& menus);
