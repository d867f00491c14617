#pragma once

#include "recentlist.h"

#include <QList>
#include <QObject>

class QAction;
class QMenu;
class QSettings;
class TActions;
class TProjectCommands;
class TScriptCommands;
struct TMainMenus;

// The projects and the scripts opened or saved last, as the "Recent
// projects" and "Recent scripts" submenus offer them. A file joins its list
// however it was opened or saved: the commands, the command line, a later
// start of the program that handed it over, the questions before a file is
// dropped.
class TRecentFiles : public QObject {
public:
    enum TKind { Projects, Scripts };

    const TRecentList& List(TKind kind) const { return FSides[kind].List; }
    void Add(TKind kind, const QString& fileName);

    // The lists from the settings' current section, and back.
    void Restore(QSettings& settings);
    void Save(QSettings& settings) const;

    // Fills the submenus and follows the document and the script panel;
    // once, when every window exists.
    void Wire(const TActions& actions, const TMainMenus& menus, TProjectCommands& projects, TScriptCommands& scripts);

    // What choosing an entry does: the file opens as Open opens it, after
    // the same question. A file that is gone only leaves its list.
    void Choose(TKind kind, const QString& fileName);
    void Clear(TKind kind);

private:
    struct TSide {
        TRecentList List;
        QMenu* Menu = nullptr;
        // The Open command whose state the entries share.
        QAction* Open = nullptr;
        QList<QAction*> Entries;
    };
    void Fill(TKind kind);
    void FollowOpen(TKind kind);

    TSide FSides[2];
    TProjectCommands* FProjects = nullptr;
    TScriptCommands* FScripts = nullptr;
};
