#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

#include <string_view>
#include <unordered_map>

class QAction;
class QIcon;
class QObject;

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
};

// The command's picture from the program's icon set.
QIcon ActionIcon(const char* name);

// Every command, in the order of the main window's action list.
const QList<TActionRow>& ActionRows();

// The program's commands as QActions owned by a parent, found by name.
// Hints travel as status tips: they go to the info panel, never to pop-ups.
class TActions {
public:
    explicit TActions(QObject* parent);
    QAction* operator[](const char* name) const;
    const QList<QAction*>& All() const { return FActions; }

private:
    QList<QAction*> FActions;
    // Looked up on every idle moment, up to a thousand times a second while
    // a script runs at the top speed.
    std::unordered_map<std::string_view, QAction*> FByName;
};
