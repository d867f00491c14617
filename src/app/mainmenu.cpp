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

#include <initializer_list>

namespace {

// A second menu entry for a command already in the menu: a widget holds an
// action only once. It looks like the command, follows its state and runs it;
// it has no shortcut, which would make the command's own ambiguous.
QAction* MirrorOf(QAction* command, QObject* parent)
{
    auto* mirror = new QAction(parent);
    mirror->setObjectName(command->objectName());
    const auto follow = [mirror, command] {
        mirror->setText(command->text());
        mirror->setIcon(command->icon());
        mirror->setStatusTip(command->statusTip());
        mirror->setEnabled(command->isEnabled());
        mirror->setVisible(command->isVisible());
    };
    follow();
    QObject::connect(command, &QAction::changed, mirror, follow);
    QObject::connect(mirror, &QAction::triggered, command, &QAction::trigger);
    return mirror;
}

// Null stands for a separator.
void AddItems(QMenu* menu, const TActions& actions, std::initializer_list<const char*> names)
{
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
    menu->menuAction()->setStatusTip(hint);
    return menu;
}

// A submenu placed before an entry of the menu.
QMenu* AddSubmenu(QMenu* menu, QAction* before, const char* objectName, const QString& title, const QString& hint)
{
    auto* submenu = new QMenu(title, menu);
    submenu->setObjectName(QLatin1String(objectName));
    submenu->menuAction()->setObjectName(QLatin1String(objectName));
    submenu->menuAction()->setStatusTip(hint);
    menu->insertMenu(before, submenu);
    return submenu;
}

} // namespace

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
             {"ActExportToScript", nullptr, "ActScriptNew", "ActScriptOpen", "ActScriptSave", "ActScriptSaveAs",
              nullptr, "ActFind", "ActFindNext", "ActFindPrev", "ActReplace", "ActGotoLine"});
    menus.Debug = AddMenu(bar, "Debug", QStringLiteral("Debug"));
    AddItems(menus.Debug, actions,
             {"ActDebug", nullptr, "ActDebugRun", "ActDebugStep", "ActDebugRunTo", "ActDebugStop", nullptr,
              "ActBreakpoint"});
    menus.Tools = AddMenu(bar, "Tools", QStringLiteral("Tools"));
    // The frame list's delete command stands twice.
    AddItems(menus.Tools, actions,
             {"ActAddFrame", "ActAddPix", "ActDelSel", "ActOffAll", "ActUpdateFrame", "ActSelAll", "ActClone",
              "ActCloneErase", "ActToolFill", "ActFillSel", "ActDelFrame", "ActDelFrame", "ActUpFrame", "ActDnFrame",
              "ActInsertFrame", "ActDuplicateFrames", "ActImportImage", "ActCutFrames", "ActCopyFrames",
              "ActPasteFrames", "ActAniStart", "ActAniStop", "ActAniFromHere", "ActRotateR", "ActRotateL", "ActMirrorH",
              "ActMirrorV"});
    menus.Service = AddMenu(bar, "Service", QStringLiteral("Service"));
    AddItems(menus.Service, actions, {nullptr, "ActOpt"});
    menus.Window = AddMenu(bar, "Window", QStringLiteral("Window"), QStringLiteral("View commands"));
    AddItems(menus.Window, actions,
             {"ActLog", "ActInfo", "ActAnimation", "ActScreen", "ActScriptEditor", "ActProp", "ActHistory", "ActWatch",
              "ActProblems", nullptr, "ActDockAll", "ActFloatAll", nullptr, "ActZoomIn", "ActZoomOut", "ActZoom100",
              "ActZoomFit"});
    menus.Help = AddMenu(bar, "Help", QStringLiteral("Help"), QStringLiteral("Keys, script language and version"));
    AddItems(menus.Help, actions, {"ActHelpKeys", "ActHelpLanguage", nullptr, "ActHelpAbout"});

    menus.RecentProjects = AddSubmenu(menus.Project, actions["ActSave"], "RecentProjects",
                                      QStringLiteral("Recent projects"),
                                      QStringLiteral("Open one of the projects opened or saved last"));
    menus.RecentScripts = AddSubmenu(menus.Script, actions["ActScriptSave"], "RecentScripts",
                                     QStringLiteral("Recent scripts"),
                                     QStringLiteral("Open one of the scripts opened or saved last"));

    menus.Effects = AddSubmenu(menus.Tools, actions["ActAniStart"], "Effects", QStringLiteral("Effects"),
                               QStringLiteral("Write frames of a moving pattern after the selected frames"));
    menus.Effects->menuAction()->setIcon(ActionIcon("ActEffectRainbow"));
    for (const Effects::TDescriptor& effect : Effects::Descriptors())
        menus.Effects->addAction(actions[effect.Command]);

    QToolBar* tools = window.addToolBar(QStringLiteral("Commands"));
    menus.ToolBar1 = tools;
    tools->setObjectName(QStringLiteral("ToolBar1"));
    tools->setStatusTip(QStringLiteral("Command buttons panel"));
    tools->setMovable(false);
    tools->setFloatable(false);
    tools->setIconSize(QSize(32, 32));
    tools->setToolButtonStyle(Qt::ToolButtonIconOnly);
    tools->setStyleSheet(QStringLiteral("QToolBar { border: none; }"));
    // Its place is fixed: no hiding it through the window's context menu.
    tools->toggleViewAction()->setEnabled(false);
    const auto button = [&](const char* name) {
        tools->addAction(actions[name]);
        if (QWidget* widget = tools->widgetForAction(actions[name]))
            widget->setFixedSize(40, 40);
    };
    for (const char* name : {"ActNew", "ActOpen", "ActSave"})
        button(name);
    tools->addSeparator();
    for (const char* name : {"ActUndo", "ActRedo"})
        button(name);
    tools->addSeparator();
    for (const char* name : {"ActScriptEditor", "ActScreen", "ActInfo", "ActLog", "ActProp"})
        button(name);
    tools->addSeparator();
    for (const char* name : {"ActOpt", "ActAnimation", "ActSaveAll", "ActDebug"})
        button(name);

    // The version label keeps to the right edge, however wide the window.
    auto* spacer = new QWidget(tools);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    tools->addWidget(spacer);
    auto* version = new QLabel(QStringLiteral("Beta version 2018"), tools);
    version->setObjectName(QStringLiteral("VersionLabel"));
    version->setStatusTip(QStringLiteral("Version info"));
    version->setAlignment(Qt::AlignVCenter | Qt::AlignRight);
    // 10 pixels from the edge, counting the tool bar's own margin.
    const int barMargin = tools->style()->pixelMetric(QStyle::PM_ToolBarItemMargin, nullptr, tools)
                          + tools->style()->pixelMetric(QStyle::PM_ToolBarFrameWidth, nullptr, tools);
    version->setContentsMargins(0, 0, std::max(0, 10 - barMargin), 0);
    tools->addWidget(version);
    return menus;
}
