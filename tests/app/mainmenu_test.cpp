/*
 * Compares the menus, the tool bars and the command table of the running windows with lists
 * written out here, so an entry that is added, dropped or moved shows up as a difference. Menus
 * and bars are read back as the object names of their actions, while the table is read through
 * functions such as ToolCommands and BarCommands. Other tests trigger commands and watch the
 * effect: the doubled delete entry, the script menus that come and go with their panel, the
 * options dialog and the exit. A new command usually needs its name added to the lists below.
 */
#include "ui/actiontable.h"
#include "app/mainmenu.h"
#include "app/opt.h"
#include "project/effects.h"
#include "screen/animform.h"
#include "screen/workscreen.h"
#include "script/ui/scriptpanel.h"
#include "support/windowsfixture.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>

namespace {

// The names of a menu's or tool bar's entries; "-" for a separator.
QStringList Entries(const QWidget& holder)
{
    // Widgets put into a bar appear as actions too, with an empty name unless one was set, so the
    // spacer and the version label of a tool bar count as entries.
    QStringList names;
    for (const QAction* action : holder.actions())
        names << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
    return names;
}

// The effects' commands in the order of their descriptors, which the
// effects' own test holds one by one.
QStringList EffectCommands()
{
    QStringList names;
    for (const Effects::TDescriptor& effect : Effects::Descriptors())
        names << QLatin1String(effect.Command);
    return names;
}

using MainMenuTest = WindowsFixture;

} // namespace

TEST_F(MainMenuTest, MenusHoldTheCommandsInTheirOrder)
{
    const TMainMenus& menus = FWindows->LCW->Menus();
    struct Case {
        QMenu* Menu;
        const char* Title;
        const char* Hint;
        QStringList Items;
    };
    const Case cases[] = {
        {menus.Project, "Project", "File commands",
         {"ActNew", "ActOpen", "RecentProjects", "ActSave", "ActSaveAs", "ActSaveAll", "-", "ActExportGif",
          "ActExportPngs", "-", "ActExit"}},
        {menus.Edit, "Edit", "Undo and redo changes of the project; cut, copy and paste",
         {"ActUndo", "ActRedo", "-", "ActEditCut", "ActEditCopy", "ActEditPaste"}},
        {menus.Script, "Script", "", {"ActExportToScript", "ActExportAllControllers", "-", "ActScriptNew", "ActScriptOpen", "RecentScripts",
                                      "ActScriptSave", "ActScriptSaveAs", "-", "ActFind", "ActFindNext", "ActFindPrev",
                                      "ActReplace", "ActGotoLine"}},
        {menus.Debug, "Debug", "", {"ActDebug", "-", "ActDebugRun", "ActDebugStep", "ActDebugRunTo", "ActDebugStop",
                                    "-", "ActShowRun", "-", "ActBreakpoint"}},
        {menus.Tools, "Tools", "", {"ActAddFrame", "ActAddPix", "ActDelSel", "ActOffAll", "ActUpdateFrame",
                                    "ActSelAll", "ActClone", "ActCloneErase", "ActToolFill", "ActFillSel", "ActDelFrame",
                                    "ActDelFrame", "ActUpFrame", "ActDnFrame", "ActInsertFrame", "ActDuplicateFrames",
                                    "ActImportImage", "ActCutFrames", "ActCopyFrames", "ActPasteFrames", "Effects",
                                    "ActAniStart", "ActAniStop", "ActAniFromHere",
                                    "ActRotateR", "ActRotateL", "ActMirrorH", "ActMirrorV",
                                    "ActAddStrip", "ActAddMatrix", "ActWiringOrder", "ActCopyLamps",
                                    "ActPasteLamps", "ActAssignController", "ActSplitControllers",
                                    "ActShowControllers", "ActSetVenue", "ActVenueOpacity",
                                    "ActRemoveVenue", "ActOutputs"}},
        {menus.Effects, "Effects", "Write frames of a moving pattern after the selected frames", EffectCommands()},
        {menus.Service, "Service", "", {"-", "ActOpt"}},
        {menus.Window, "Window", "View commands",
         {"ActLog", "ActInfo", "ActAnimation", "ActScreen", "ActScriptEditor", "ActProp", "ActHistory", "ActWatch",
          "ActProblems", "ActControllers", "-", "ActOutput", "ActListen", "-", "ActDockAll", "ActFloatAll", "-",
          "ActZoomIn", "ActZoomOut", "ActZoom100", "ActZoomFit"}},
        {menus.Help, "Help", "Keys, script language and version",
         {"ActHelpKeys", "ActHelpLanguage", "-", "ActHelpAbout"}},
    };
    // Effects is among the cases but not among these titles: it is a submenu, found as the entry
    // "Effects" in the Tools list above.
    QStringList titles;
    for (const QAction* action : FWindows->LCW->menuBar()->actions())
        titles << action->text();
    EXPECT_EQ(titles, (QStringList{"Project", "Edit", "Script", "Debug", "Tools", "Service", "Window", "Help"}));
    for (const Case& c : cases) {
        ASSERT_NE(c.Menu, nullptr) << c.Title;
        EXPECT_EQ(c.Menu->title(), c.Title);
        EXPECT_EQ(c.Menu->menuAction()->statusTip(), c.Hint) << c.Title;
        EXPECT_EQ(Entries(*c.Menu), c.Items) << c.Title;
    }
}

TEST_F(MainMenuTest, SecondDeleteFrameEntryFollowsAndRunsTheCommand)
{
    // A widget holds the same QAction only once, and adding it again merely moves it. The second
    // place in the menu therefore needs an action of its own, which shares the object name and has
    // to mirror the state of the command.
    QList<QAction*> entries;
    for (QAction* action : FWindows->LCW->Menus().Tools->actions())
        if (action->objectName() == "ActDelFrame")
            entries << action;
    ASSERT_EQ(entries.size(), 2);
    QAction* command = FWindows->LCW->Actions()["ActDelFrame"];
    ASSERT_EQ(entries[0], command);
    QAction* second = entries[1];
    EXPECT_EQ(second->text(), command->text());
    // Two enabled actions with one key sequence are ambiguous to Qt, and then neither is
    // triggered, so only the command itself may carry the shortcut.
    EXPECT_TRUE(second->shortcut().isEmpty());
    for (const bool on : {true, false}) {
        command->setEnabled(on);
        command->setVisible(on);
        EXPECT_EQ(second->isEnabled(), on);
        EXPECT_EQ(second->isVisible(), on);
    }
    // The loop ends with the command switched off. A disabled action ignores trigger(), so without
    // switching it on again the count below would stay 0.
    command->setEnabled(true);
    command->setVisible(true);
    // The runs are counted on the command, not on the second entry, so 1 means that the click was
    // passed on exactly once.
    int runs = 0;
    QObject::connect(command, &QAction::triggered, [&runs] { ++runs; });
    second->trigger();
    EXPECT_EQ(runs, 1);
}

TEST_F(MainMenuTest, TheToolsMenuOffersEveryCommandOfTheMouseTools)
{
    // Which tool offers a command is one column of the command table; the
    // pop-up menus are built from it, and the Tools menu must not miss any.
    const QStringList menu = Entries(*FWindows->LCW->Menus().Tools);
    for (const char* name : ToolOfferedCommands()) {
        // The grid toggles live on the tool bar and in the pop-up only.
        if (QLatin1String(name) == "ActShowGrid" || QLatin1String(name) == "ActSnapGrid")
            continue;
        EXPECT_TRUE(menu.contains(QLatin1String(name))) << name;
    }
    // Compared as texts: equal literals need not share an address.
    QStringList fill;
    for (const char* name : ToolCommands(TToolOffer::Fill))
        fill << QLatin1String(name);
    EXPECT_EQ(fill, (QStringList{"ActToolFill", "ActAddFrame", "ActUpdateFrame", "ActOffAll", "ActFillSel"}));
    // A new group of ten places starts after a separator.
    EXPECT_EQ(ToolCommands(TToolOffer::Selection).indexOf(nullptr), 8);
}

TEST_F(MainMenuTest, EveryCommandHasItsPictureAndTheEffectsTheirCaptions)
{
    for (const TActionRow& row : ActionRows()) {
        SCOPED_TRACE(row.Name);
        // The two checks catch different faults: the first a picture missing under the path the
        // table gives, the second an action that was never given a usable icon.
        EXPECT_TRUE(QFile::exists(IconPath(row))) << IconPath(row).toStdString();
        QAction* action = FWindows->LCW->Actions()[row.Name];
        EXPECT_FALSE(action->icon().pixmap(16, 16).isNull());
    }
    // An effect's command opens its dialog: its caption says so.
    for (const Effects::TDescriptor& effect : Effects::Descriptors()) {
        // Name and hint are read from the descriptor, so a renamed effect needs no change here;
        // the three dots are added to the name for the caption.
        QAction* action = FWindows->LCW->Actions()[effect.Command];
        EXPECT_EQ(action->text(), QString::fromUtf8(effect.Name) + QStringLiteral("...")) << effect.Command;
        EXPECT_EQ(action->statusTip(), QString::fromUtf8(effect.Hint)) << effect.Command;
        EXPECT_FALSE(action->icon().pixmap(16, 16).isNull()) << effect.Command;
    }
    EXPECT_FALSE(FWindows->LCW->Menus().Effects->menuAction()->icon().pixmap(16, 16).isNull());
}

TEST_F(MainMenuTest, ToolBarHoldsItsButtonsAndTheVersionAtTheRightEdge)
{
    QToolBar* bar = FWindows->LCW->Menus().ToolBar1;
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->statusTip(), "Command buttons panel");
    QStringList commands = Entries(*bar);
    // The spacer and the label come last, as widget entries without names.
    ASSERT_GE(commands.size(), 2);
    // The two unnamed widget entries at the end are cut off before comparing. The size check above
    // keeps this resize from getting a negative number.
    commands.resize(commands.size() - 2);
    EXPECT_EQ(commands, (QStringList{"ActNew", "ActOpen", "ActSave", "-", "ActUndo", "ActRedo", "-", "ActScriptEditor", "ActScreen", "ActInfo",
                                     "ActLog", "ActProp", "-", "ActOpt", "ActAnimation", "ActSaveAll", "ActDebug",
                                     "ActOutput"}));
    // Button sizes and label positions exist only after a layout, so the window is shown at a
    // fixed width and the events are run before anything is measured.
    FWindows->LCW->resize(900, 80);
    FWindows->LCW->show();
    Idle();
    EXPECT_EQ(bar->widgetForAction(FWindows->LCW->Actions()["ActDebug"])->size(), QSize(40, 40));
    auto* version = bar->findChild<QLabel*>(QStringLiteral("VersionLabel"));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->text(), "Beta version 2018");
    EXPECT_EQ(version->statusTip(), "Version info");
    const QRect text = version->contentsRect();
    // topRight() gives the last column inside the rectangle, not the one after it, hence the 1
    // taken off. In a bar 900 wide whose text ends in column 889, 900 - 889 - 1 leaves 10 free
    // columns.
    EXPECT_EQ(bar->width() - version->mapTo(bar, text.topRight()).x() - 1, 10) << "10 pixels from the edge";
}

TEST_F(MainMenuTest, TheScreensAndTheFrameListsToolBarsHoldTheirButtonsInOrder)
{
    EXPECT_EQ(Entries(*FWindows->WorkScreen->ToolBar()),
              (QStringList{"ActAddPix", "ActSelAll", "ActDelSel", "ActToolFill", "ActFillSel", "ActAddFrame",
                           "ActOffAll", "ActUpdateFrame", "ActShowGrid", "ActSnapGrid", "ActClone", "ActAniStart",
                           "ActAniStop", "ActAniFromHere", "ActCloneErase", "ActRotateR", "ActRotateL", "ActMirrorH",
                           "ActMirrorV", "ActShowControllers"}));
    EXPECT_EQ(Entries(*FWindows->AnimForm->ToolBar()),
              (QStringList{"ActUpFrame", "ActDnFrame", "ActDelFrame", "ActDelAllFrames"}));
    QStringList tools;
    // A null name would be a separator and must be turned into text before QLatin1String gets it.
    // The second check below relies on this to show that there is none.
    for (const char* name : BarCommands(TBar::ToolsMenu))
        tools << (name ? QLatin1String(name) : QLatin1String("-"));
    EXPECT_EQ(tools.count(QStringLiteral("ActDelFrame")), 2) << "the frame list's delete command stands twice";
    EXPECT_FALSE(tools.contains(QStringLiteral("-"))) << "the Tools menu has no separators";
}

TEST_F(MainMenuTest, ScriptAndDebugMenusFollowTheScriptPanel)
{
    FWindows->LCW->show();
    FWindows->LCW->ShowPanel(FWindows->Script);
    // The menus are looked at only after the pending events have run, here and again after the
    // close.
    Idle();
    EXPECT_TRUE(FWindows->LCW->Menus().Script->menuAction()->isVisible());
    EXPECT_TRUE(FWindows->LCW->Menus().Debug->menuAction()->isVisible());
    FWindows->Script->close();
    Idle();
    EXPECT_FALSE(FWindows->LCW->Menus().Script->menuAction()->isVisible());
    EXPECT_FALSE(FWindows->LCW->Menus().Debug->menuAction()->isVisible());
}

TEST_F(MainMenuTest, OptionsAndExitCommands)
{
    StartWith({});
    FWindows->LCW->show();
    bool shownModally = false;
    // Queued before the trigger, because trigger() does not return while the modal dialog is open;
    // the callback runs inside the dialog's own event loop.
    QTimer::singleShot(0, [this, &shownModally] {
        QWidget* modal = QApplication::activeModalWidget();
        shownModally = modal == FWindows->Opt;
        // Whatever modal window came up is closed, even the wrong one, as otherwise trigger()
        // would never return and the test would hang instead of failing.
        if (modal)
            modal->close();
    });
    FWindows->LCW->Actions()["ActOpt"]->trigger();
    EXPECT_TRUE(shownModally);

    FWindows->LCW->Actions()["ActExit"]->trigger();
    EXPECT_FALSE(FWindows->LCW->isVisible()) << "an unmodified program closes without a question";
    // Asked collects the prompts of the whole test, so this covers the options command as well as
    // the exit.
    EXPECT_TRUE(FPrompter->Asked.isEmpty());
}
