/*
 * Builds the main window's menu bar and tool bar from the table of named commands. BuildMainMenus
 * fills the menus from name lists, in which a null is a separator, and hands back pointers to them
 * for later use. The Tools menu and the tool bar take their entries from BarActions instead, which
 * can also place a whole submenu, so the Effects submenu has to exist before either is filled.
 * Menus and tool bar share the same action objects, so a command's state shows in both; a mirror
 * action is made only where one menu holds a command twice.
 */
#include "mainmenu.h"

#include "ui/actiontable.h"

#include "project/effects.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QStyle>

#include <algorithm>
#include <cstring>

#include <initializer_list>

namespace {

// A second menu entry for a command already in the menu: a widget holds an
// action only once. It looks like the command, follows its state and runs it;
// it has no shortcut, which would make the command's own ambiguous.
QAction* MirrorOf(QAction* command, QObject* parent)
{
    auto* mirror = new QAction(parent);
    mirror->setObjectName(command->objectName());
    // Captures the pointers by value, because the lambda goes on running after this function has
    // returned.
    const auto follow = [mirror, command] {
        mirror->setText(command->text());
        mirror->setIcon(command->icon());
        mirror->setStatusTip(command->statusTip());
        mirror->setEnabled(command->isEnabled());
        mirror->setVisible(command->isVisible());
    };
    follow();
    // QAction::changed does not tell which property changed, so each one is copied again. With the
    // mirror as context the connection ends when the mirror is deleted, and follow never touches a
    // dead action.
    QObject::connect(command, &QAction::changed, mirror, follow);
    QObject::connect(mirror, &QAction::triggered, command, &QAction::trigger);
    return mirror;
}

// Null stands for a separator.
void AddItems(QMenu* menu, const TActions& actions, std::initializer_list<const char*> names)
{
    // The check looks only at this menu as filled so far: for the names A, B, A the first A is the
    // command itself and the second a mirror. A command that stands in two different menus needs
    // no mirror.
    for (const char* name : names) {
        if (!name)
            menu->addSeparator();
        else if (menu->actions().contains(actions[name]))
            menu->addAction(MirrorOf(actions[name], menu));
        else
            menu->addAction(actions[name]);
    }
}

QMenu* AddMenu(QMenuBar* bar, const char* objectName, const QString& title, const QString& hint = {})
{
    QMenu* menu = bar->addMenu(title);
    menu->setObjectName(QLatin1String(objectName));
    // The status tip belongs on the menu's action, which is what the menu bar shows as the title;
    // without a hint it stays empty.
    menu->menuAction()->setStatusTip(hint);
    return menu;
}

// A submenu of a menu, not placed yet.
QMenu* NewSubmenu(QMenu* menu, const char* objectName, const QString& title, const QString& hint)
{
    // The parent menu owns the submenu from here on, but does not show it until its action is
    // added or inserted.
    auto* submenu = new QMenu(title, menu);
    submenu->setObjectName(QLatin1String(objectName));
    // The widget and its action are separate objects with separate names, so both are named to be
    // found either way.
    submenu->menuAction()->setObjectName(QLatin1String(objectName));
    submenu->menuAction()->setStatusTip(hint);
    return submenu;
}

// A submenu placed before an entry of the menu.
QMenu* AddSubmenu(QMenu* menu, QAction* before, const char* objectName, const QString& title, const QString& hint)
{
    QMenu* submenu = NewSubmenu(menu, objectName, title, hint);
    // The entry must already be in the menu: Qt appends the submenu at the end when it doesn't
    // find it there.
    menu->insertMenu(before, submenu);
    return submenu;
}

} // namespace

// Turns a bar's list of names into actions, keeping the order and leaving null for a separator.
// The menus' Effects must be set by then, since its action is fetched through that pointer.
QList<QAction*> BarActions(TBar bar, const TActions& actions, const TMainMenus& menus)
{
    // Names that stand for a submenu instead of a command. They are looked up here first, so the
    // command table is never asked for them; another submenu on a bar needs a line here.
    const std::pair<const char*, QMenu*> submenus[] = {{"Effects", menus.Effects}};
    QList<QAction*> entries;
    for (const char* name : BarCommands(bar)) {
        QAction* entry = nullptr;
        if (name) {
            // Compares the text, since equal string literals need not share an address.
            const auto submenu = std::find_if(std::begin(submenus), std::end(submenus),
                                              [name](const auto& s) { return std::strcmp(s.first, name) == 0; });
            entry = submenu != std::end(submenus) ? submenu->second->menuAction() : actions[name];
        }
        entries << entry;
    }
    return entries;
}

// Each AddMenu appends to the bar, so the order of the calls is the order of the titles from left
// to right.
TMainMenus BuildMainMenus(QMainWindow& window, const TActions& actions)
{
    TMainMenus menus;
    QMenuBar* bar = window.menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));

    menus.Project = AddMenu(bar, "Project", QStringLiteral("Project"), QStringLiteral("File commands"));
    AddItems(menus.Project, actions,
             {"ActNew", "ActOpen", "ActSave", "ActSaveAs", "ActSaveAll", nullptr, "ActExportGif", "ActExportPngs",
              nullptr, "ActExit"});
    menus.Edit = AddMenu(bar, "Edit", QStringLiteral("Edit"), QStringLiteral("Undo and redo changes of the project; cut, copy and paste"));
    AddItems(menus.Edit, actions, {"ActUndo", "ActRedo", nullptr, "ActEditCut", "ActEditCopy", "ActEditPaste"});
    menus.Script = AddMenu(bar, "Script", QStringLiteral("Script"));
    AddItems(menus.Script, actions,
             {"ActExportToScript", "ActExportAllControllers", nullptr, "ActScriptNew", "ActScriptOpen", "ActScriptSave", "ActScriptSaveAs",
              nullptr, "ActFind", "ActFindNext", "ActFindPrev", "ActReplace", "ActGotoLine"});
    menus.Debug = AddMenu(bar, "Debug", QStringLiteral("Debug"));
    AddItems(menus.Debug, actions,
             {"ActDebug", nullptr, "ActDebugRun", "ActDebugStep", "ActDebugRunTo", "ActDebugStop", nullptr,
              "ActShowRun", nullptr, "ActBreakpoint"});
    menus.Tools = AddMenu(bar, "Tools", QStringLiteral("Tools"));
    // Made but not placed: its position in Tools comes from the bar's list, through BarActions
    // below.
    menus.Effects = NewSubmenu(menus.Tools, "Effects", QStringLiteral("Effects"),
                               QStringLiteral("Write frames of a moving pattern after the selected frames"));
    menus.Effects->menuAction()->setIcon(ActionIcon("ActEffectRainbow"));
    // Follows the effects' descriptors, so a new effect appears here without a change, provided
    // its command is in the action table.
    for (const Effects::TDescriptor& effect : Effects::Descriptors())
        menus.Effects->addAction(actions[effect.Command]);
    // The frame list's delete command stands twice.
    for (QAction* entry : BarActions(TBar::ToolsMenu, actions, menus)) {
        if (!entry)
            menus.Tools->addSeparator();
        else if (menus.Tools->actions().contains(entry))
            menus.Tools->addAction(MirrorOf(entry, menus.Tools));
        else
            menus.Tools->addAction(entry);
    }
    menus.Service = AddMenu(bar, "Service", QStringLiteral("Service"));
    AddItems(menus.Service, actions, {nullptr, "ActOpt"});
    menus.Window = AddMenu(bar, "Window", QStringLiteral("Window"), QStringLiteral("View commands"));
    AddItems(menus.Window, actions,
             {"ActLog", "ActInfo", "ActAnimation", "ActScreen", "ActScriptEditor", "ActProp", "ActHistory", "ActWatch",
              "ActProblems", "ActControllers", nullptr, "ActOutput", "ActListen", nullptr, "ActDockAll", "ActFloatAll",
              nullptr, "ActZoomIn", "ActZoomOut", "ActZoom100", "ActZoomFit"});
    menus.Help = AddMenu(bar, "Help", QStringLiteral("Help"), QStringLiteral("Keys, script language and version"));
    AddItems(menus.Help, actions, {"ActHelpKeys", "ActHelpLanguage", nullptr, "ActHelpAbout"});

    // Inserted only now, because the entry it goes before has to be in its menu: Project then
    // reads New, Open, Recent projects, Save. Both recent menus are still empty when this function
    // returns.
    menus.RecentProjects = AddSubmenu(menus.Project, actions["ActSave"], "RecentProjects",
                                      QStringLiteral("Recent projects"),
                                      QStringLiteral("Open one of the projects opened or saved last"));
    menus.RecentScripts = AddSubmenu(menus.Script, actions["ActScriptSave"], "RecentScripts",
                                     QStringLiteral("Recent scripts"),
                                     QStringLiteral("Open one of the scripts opened or saved last"));

    QToolBar* tools = window.addToolBar(QStringLiteral("Commands"));
    menus.ToolBar1 = tools;
    // QMainWindow saves and restores its state by object name, so a changed name no longer matches
    // a stored layout.
    tools->setObjectName(QStringLiteral("ToolBar1"));
    tools->setStatusTip(QStringLiteral("Command buttons panel"));
    tools->setMovable(false);
    tools->setFloatable(false);
    tools->setIconSize(QSize(32, 32));
    tools->setToolButtonStyle(Qt::ToolButtonIconOnly);
    tools->setStyleSheet(QStringLiteral("QToolBar { border: none; }"));
    // Its place is fixed: no hiding it through the window's context menu.
    tools->toggleViewAction()->setEnabled(false);
    for (QAction* entry : BarActions(TBar::ToolBar, actions, menus)) {
        if (!entry) {
            tools->addSeparator();
            continue;
        }
        tools->addAction(entry);
        // The buttons exist only once their action is added. 40 pixels around a 32 pixel icon
        // leave 4 on each side.
        if (QWidget* widget = tools->widgetForAction(entry))
            widget->setFixedSize(40, 40);
    }

    // The version label keeps to the right edge, however wide the window.
    auto* spacer = new QWidget(tools);
    // The expanding policy makes this empty widget take the spare width, which pushes what follows
    // it to the right.
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    tools->addWidget(spacer);
    auto* version = new QLabel(QStringLiteral("Beta version 2018"), tools);
    version->setObjectName(QStringLiteral("VersionLabel"));
    version->setStatusTip(QStringLiteral("Version info"));
    version->setAlignment(Qt::AlignVCenter | Qt::AlignRight);
    // 10 pixels from the edge, counting the tool bar's own margin.
    const int barMargin = tools->style()->pixelMetric(QStyle::PM_ToolBarItemMargin, nullptr, tools)
                          + tools->style()->pixelMetric(QStyle::PM_ToolBarFrameWidth, nullptr, tools);
    // If the style's margins come to 3, the label adds 7; if they come to 12, the difference of -2
    // is raised to 0, as a negative margin would push the text past the label's edge.
    version->setContentsMargins(0, 0, std::max(0, 10 - barMargin), 0);
    tools->addWidget(version);
    return menus;
}
