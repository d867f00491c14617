/*
 * Checks the rules that turn a snapshot of the application into the enabled, visible and ticked
 * states of its commands, and that idle moments carry those states to the real actions. The table
 * tests take the snapshot from Working, change what the case is about, pass it to ActListUpdate
 * and compare the answer. No window is needed for that, as the rules see nothing but the snapshot.
 * The last test goes the whole way: it changes real windows, lets the program idle and reads the
 * actions.
 */
#include "app/actionstates.h"
#include "ui/actiontable.h"
#include "app/projectcommands.h"
#include "project/project.h"
#include "screen/animform.h"
#include "screen/workscreen.h"
#include "script/ui/scripteditor.h"
#include "script/ui/scriptpanel.h"
#include "support/windowsfixture.h"

#include <QAction>
#include <QSlider>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A project open in the animation editor with three frames, row 1 chosen,
// frames on the clipboard, two selected pixels and a clone; every panel
// shown; nothing running.
TAppSnapshot Working()
{
    // The fields not named below keep the defaults of TAppSnapshot, among them those for
    // debugging, the preview, output, listening and the Watch panel. Cases switch these on one by
    // one, so a new field whose default is not the quiet state has to be set here.
    TAppSnapshot s;
    s.Project = true;
    s.Modified = true;
    s.PixelCount = 4;
    s.CloneCount = 1;
    // The count and the flag are separate because clones can be selected as well: a count of 2
    // without pixels is a selection that can be rotated but not cloned.
    s.SelectionCount = 2;
    s.SelectionHasPixels = true;
    s.GridVisibled = true;
    s.GridEnabled = true;
    s.AnimationEditMode = true;
    // The middle one of three rows, so that moving up and moving down are both possible and a case
    // can take either away by choosing another row.
    s.FrameRow = 1;
    s.FirstChosenRow = s.LastChosenRow = 1;
    s.FrameRows = 3;
    s.FramesOnClipboard = true;
    s.ScriptLines = 5;
    s.ScriptModified = true;
    // Visible means that the panel was asked to show, InSight on the next line that the user can
    // really see it. View commands such as ActScreen go by the second, while the commands that
    // belong to a panel, such as ActUpFrame, go by the first. A case that hides a panel therefore
    // clears both.
    s.InfoVisible = s.LogVisible = s.ScreenVisible = s.PropVisible = s.ScriptVisible = s.AnimationVisible = true;
    s.InfoInSight = s.LogInSight = s.ScreenInSight = s.PropInSight = s.ScriptInSight = s.AnimationInSight = true;
    s.ToolItemsVisible = true;
    s.HasVenue = true;
    return s;
}

// Selects which of a command's three states an expectation is about.
enum TField { Enabled, Visible, Checked };

struct TExpect {
    const char* Action;
    TField Field;
    bool Value;
};

// Returns the state as an optional, so that one the rules left unset equals neither true nor
// false. An expected false is met only by a command that was really switched off, not by one that
// was forgotten.
std::optional<bool> Get(const TActionStates& states, const TExpect& e)
{
    const TActionState& state = states[e.Action];
    return e.Field == Enabled ? state.Enabled : e.Field == Visible ? state.Visible : state.Checked;
}

// Locked while debugging. ActSaveAll is left out on purpose: it stays enabled then, as the
// debugging case of the first test expects.
const std::vector<const char*> FileCommands = {"ActNew",        "ActOpen",        "ActSave",
                                               "ActSaveAs",     "ActScriptOpen",  "ActScriptSave",
                                               "ActScriptSaveAs", "ActScriptNew"};
// Debugging switches off all of these, the preview only some: ActRotateR and ActClone stay enabled
// while it plays. The list therefore serves the debugging test alone, and the preview has its own
// expectations in the table.
const std::vector<const char*> ScreenEditing = {"ActRotateR", "ActRotateL", "ActMirrorH",    "ActMirrorV",
                                                "ActAddPix",  "ActClone",   "ActCloneErase", "ActToolFill",
                                                "ActToolSel", "ActShowGrid", "ActSnapGrid",  "ActSelAll",
                                                "ActDelSel",  "ActUpdateFrame", "ActOffAll",  "ActAddFrame",
                                                "ActAddStrip", "ActAddMatrix", "ActWiringOrder", "ActCopyLamps",
                                                "ActPasteLamps", "ActSetVenue", "ActVenueOpacity",
                                                "ActRemoveVenue"};
// The frame list's commands on the chosen frames.
const std::vector<const char*> FrameListCommands = {"ActUpFrame",     "ActDnFrame",         "ActDelFrame",
                                                    "ActCopyFrames",  "ActCutFrames",       "ActPasteFrames",
                                                    "ActDuplicateFrames", "ActInsertFrame"};

// Rows first to last chosen, the current one among them.
void Choose(TAppSnapshot& s, int first, int last, int current)
{
    // Rows count from 0, and -1 in all three places means that no row is chosen. The number of
    // rows is not touched, so a case without frames has to set FrameRows itself.
    s.FirstChosenRow = first;
    s.LastChosenRow = last;
    s.FrameRow = current;
}

} // namespace

// Each case states one situation in words and the command states that matter in it. States that a
// case does not list are not checked, so a new rule needs its expectations added to the cases it
// touches.
TEST(ActionStatesTest, EveryRuleInItsSituation)
{
    struct Case {
        const char* Name;
        // Gets the working snapshot to alter in place. Cases about having no project replace it
        // whole with an empty TAppSnapshot and then set back the few fields they need, since
        // clearing Project alone would leave pixels, frames and a selection behind.
        std::function<void(TAppSnapshot&)> Change;
        std::vector<TExpect> Expect;
    };
    // The row cases pin down the limits of moving frames. Up needs the first chosen row to be
    // below the top, down needs the last chosen row to be above the bottom, and the current row
    // has no say. With three rows, choosing 1 to 2 leaves up on, as 1 is greater than 0, and down
    // off, as 2 is the last row. Choosing 0 to 2 reaches both ends and turns both off, while
    // delete and copy still work.
    const Case cases[] = {
        {"a working project enables its commands",
         [](TAppSnapshot&) {},
         {{"ActSave", Enabled, true},      {"ActSaveAll", Enabled, true},  {"ActDebug", Enabled, true},
          {"ActDebug", Checked, false},    {"ActUpFrame", Enabled, true},  {"ActDnFrame", Enabled, true},
          {"ActDelFrame", Enabled, true},  {"ActAniStart", Enabled, true}, {"ActAniStop", Enabled, false},
          {"ActShowGrid", Checked, true},  {"ActSnapGrid", Checked, true}, {"ActAddFrame", Enabled, true},
          {"ActExportToScript", Enabled, true}, {"ActInfo", Enabled, false}, {"ActAniFromHere", Enabled, true},
          {"ActImportImage", Enabled, true},
          {"ActExportGif", Enabled, true},  {"ActExportPngs", Enabled, true}}},
        {"a shown panel disables its view command, a hidden one enables it",
         [](TAppSnapshot& s) { s.LogVisible = s.PropVisible = s.LogInSight = s.PropInSight = false; },
         {{"ActLog", Enabled, true}, {"ActProp", Enabled, true}, {"ActScreen", Enabled, false}}},
        {"a panel shown but out of sight is offered like a hidden one, and keeps what it shows offered",
         [](TAppSnapshot& s) { s.ScreenInSight = s.ScriptInSight = s.AnimationInSight = false; },
         {{"ActScreen", Enabled, true}, {"ActScriptEditor", Enabled, true}, {"ActAnimation", Enabled, true},
          {"ActDebug", Enabled, true}, {"ActUpFrame", Visible, true}, {"ActLog", Enabled, false}}},
        {"the Watch command is offered while its panel is hidden, also while debugging",
         [](TAppSnapshot& s) {
             // The three flags together describe a script running by itself under the debugger,
             // the state in which run and step are off. The Watch command has to stay available
             // even then, because it depends only on its own panel.
             s.DebugMode = s.ScriptDebug = s.AutoRunning = true;
             s.WatchVisible = s.WatchInSight = false;
         },
         {{"ActWatch", Enabled, true}}},
        {"output to the lamps and the monitor exclude each other, and each can still be turned off",
         [](TAppSnapshot& s) { s.OutputOn = true; },
         {{"ActListen", Enabled, false}, {"ActOutput", Enabled, true}}},
        {"listening leaves output off", [](TAppSnapshot& s) { s.Listening = s.DebugMode = true; },
         {{"ActOutput", Enabled, false}, {"ActListen", Enabled, true}}},
        {"a shown Watch panel needs no command", [](TAppSnapshot& s) { s.WatchVisible = s.WatchInSight = true; },
         {{"ActWatch", Enabled, false}}},
        {"no project: file, view, script and options only",
         [](TAppSnapshot& s) { s = TAppSnapshot{}; s.ScriptLines = 40; s.ScriptVisible = true; },
         {{"ActNew", Enabled, true},        {"ActOpen", Enabled, true},       {"ActSave", Enabled, false},
          {"ActSaveAs", Enabled, false},    {"ActScriptNew", Enabled, true},  {"ActScriptOpen", Enabled, true},
          {"ActDebug", Enabled, false},     {"ActAddPix", Enabled, false},    {"ActToolSel", Enabled, false},
          {"ActSnapGrid", Enabled, false},  {"ActShowGrid", Checked, false},  {"ActExportToScript", Enabled, false},
          {"ActAniStart", Enabled, false},  {"ActDelFrame", Enabled, false},  {"ActInfo", Enabled, true},
          {"ActImportImage", Enabled, false},
          {"ActExportGif", Enabled, false}, {"ActExportPngs", Enabled, false}}},
        {"the grid command needs no project",
         [](TAppSnapshot& s) { s = TAppSnapshot{}; },
         {{"ActShowGrid", Enabled, true}}},
        {"an unmodified project cannot be saved, only saved as",
         [](TAppSnapshot& s) { s.Modified = false; s.ScriptModified = false; },
         {{"ActSave", Enabled, false}, {"ActSaveAs", Enabled, true}, {"ActSaveAll", Enabled, false},
          {"ActScriptSave", Enabled, false}}},
        {"a modified script alone enables save all",
         [](TAppSnapshot& s) { s = TAppSnapshot{}; s.ScriptModified = true; },
         {{"ActSaveAll", Enabled, true}, {"ActScriptSave", Enabled, true}}},
        {"a script of one line can be renewed but not debugged",
         [](TAppSnapshot& s) { s.ScriptLines = 1; },
         {{"ActScriptNew", Enabled, true}, {"ActDebug", Enabled, false}}},
        {"an empty script cannot be renewed",
         [](TAppSnapshot& s) { s.ScriptLines = 0; },
         {{"ActScriptNew", Enabled, false}}},
        {"debugging needs the script panel shown and no preview",
         [](TAppSnapshot& s) { s.ScriptVisible = false; },
         {{"ActDebug", Enabled, false}}},
        {"while debugging: files locked, debug ticked, screen editing off, save all kept",
         [](TAppSnapshot& s) { s.DebugMode = true; s.ScriptDebug = true; },
         {{"ActDebug", Checked, true},      {"ActDebug", Enabled, true},     {"ActSaveAll", Enabled, true},
          {"ActDebugRun", Enabled, true},   {"ActDebugStep", Enabled, true}, {"ActDebugRunTo", Enabled, true},
          {"ActDebugStop", Enabled, false}, {"ActExportToScript", Enabled, false},
          {"ActExportGif", Enabled, false}, {"ActExportPngs", Enabled, false},
          {"ActUpFrame", Enabled, false},   {"ActAniStart", Enabled, false}, {"ActAniStop", Enabled, false},
          {"ActImportImage", Enabled, false}}},
        {"a debug mode without a project counts for nothing",
         [](TAppSnapshot& s) { s = TAppSnapshot{}; s.DebugMode = true; },
         {{"ActNew", Enabled, true}, {"ActDebug", Checked, false}}},
        {"while the script runs: only stop",
         [](TAppSnapshot& s) { s.DebugMode = true; s.ScriptDebug = true; s.AutoRunning = true; },
         {{"ActDebugRun", Enabled, false}, {"ActDebugStep", Enabled, false}, {"ActDebugRunTo", Enabled, false},
          {"ActDebugStop", Enabled, true}}},
        {"while the preview plays: stop only, tools and frames off, debugging off; exports draw a copy",
         [](TAppSnapshot& s) { s.Animating = true; },
         {{"ActAniStart", Enabled, false}, {"ActAniStop", Enabled, true},     {"ActToolFill", Enabled, false},
          {"ActToolSel", Enabled, false},  {"ActShowGrid", Enabled, false},   {"ActSnapGrid", Enabled, false},
          {"ActSelAll", Enabled, false},   {"ActDelSel", Enabled, false},     {"ActUpFrame", Enabled, false},
          {"ActDnFrame", Enabled, false},  {"ActDelFrame", Enabled, false},   {"ActDelAllFrames", Enabled, false},
          {"ActUpdateFrame", Enabled, false}, {"ActAddFrame", Enabled, false}, {"ActDebug", Enabled, false},
          {"ActRotateR", Enabled, true},   {"ActClone", Enabled, true},      {"ActCopyFrames", Enabled, false},
          {"ActCutFrames", Enabled, false}, {"ActPasteFrames", Enabled, false},
          {"ActDuplicateFrames", Enabled, false}, {"ActInsertFrame", Enabled, false},
          {"ActImportImage", Enabled, false}, {"ActAniFromHere", Enabled, false},
          {"ActExportGif", Enabled, true}, {"ActExportPngs", Enabled, true}}},
        {"last of three rows chosen: down off, up on",
         [](TAppSnapshot& s) { Choose(s, 2, 2, 2); },
         {{"ActDnFrame", Enabled, false}, {"ActUpFrame", Enabled, true}, {"ActDelFrame", Enabled, true}}},
        {"first row chosen: up off, down on",
         [](TAppSnapshot& s) { Choose(s, 0, 0, 0); },
         {{"ActUpFrame", Enabled, false}, {"ActDnFrame", Enabled, true}}},
        {"chosen rows reaching the top: up off, down on, whichever row is current",
         [](TAppSnapshot& s) { Choose(s, 0, 1, 1); },
         {{"ActUpFrame", Enabled, false}, {"ActDnFrame", Enabled, true}, {"ActUpdateFrame", Enabled, true}}},
        {"chosen rows reaching the bottom: down off, up on",
         [](TAppSnapshot& s) { Choose(s, 1, 2, 1); },
         {{"ActDnFrame", Enabled, false}, {"ActUpFrame", Enabled, true}}},
        {"every row chosen: no move, but delete, copy, cut and duplicate",
         [](TAppSnapshot& s) { Choose(s, 0, 2, 1); },
         {{"ActUpFrame", Enabled, false},   {"ActDnFrame", Enabled, false},         {"ActDelFrame", Enabled, true},
          {"ActCopyFrames", Enabled, true}, {"ActCutFrames", Enabled, true},        {"ActDuplicateFrames", Enabled, true},
          {"ActPasteFrames", Enabled, true}, {"ActInsertFrame", Enabled, true}}},
        {"no row chosen: frame commands off but delete animation, paste and insert on",
         [](TAppSnapshot& s) { Choose(s, -1, -1, -1); },
         {{"ActUpFrame", Enabled, false},     {"ActDnFrame", Enabled, false},    {"ActDelFrame", Enabled, false},
          {"ActUpdateFrame", Enabled, false}, {"ActDelAllFrames", Enabled, true}, {"ActCopyFrames", Enabled, false},
          {"ActCutFrames", Enabled, false},   {"ActDuplicateFrames", Enabled, false},
          {"ActPasteFrames", Enabled, true},  {"ActInsertFrame", Enabled, true},
          {"ActAniStart", Enabled, true},     {"ActAniFromHere", Enabled, false},
          {"ActImportImage", Enabled, true}}},
        {"no frames on the clipboard: paste off",
         [](TAppSnapshot& s) { s.FramesOnClipboard = false; },
         {{"ActPasteFrames", Enabled, false}, {"ActCopyFrames", Enabled, true}}},
        {"a new frame takes the design's colours: insert only in the animation editor; a picture brings its own",
         [](TAppSnapshot& s) { s.AnimationEditMode = false; },
         {{"ActInsertFrame", Enabled, false}, {"ActPasteFrames", Enabled, true},
          {"ActDuplicateFrames", Enabled, true}, {"ActImportImage", Enabled, true}}},
        {"a picture goes into frames of a project without any yet",
         [](TAppSnapshot& s) { Choose(s, -1, -1, -1); s.FrameRows = 0; },
         {{"ActImportImage", Enabled, true}}},
        {"no project pastes nothing",
         [](TAppSnapshot& s) { s = TAppSnapshot{}; s.FramesOnClipboard = true; s.AnimationVisible = true; },
         {{"ActPasteFrames", Enabled, false}, {"ActInsertFrame", Enabled, false}}},
        {"no frames: animation and export off",
         [](TAppSnapshot& s) { s.FrameRow = -1; s.FrameRows = 0; },
         {{"ActDelAllFrames", Enabled, false}, {"ActAniStart", Enabled, false}, {"ActAniStop", Enabled, false},
          {"ActExportToScript", Enabled, false}, {"ActExportGif", Enabled, false},
          {"ActExportPngs", Enabled, false}}},
        {"a hidden frame list hides the frame commands",
         [](TAppSnapshot& s) { s.AnimationVisible = s.AnimationInSight = false; },
         {{"ActUpFrame", Visible, false},    {"ActDnFrame", Visible, false},   {"ActDelFrame", Visible, false},
          {"ActDelAllFrames", Visible, false}, {"ActCopyFrames", Visible, false}, {"ActCutFrames", Visible, false},
          {"ActPasteFrames", Visible, false}, {"ActDuplicateFrames", Visible, false},
          {"ActInsertFrame", Visible, false}, {"ActImportImage", Visible, false}, {"ActAnimation", Enabled, true}}},
        {"a shown frame list shows them",
         [](TAppSnapshot&) {},
         {{"ActUpFrame", Visible, true}, {"ActDelAllFrames", Visible, true}, {"ActPasteFrames", Visible, true},
          {"ActInsertFrame", Visible, true}, {"ActImportImage", Visible, true}}},
        {"no selection: transforms and delete off; clone needs pixels",
         [](TAppSnapshot& s) { s.SelectionCount = 0; s.SelectionHasPixels = false; },
         {{"ActRotateR", Enabled, false}, {"ActRotateL", Enabled, false}, {"ActMirrorH", Enabled, false},
          {"ActMirrorV", Enabled, false}, {"ActDelSel", Enabled, false}, {"ActClone", Enabled, false}}},
        {"a selection of clones only can be moved but not cloned",
         [](TAppSnapshot& s) { s.SelectionHasPixels = false; },
         {{"ActRotateR", Enabled, true}, {"ActClone", Enabled, false}}},
        {"lamps to wire or copy need selected pixels; strips, grids and pastes do not",
         [](TAppSnapshot& s) { s.SelectionCount = 0; s.SelectionHasPixels = false; s.PixelCount = 0; },
         {{"ActWiringOrder", Enabled, false}, {"ActCopyLamps", Enabled, false}, {"ActAddStrip", Enabled, true},
          {"ActAddMatrix", Enabled, true}, {"ActPasteLamps", Enabled, true}}},
        {"no venue picture: one can be set, none made fainter or removed",
         [](TAppSnapshot& s) { s.HasVenue = false; },
         {{"ActSetVenue", Enabled, true}, {"ActVenueOpacity", Enabled, false}, {"ActRemoveVenue", Enabled, false}}},
        {"the preview plays: the venue picture stays as it is",
         [](TAppSnapshot& s) { s.Animating = true; },
         {{"ActSetVenue", Enabled, false}, {"ActVenueOpacity", Enabled, false}, {"ActRemoveVenue", Enabled, false}}},
        {"the preview plays: no lamps come or change places",
         [](TAppSnapshot& s) { s.Animating = true; },
         {{"ActWiringOrder", Enabled, false}, {"ActAddStrip", Enabled, false}, {"ActAddMatrix", Enabled, false},
          {"ActPasteLamps", Enabled, false}}},
        {"no pixels: select all and off all are off; no clones: erase off",
         [](TAppSnapshot& s) { s.PixelCount = 0; s.CloneCount = 0; },
         {{"ActSelAll", Enabled, false}, {"ActOffAll", Enabled, false}, {"ActCloneErase", Enabled, false},
          {"ActAddPix", Enabled, true}}},
        {"a hidden grid cannot snap and shows unticked",
         [](TAppSnapshot& s) { s.GridVisibled = false; },
         {{"ActSnapGrid", Enabled, false}, {"ActShowGrid", Checked, false}, {"ActSnapGrid", Checked, true}}},
        {"frames are added only in the animation editor",
         [](TAppSnapshot& s) { s.AnimationEditMode = false; },
         {{"ActAddFrame", Enabled, false}}},
    };
    for (const Case& c : cases) {
        // A fresh snapshot for each case: what one case changes cannot reach the next, and the
        // order of the table does not matter.
        TAppSnapshot s = Working();
        c.Change(s);
        const TActionStates states = ActListUpdate(s);
        // The expectations do not stop the test, so one run reports every state that differs, each
        // with its case, command and field.
        for (const TExpect& e : c.Expect)
            EXPECT_EQ(Get(states, e), std::optional<bool>(e.Value))
                << c.Name << ": " << e.Action << (e.Field == Enabled ? " enabled" : e.Field == Visible ? " visible" : " ticked");
    }
}

// Goes through whole lists of commands, where the debugging case of the first test only picks
// samples. A command added to one of the lists is covered without further work.
TEST(ActionStatesTest, DebuggingLocksEveryFileAndScreenEditingCommand)
{
    TAppSnapshot s = Working();
    // Only the mode itself is set, not ScriptDebug or AutoRunning: the lock must hold from the
    // moment debugging is on, whether or not the script is moving. It also relies on the project
    // that Working provides, since a debug mode without a project counts for nothing.
    s.DebugMode = true;
    const TActionStates states = ActListUpdate(s);
    // The lists are taken by address, as a braced list of the vectors themselves would copy them.
    for (const auto* list : {&FileCommands, &ScreenEditing, &FrameListCommands})
        for (const char* name : *list)
            EXPECT_EQ(states[name].Enabled, std::optional<bool>(false)) << name;
}

// Covers the results that belong to no single command: the speed selector, the editor, the tool
// bars, two groups of menus and the screen tabs. Each case gives a value for all of them, so a
// change that moves a second control by accident shows up as well.
TEST(ActionStatesTest, ControlsThatFollowTheState)
{
    struct Case {
        const char* Name;
        std::function<void(TAppSnapshot&)> Change;
        // The values in a case follow this order. ToolBars stands for two results, the screen's
        // and the frame list's tool bar, which are expected to appear and vanish together.
        bool Speed, Editor, ToolBars, ToolsMenu, ScriptMenus, Tabs;
    };
    // Two cases belong together here: without tool items the tools menu stays as long as the frame
    // list is shown, and goes only when that is hidden too. Likewise the option that hides the
    // tool bars leaves the menu alone, so its commands can still be reached.
    const Case cases[] = {
        {"working", [](TAppSnapshot&) {}, false, true, true, true, true, true},
        {"script running", [](TAppSnapshot& s) { s.AutoRunning = true; }, true, false, true, true, true, true},
        {"tool bars hidden by the option", [](TAppSnapshot& s) { s.HideToolBar = true; }, false, true, false, true,
         true, true},
        {"no tool items but the frame list shown", [](TAppSnapshot& s) { s.ToolItemsVisible = false; }, false, true,
         true, true, true, true},
        {"no tool items and no frame list",
         [](TAppSnapshot& s) { s.ToolItemsVisible = false; s.AnimationVisible = false; }, false, true, true, false,
         true, true},
        {"script panel hidden", [](TAppSnapshot& s) { s.ScriptVisible = false; }, false, true, true, true, false,
         true},
        {"debugging", [](TAppSnapshot& s) { s.DebugMode = true; }, false, true, true, true, true, false},
        {"preview playing", [](TAppSnapshot& s) { s.Animating = true; }, false, true, true, true, true, false},
    };
    for (const Case& c : cases) {
        TAppSnapshot s = Working();
        c.Change(s);
        const TActionStates states = ActListUpdate(s);
        EXPECT_EQ(states.SpeedSelectorVisible, c.Speed) << c.Name;
        EXPECT_EQ(states.EditorEnabled, c.Editor) << c.Name;
        EXPECT_EQ(states.ScreenToolBarVisible, c.ToolBars) << c.Name;
        // The same expected value as on the line before: the option to hide tool bars applies to
        // both.
        EXPECT_EQ(states.FrameToolBarVisible, c.ToolBars) << c.Name;
        EXPECT_EQ(states.ToolsMenuVisible, c.ToolsMenu) << c.Name;
        EXPECT_EQ(states.ScriptMenusVisible, c.ScriptMenus) << c.Name;
        EXPECT_EQ(states.ScreenTabsEnabled, c.Tabs) << c.Name;
    }
}

// A state without a value is how the rules say nothing about it. This test holds both sides of
// that agreement: the few states that must stay unset, and the enabled state that every remaining
// command must receive.
TEST(ActionStatesTest, LeavesExitOptionsEditAndTheSelectToolsTickAlone)
{
    const TActionStates states = ActListUpdate(Working());
    for (const char* name : {"ActExit", "ActOpt", "ActEditCut", "ActEditCopy", "ActEditPaste"}) {
        EXPECT_FALSE(states[name].Enabled.has_value()) << name;
        EXPECT_FALSE(states[name].Visible.has_value()) << name;
    }
    // Only the tick is left out for this command. Its enabled state does follow the rules, as the
    // cases with and without a project show.
    EXPECT_FALSE(states["ActToolSel"].Checked.has_value());
    // Every other command of the table gets an enabled state.
    for (const TActionRow& row : ActionRows()) {
        // Held as a std::string so that the comparisons below go by the characters and the search
        // for a prefix is at hand.
        const std::string name = row.Name;
        // Searching backwards from position 0 can only match at the very start, which makes this a
        // test for the prefix. ActEditCut gives 0 and is skipped; ActScriptEditor gives npos and
        // is checked like the others.
        if (name == "ActExit" || name == "ActOpt" || name.rfind("ActEdit", 0) == 0)
            continue;
        // The loop runs over the program's own table of commands, so a command added there without
        // a rule for its enabled state fails here by name.
        EXPECT_TRUE(states[row.Name].Enabled.has_value()) << name;
    }
}

namespace {

// Adds a short way to a command of the main window by its name. The tests use the pointer at once,
// so the name has to be one that the window's actions hold.
class ActionUpdateTest : public WindowsFixture {
protected:
    QAction* Action(const char* name) const { return FWindows->LCW->Actions()[name]; }
};

} // namespace

// Takes the real windows through three situations: no project, a new project with the frame list
// shown and then hidden, and a script running by itself. Every change is followed by Idle before
// anything is read, because the actions take on their new states in idle moments and still show
// the old ones until then.
TEST_F(ActionUpdateTest, IdleMomentsPutTheStatesOnTheWindowsCommands)
{
    StartWith({});
    Idle();
    // Without a project there is nothing to add pixels to or to save, but a new project can be
    // started.
    EXPECT_FALSE(Action("ActAddPix")->isEnabled());
    EXPECT_FALSE(Action("ActSave")->isEnabled());
    EXPECT_TRUE(Action("ActNew")->isEnabled());

    FWindows->LCW->ProjectCommands().NewProject(TNewProjectValues{});
    // Needed for the expectations on the frame commands: they are visible only while the frame
    // list is shown, and the command that opens the list is disabled only while the list is in
    // sight.
    FWindows->LCW->ShowPanel(FWindows->AnimForm);
    Idle();
    TProject* project = FWindows->WorkScreen->Project();
    // Ends the test here if no project came about, as the pointer is used further down to select
    // the pixels.
    ASSERT_NE(project, nullptr);
    EXPECT_TRUE(Action("ActAddPix")->isEnabled());
    // Select all is offered only when there are pixels, so this also shows that a project made
    // from the default values has some. None of them is selected yet, which keeps delete off on
    // the next line.
    EXPECT_TRUE(Action("ActSelAll")->isEnabled());
    EXPECT_FALSE(Action("ActDelSel")->isEnabled());
    EXPECT_TRUE(Action("ActDelAllFrames")->isVisible());
    EXPECT_FALSE(Action("ActAnimation")->isEnabled());

    project->SelectAll();
    // Two unrelated changes go before a single idle moment: the selection must enable delete, and
    // the hidden list must take its commands away and offer its view command again.
    FWindows->AnimForm->hide();
    Idle();
    EXPECT_TRUE(Action("ActDelSel")->isEnabled());
    EXPECT_FALSE(Action("ActDelAllFrames")->isVisible());
    EXPECT_TRUE(Action("ActAnimation")->isEnabled());

    // The script runs by itself: the speed selector shows, the editor is off.
    TScript* script = FWindows->Script;
    // A widget on a QToolBar is shown and hidden through the action that wraps it, so the search
    // looks for the action whose widget is the speed selector and asks that. The widget's own
    // isVisible would also depend on whether the windows around it are shown.
    auto speedShown = [script] {
        for (QToolBar* bar : script->findChildren<QToolBar*>())
            for (QAction* action : bar->actions())
                if (bar->widgetForAction(action) == script->RunSpeed())
                    return action->isVisible();
        // Also the answer when no tool bar holds the selector, so it is the true expected while
        // the timer runs that proves the search finds it.
        return false;
    };
    EXPECT_FALSE(speedShown());
    // The active timer alone makes the program count the script as running by itself; no script is
    // started for it. The interval is in milliseconds.
    script->RunTimer()->start(1000);
    Idle();
    EXPECT_TRUE(speedShown());
    EXPECT_FALSE(script->Editor()->isEnabled());
    // The way back matters as much: once the timer stops, the next idle moment has to hide the
    // selector and give the editor back.
    script->RunTimer()->stop();
    Idle();
    EXPECT_FALSE(speedShown());
    EXPECT_TRUE(script->Editor()->isEnabled());
}
