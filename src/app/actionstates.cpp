#include "actionstates.h"

#include "project/effects.h"

const TActionState& TActionStates::operator[](std::string_view name) const
{
    static const TActionState none;
    for (const auto& [actionName, state] : Actions)
        if (name == actionName)
            return state;
    return none;
}

TActionStates ActListUpdate(const TAppSnapshot& s)
{
    TActionStates out;
    auto enable = [&out](const char* name, bool enabled) { out.Actions.push_back({name, {enabled, {}, {}}}); };
    auto set = [&out](const char* name, TActionState state) { out.Actions.push_back({name, state}); };

    const bool notD = !(s.Project && s.DebugMode);
    const bool p = s.Project;
    const bool notA = !s.Animating;
    const int i = s.FrameRow;
    const int n = s.FrameRows;

    // A panel shown but out of sight is as good as hidden to the user: its
    // command brings it up.
    enable("ActInfo", !s.InfoInSight);
    enable("ActLog", !s.LogInSight);
    enable("ActScreen", !s.ScreenInSight);
    enable("ActProp", !s.PropInSight);
    enable("ActScriptEditor", !s.ScriptInSight);
    enable("ActAnimation", !s.AnimationInSight);
    enable("ActHistory", !s.HistoryInSight);
    enable("ActProblems", !s.ProblemsInSight);
    enable("ActDockAll", true);
    enable("ActFloatAll", true);
    enable("ActWatch", !s.WatchInSight);
    enable("ActControllers", !s.ControllersInSight);
    // Output sends a project's lamps; closing the project ends it. Output
    // and the monitor exclude each other in one copy: the output would send
    // what arrives back to the lamps, echoing another source under our CID.
    enable("ActOutput", p && (s.OutputOn || !s.Listening));
    // Debugging and the preview show colours that are not the project's:
    // going back in the history under them would mix the two.
    enable("ActUndo", p && notD && notA && s.CanUndo);
    enable("ActRedo", p && notD && notA && s.CanRedo);

    for (const char* zoom : {"ActZoomIn", "ActZoomOut", "ActZoom100", "ActZoomFit"})
        enable(zoom, p);

    enable("ActNew", notD);
    enable("ActOpen", notD);
    enable("ActSave", notD && p && s.Modified);
    enable("ActSaveAs", notD && p);
    enable("ActSaveAll", (p && s.Modified) || s.ScriptModified);
    enable("ActScriptNew", notD && s.ScriptLines >= 1);
    enable("ActScriptOpen", notD);
    enable("ActScriptSaveAs", notD);
    enable("ActScriptSave", notD && s.ScriptModified);

    // The show run holds debug mode; only its Stop ends it.
    // Listening holds it too, and excludes both as they exclude it.
    const bool notS = !s.ShowRunning && !s.Listening;
    set("ActDebug", {p && notA && notS && s.ScriptVisible && s.ScriptLines > 1, {}, p && s.DebugMode && !s.Listening});
    enable("ActDebugRun", !s.AutoRunning && s.ScriptDebug && notS);
    enable("ActDebugStop", s.AutoRunning || s.ShowRunning);
    enable("ActDebugStep", s.ScriptDebug && !s.AutoRunning && notS);
    enable("ActShowRun", p && notA && notD && notS);
    enable("ActDebugRunTo", s.ScriptDebug && !s.AutoRunning && notS);
    set("ActListen", {p && notA && (notD || s.Listening) && (s.Listening || !s.OutputOn), {}, s.Listening});
    // Breakpoints may be set before debugging starts and while it runs.
    enable("ActBreakpoint", s.ScriptVisible);
    // Searching only reads the script and may go on while debugging; the
    // debugger keeps the editor read-only, so replacing may not. While the
    // script runs by itself the editor is off.
    const bool searchable = s.ScriptVisible && !s.AutoRunning;
    for (const char* name : {"ActFind", "ActFindNext", "ActFindPrev", "ActGotoLine"})
        enable(name, searchable);
    enable("ActReplace", searchable && !s.ScriptDebug);
    out.SpeedSelectorVisible = s.AutoRunning || s.ShowRunning;
    out.EditorEnabled = !s.AutoRunning;
    // Debugging shows the animation as the script sets it, and the preview
    // plays it: neither may be left for another mode. Decided here as well,
    // because a script that ends by itself leaves debugging without the
    // command that locked the tabs.
    out.ScreenTabsEnabled = notD && notA;

    const bool transform = notD && p && s.SelectionCount > 0;
    enable("ActRotateR", transform);
    enable("ActRotateL", transform);
    enable("ActMirrorH", transform);
    enable("ActMirrorV", transform);
    enable("ActAddPix", notD && p);
    enable("ActClone", notD && p && s.SelectionHasPixels);
    enable("ActCloneErase", notD && p && s.CloneCount > 0);
    enable("ActAddStrip", notD && p && notA);
    enable("ActAddMatrix", notD && p && notA);
    enable("ActWiringOrder", notD && p && notA && s.SelectionHasPixels);
    enable("ActCopyLamps", notD && p && s.SelectionHasPixels);
    enable("ActPasteLamps", notD && p && notA);
    // Controllers are part of the layout: set in template design, never
    // under a debugged script or the preview.
    enable("ActAssignController", notD && p && s.SelectionCount > 0 && notA);
    enable("ActSplitControllers", notD && p && s.PixelCount > 0 && notA);
    enable("ActShowControllers", notD && p && notA);
    enable("ActOutputs", notD && p && notA);
    enable("ActSetVenue", notD && p && notA);
    enable("ActVenueOpacity", notD && p && notA && s.HasVenue);
    enable("ActRemoveVenue", notD && p && notA && s.HasVenue);
    enable("ActToolFill", notD && p && notA);
    enable("ActToolSel", notD && p && notA);
    set("ActShowGrid", {notD && notA, {}, p && s.GridVisibled});
    set("ActSnapGrid", {notD && p && s.GridVisibled && notA, {}, p && s.GridEnabled});
    enable("ActSelAll", notD && p && s.PixelCount > 0 && notA);
    enable("ActDelSel", notD && p && s.SelectionCount > 0 && notA);
    enable("ActUpdateFrame", notD && p && i != -1 && notA);
    enable("ActOffAll", notD && p && s.PixelCount > 0 && notA);
    enable("ActExportToScript", notD && p && n >= 1);
    enable("ActExportAllControllers", notD && p && n >= 1);
    // An export draws a copy of the project, so the preview may go on; a
    // debugged script's colours are no part of the animation.
    enable("ActExportGif", notD && p && n >= 1);
    enable("ActExportPngs", notD && p && n >= 1);
    enable("ActAddFrame", notD && p && s.AnimationEditMode && notA);
    // The selection made in template design is painted in animation design.
    enable("ActFillSel", notD && p && s.AnimationEditMode && notA && s.SelectionHasPixels);

    // The frame list's commands act on the chosen rows, as a whole.
    const bool frames = s.AnimationVisible;
    const bool chosen = p && s.FirstChosenRow >= 0;
    set("ActUpFrame", {notD && chosen && s.FirstChosenRow > 0 && notA, frames, {}});
    set("ActDnFrame", {notD && chosen && s.LastChosenRow < n - 1 && notA, frames, {}});
    set("ActDelFrame", {notD && chosen && notA, frames, {}});
    set("ActDelAllFrames", {notD && n > 0 && notA, frames, {}});
    for (const char* name : {"ActCopyFrames", "ActCutFrames", "ActDuplicateFrames"})
        set(name, {notD && chosen && notA, frames, {}});
    set("ActPasteFrames", {notD && p && s.FramesOnClipboard && notA, frames, {}});
    // A new frame takes the template's colours, as Add frame does.
    set("ActInsertFrame", {notD && p && s.AnimationEditMode && notA, frames, {}});
    // An effect writes frames from the colours shown, in any mode.
    for (const Effects::TDescriptor& effect : Effects::Descriptors())
        enable(effect.Command, notD && p && s.PixelCount > 0 && notA);
    // A picture brings its own colours: any mode will do, and without a
    // chosen row its frames go at the end.
    set("ActImportImage", {notD && p && notA, frames, {}});
    const bool aniStart = notD && n > 0 && notA;
    enable("ActAniStart", aniStart);
    enable("ActAniFromHere", aniStart && i != -1);
    enable("ActAniStop", notD && n > 0 && !aniStart);

    // Help reads nothing but the program's own tables: it is there while
    // debugging and while the preview plays, as at any other time.
    for (const char* name : {"ActHelpKeys", "ActHelpLanguage", "ActHelpAbout"})
        enable(name, true);

    out.ScreenToolBarVisible = !s.HideToolBar;
    out.FrameToolBarVisible = !s.HideToolBar;
    // The frame commands in the "Tools" menu are visible with the frame list.
    out.ToolsMenuVisible = s.ToolItemsVisible || frames;
    out.ScriptMenusVisible = s.ScriptVisible;
    return out;
}
