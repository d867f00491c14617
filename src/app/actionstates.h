#pragma once

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

// What the command states depend on, read from the windows at one idle moment.
struct TAppSnapshot {
    bool Project = false;
    bool DebugMode = false;
    bool Modified = false;
    // The document's history.
    bool CanUndo = false;
    bool CanRedo = false;
    int PixelCount = 0;
    int CloneCount = 0;
    int SelectionCount = 0;
    bool SelectionHasPixels = false;
    // A venue picture is set (found on disk or not).
    bool HasVenue = false;
    bool GridVisibled = false;
    bool GridEnabled = false;
    bool AnimationEditMode = false;
    // The frame list: the current frame's row (-1 for none), the first and
    // the last chosen row (-1 for none), and the number of rows.
    int FrameRow = -1;
    int FirstChosenRow = -1;
    int LastChosenRow = -1;
    int FrameRows = 0;
    // The system clipboard holds frames.
    bool FramesOnClipboard = false;
    // The preview animation on the virtual screen.
    bool Animating = false;

    // The script panel.
    int ScriptLines = 0;
    bool ScriptModified = false;
    bool ScriptDebug = false;
    bool AutoRunning = false;
    // Every controller's script runs on the virtual screen.
    bool ShowRunning = false;
    // The monitor shows what reaches the lamps.
    bool Listening = false;
    // What the screen shows goes to the lamps.
    bool OutputOn = false;

    bool InfoVisible = false;
    bool LogVisible = false;
    bool ScreenVisible = false;
    bool PropVisible = false;
    bool ScriptVisible = false;
    bool AnimationVisible = false;
    bool HistoryVisible = false;
    bool ProblemsVisible = false;
    bool WatchVisible = false;
    bool ControllersVisible = false;
    // Whether the user can see the panel now: shown, and neither a tab
    // behind another, minimised, nor left unmapped by the window manager.
    // The Window menu offers every panel that is not.
    bool InfoInSight = false;
    bool LogInSight = false;
    bool ScreenInSight = false;
    bool PropInSight = false;
    bool ScriptInSight = false;
    bool AnimationInSight = false;
    bool HistoryInSight = false;
    bool ProblemsInSight = false;
    bool WatchInSight = false;
    bool ControllersInSight = false;

    bool HideToolBar = false;
    // Whether a tool currently shows any of the "Tools" menu's commands that
    // the tools themselves make visible.
    bool ToolItemsVisible = false;
};

struct TActionState {
    std::optional<bool> Enabled;
    std::optional<bool> Visible;
    std::optional<bool> Checked;
};

// The states of the commands and of the few controls that follow them. A
// command left out is not touched.
struct TActionStates {
    std::vector<std::pair<const char*, TActionState>> Actions;
    bool SpeedSelectorVisible = false;
    bool EditorEnabled = true;
    bool ScreenToolBarVisible = true;
    bool FrameToolBarVisible = true;
    // The virtual screen's mode tabs.
    bool ScreenTabsEnabled = true;
    bool ToolsMenuVisible = false;
    bool ScriptMenusVisible = false;

    // The state of the named command; an empty state when it is not set.
    const TActionState& operator[](std::string_view name) const;
};

// The whole rule set, recomputed whenever the program goes idle, so that a
// command's state follows the program without any other code enabling it.
TActionStates ActListUpdate(const TAppSnapshot& s);
