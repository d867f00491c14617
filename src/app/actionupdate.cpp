/*
 * Carries the program's state to its commands in two halves around the rules of ActListUpdate. The
 * first half reads the document, the panels and the running modes into a plain snapshot; the
 * second puts the computed states on the actions, menus and controls. The rules in between thus
 * see values only and touch no widget. Both halves reach the windows through Windows(), so the
 * windows the code uses without a null check must exist before either is called.
 */
#include "actionupdate.h"

#include "ui/actiontable.h"
#include "controllerspanel.h"
#include "framecommands.h"
#include "historypanel.h"
#include "info.h"
#include "lcw.h"
#include "outputcommands.h"
#include "ui/log.h"
#include "appsettings.h"
#include "propform.h"
#include "windows.h"
#include "showruncommands.h"
#include "listencommands.h"

#include "document/document.h"
#include "grid/grid.h"
#include "project/project.h"
#include "screen/animform.h"
#include "screen/workscreen.h"
#include "script/core/interpreter.h"
#include "script/ui/scripteditor.h"
#include "script/ui/problemspanel.h"
#include "script/ui/scriptpanel.h"
#include "script/ui/watchpanel.h"

#include <QAction>
#include <QMenu>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <tuple>

namespace {

// A panel that does not exist counts as hidden. Qt also reports a widget as not visible while a
// parent of it is hidden.
bool Shown(const QWidget* panel)
{
    return panel && panel->isVisible();
}

bool InSight(const TPanel* panel)
{
    return panel && panel->InSight();
}

} // namespace

TAppSnapshot TakeAppSnapshot(const TActions& actions)
{
    TWindows& w = Windows();
    TAppSnapshot s;
    // With no project open these fields keep their defaults: counts of 0, rows of -1 and false
    // flags.
    if (const TProject* project = w.Document().Project()) {
        s.Project = true;
        s.DebugMode = project->DebugMode();
        s.Modified = project->Modyfied();
        s.PixelCount = project->PixelCount();
        s.CloneCount = project->CloneCount();
        s.SelectionCount = project->Selection().Count();
        s.SelectionHasPixels = project->Selection().HasPixels();
        s.HasVenue = project->Venue().IsSet();
        s.GridVisibled = project->Grid().Visibled();
        s.GridEnabled = project->Grid().Enabled();
        s.AnimationEditMode = project->Mode() == modeAnimationEdit;
        s.FrameRow = project->FrameIndex();
        s.FrameRows = project->FrameCount();
        // The pair fills both ends at once. With rows 1 to 3 of 5 chosen it gives 1 and 3, so the
        // rules allow moving up (1 > 0) and down (3 < 4).
        std::tie(s.FirstChosenRow, s.LastChosenRow) = w.AnimForm->ChosenSpan();
        s.CanUndo = w.Document().UndoStack().canUndo();
        s.CanRedo = w.Document().UndoStack().canRedo();
    }
    s.FramesOnClipboard = TFrameCommands::ClipboardHasFrames();
    s.Animating = w.WorkScreen->AnimationRunning();
    s.ScriptLines = w.Script->LineCount();
    s.ScriptModified = w.Script->Modified();
    s.ScriptDebug = w.Script->Interpreter().Debug();
    // The timer is active only while the script runs by itself; a script stepped by hand has
    // ScriptDebug set and this false, which keeps ActDebugStep enabled.
    s.AutoRunning = w.Script->RunTimer()->isActive();
    s.ShowRunning = w.ShowRun().Running();
    s.Listening = w.Listen().Listening();
    s.OutputOn = w.Output().Running();
    s.InfoVisible = Shown(w.Info);
    s.LogVisible = Shown(w.Log);
    s.ScreenVisible = Shown(w.WorkScreen);
    s.PropVisible = Shown(w.PropForm);
    s.ScriptVisible = Shown(w.Script);
    s.AnimationVisible = Shown(w.AnimForm);
    s.HistoryVisible = Shown(w.History);
    s.ProblemsVisible = Shown(w.Problems);
    s.WatchVisible = Shown(w.Watch);
    s.ControllersVisible = Shown(w.Controllers);
    s.InfoInSight = InSight(w.Info);
    s.LogInSight = InSight(w.Log);
    s.ScreenInSight = InSight(w.WorkScreen);
    s.PropInSight = InSight(w.PropForm);
    s.ScriptInSight = InSight(w.Script);
    s.AnimationInSight = InSight(w.AnimForm);
    s.HistoryInSight = InSight(w.History);
    s.ProblemsInSight = InSight(w.Problems);
    s.WatchInSight = InSight(w.Watch);
    s.ControllersInSight = InSight(w.Controllers);
    s.HideToolBar = w.Settings().HideToolBar();
    // The commands the tools make visible.
    static const QList<const char*> offered = ToolOfferedCommands();
    // One visible command is enough to set the flag. Every name listed must be a known command, as
    // its action is used unchecked.
    for (const char* name : offered)
        s.ToolItemsVisible = s.ToolItemsVisible || actions[name]->isVisible();
    return s;
}

void ApplyActionStates(const TActionStates& states, const TActions& actions)
{
    for (const auto& [name, state] : states.Actions) {
        QAction* action = actions[name];
        // This asks whether a value was given, not whether it is true: an empty optional leaves
        // that property as it is, while a false one disables the command.
        if (state.Enabled)
            action->setEnabled(*state.Enabled);
        if (state.Visible)
            action->setVisible(*state.Visible);
        // In Qt, setChecked emits toggled but not triggered, so moving the mark does not run the
        // command.
        if (state.Checked)
            action->setChecked(*state.Checked);
    }
    TWindows& w = Windows();
    w.WorkScreen->ToolBar()->setVisible(states.ScreenToolBarVisible);
    w.WorkScreen->Tabs()->setEnabled(states.ScreenTabsEnabled);
    w.AnimForm->SetToolBarVisible(states.FrameToolBarVisible);
    w.Script->SetRunSpeedVisible(states.SpeedSelectorVisible);
    w.Script->Editor()->setEnabled(states.EditorEnabled);
    const TMainMenus& menus = w.LCW->Menus();
    // A menu's title in the menu bar is hidden through its menuAction; setVisible on the QMenu
    // itself would concern the pop-up.
    menus.Tools->menuAction()->setVisible(states.ToolsMenuVisible);
    menus.Script->menuAction()->setVisible(states.ScriptMenusVisible);
    menus.Debug->menuAction()->setVisible(states.ScriptMenusVisible);
}
