#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

#include <functional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class QAction;
class TLogSink;
class QIcon;
class QObject;

// The mouse tool whose pop-up menu offers a command; the command shows (in
// the Tools menu and on the screen's tool bar) while that tool is active.
enum class TToolOffer { None, Selection, Fill, Preview };

// Which tool offers a command, and where in its pop-up menu: places are in
// ascending order; a new group of ten (1-9, 10-19, ...) starts after a separator.
struct TToolPlace {
    TToolOffer Tool = TToolOffer::None;
    int Place = 0;
};

// The menus and tool bars whose entries the command table places (the mouse
// tools' pop-up menus follow Offer).
enum class TBar { ToolsMenu, ToolBar, ScreenToolBar, FrameToolBar, FramePopup, ScriptToolBar };

// Where a command stands on a bar: groups in ascending order with a
// separator between them, and by order within a group. A command may stand
// twice on one bar.
struct TBarPlace {
    TBar Bar;
    int Group = 0;
    int Order = 0;
};

// One command of the program as the menus, tool bars and pop-up menus show it.
struct TActionRow {
    const char* Name;
    const char* Category;
    const char* Caption;
    const char* Hint;
    QKeySequence Shortcut;
    bool Hidden = false;
    bool Checkable = false;
    bool Checked = false;
    TToolPlace Offer = {};
    // A second key for the same command (Ctrl+Y beside Ctrl+Shift+Z).
    QKeySequence Also = {};
    QList<TBarPlace> Bars = {};
    // The picture's name in the program's icon set; null for the command's
    // name without "Act", in lower case ("addpix" for ActAddPix).
    const char* Icon = nullptr;
};

// The keys of a command as the menus show them: "Ctrl+Shift+Z, Ctrl+Y",
// "Num +"; empty for a command without a key.
QString KeysText(const TActionRow& row);
// Where the command's keys work when that is not the whole window: "frame
// list", "script editor, find bar", "virtual screen"; empty otherwise.
QString KeysPlace(const TActionRow& row);

// The command's picture from the program's icon set.
QIcon ActionIcon(const char* name);
// Where the program's icon set keeps a command's picture (a resource path).
QString IconPath(const TActionRow& row);

// Every command, in the order of the main window's action list.
const QList<TActionRow>& ActionRows();

// The pop-up menu of a tool, from the table: command names, null for a separator.
QList<const char*> ToolCommands(TToolOffer tool);
// Every command that some tool offers, in table order.
QList<const char*> ToolOfferedCommands();

// The entries of a bar, from the table: command names, the names of the
// submenus placed there ("Effects"), null for a separator.
QList<const char*> BarCommands(TBar bar);

// Runs handler whenever the command is triggered. An error it raises is
// logged there and the program goes on: no exception leaves a signal handler.
void OnCommand(QAction* action, TLogSink& log, std::function<void()> handler);

// The program's commands as QActions owned by a parent, found by name.
// Hints travel as status tips: they go to the info panel, never to pop-ups.
class TActions {
public:
    explicit TActions(QObject* parent);
    QAction* operator[](const char* name) const;
    const QList<QAction*>& All() const { return FActions; }
    // The command of a keypad key ("Num +"), or null; see the constructor.
    QAction* KeypadCommand(QKeyCombination key) const;

private:
    QList<QAction*> FActions;
    // Looked up on every idle moment, up to a thousand times a second while
    // a script runs at the top speed.
    std::unordered_map<std::string_view, QAction*> FByName;
    std::vector<std::pair<QKeyCombination, QAction*>> FKeypad;
};
