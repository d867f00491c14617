#include "actiontable.h"

#include "project/effects.h"
#include "project/logsink.h"

#include <QAction>
#include <QActionGroup>
#include <QIcon>
#include <algorithm>
#include <cstring>
#include <deque>
#include <new>
#include <stdexcept>

namespace {

constexpr TBarPlace Tools(int order)
{
    return {TBar::ToolsMenu, 0, order};
}
constexpr TBarPlace Bar(int group, int order)
{
    return {TBar::ToolBar, group, order};
}
constexpr TBarPlace Screen(int order)
{
    return {TBar::ScreenToolBar, 0, order};
}
constexpr TBarPlace FrameBar(int order)
{
    return {TBar::FrameToolBar, 0, order};
}
constexpr TBarPlace FramePopup(int group, int order)
{
    return {TBar::FramePopup, group, order};
}
constexpr TBarPlace ScriptBar(int group, int order)
{
    return {TBar::ScriptToolBar, group, order};
}

// Submenus stand on bars as commands do; the window makes them.
struct TSubmenuRow {
    const char* Name;
    QList<TBarPlace> Bars;
};

const QList<TSubmenuRow>& SubmenuRows()
{
    static const QList<TSubmenuRow> rows = {
        {"Effects", {Tools(21), FramePopup(3, 1)}},
    };
    return rows;
}

// The effects that write frames, from the Tools menu's Effects submenu, as
// their descriptors tell them; they open a dialog, hence the "...". They go
// before the picture import, where the keys window has always listed them.
const QList<TActionRow>& WithEffectRows(const QList<TActionRow>& rows)
{
    static const QList<TActionRow> all = [&rows] {
        // The rows point to their captions: the list of them never moves.
        static std::deque<QByteArray> captions;
        QList<TActionRow> result;
        for (const TActionRow& row : rows) {
            if (std::strcmp(row.Name, "ActImportImage") == 0)
                for (const Effects::TDescriptor& effect : Effects::Descriptors()) {
                    captions.push_back(QByteArray(effect.Name) + "...");
                    TActionRow command{effect.Command, "Tool", captions.back().constData(), effect.Hint,
                                       QKeySequence()};
                    command.Icon = effect.Icon;
                    result << command;
                }
            result << row;
        }
        return result;
    }();
    return all;
}

} // namespace

const QList<TActionRow>& ActionRows()
{
    using K = QKeySequence;
    using T = TToolOffer;
    static const QList<TActionRow> rows = {
        {"ActInfo", "View", "Info", "Show Information panel", K(Qt::ALT | Qt::Key_I), false, false, false, {}, {},
         {Bar(2, 3)}},
        {"ActLog", "View", "Log", "Show Log panel", K(Qt::ALT | Qt::Key_L), false, false, false, {}, {}, {Bar(2, 4)}},
        {"ActExit", "File", "Exit", "Close application", K()},
        {"ActSave", "File", "Save", "Save project", K(Qt::CTRL | Qt::Key_S), false, false, false, {}, {},
         {Bar(0, 3)}},
        {"ActSaveAs", "File", "Save as...", "Save project as  other file", K()},
        {"ActNew", "File", "New", "Create new project", K(Qt::CTRL | Qt::Key_N), false, false, false, {}, {},
         {Bar(0, 1)}},
        {"ActOpen", "File", "Open", "Open project file", K(Qt::CTRL | Qt::Key_O), false, false, false, {}, {},
         {Bar(0, 2)}},
        {"ActScriptEditor", "View", "Script", "Show LUMAWEAVE script editor", K(Qt::ALT | Qt::Key_E),
         false, false, false, {}, {}, {Bar(2, 1)}},
        {"ActScreen", "View", "Screen", "Show virtual screen panel", K(Qt::ALT | Qt::Key_S),
         false, false, false, {}, {}, {Bar(2, 2)}},
        {"ActAnimation", "View", "Animation", "Show animation panel", K(Qt::ALT | Qt::Key_A),
         false, false, false, {}, {}, {Bar(3, 2)}},
        {"ActProp", "View", "Properties", "Show panel with properties of selected object", K(Qt::ALT | Qt::Key_P),
         false, false, false, {}, {}, {Bar(2, 5)}},
        {"ActOpt", "Service", "Options", "Setup programm options", K(), false, false, false, {}, {}, {Bar(3, 1)}},
        {"ActAddPix", "Tool", "Add new pixel", "Place new pixel at current position", K(Qt::KeypadModifier | Qt::Key_Plus),
         true, false, false, {T::Selection, 1}, {}, {Screen(1), Tools(2)}},
        {"ActToolFill", "Tool", "Fill mode...", "Fill color tool", K(), true, false, false, {T::Fill, 1}, {},
         {Screen(4), Tools(9)}},
        {"ActToolSel", "Tool", "Select", "Selection tool", K(), true, true, true},
        {"ActSelAll", "Tool", "Select all", "Select all pixels and clones", K(Qt::CTRL | Qt::Key_A),
         true, false, false, {T::Selection, 11}, {}, {Screen(2), Tools(6)}},
        {"ActDelSel", "Tool", "Delete selected", "Delete all selected pixels with clones", K(Qt::Key_Delete),
         true, false, false, {T::Selection, 12}, {}, {Screen(3), Tools(3)}},
        {"ActAddFrame", "Tool", "Add frame", "Add new animation frame from design", K(),
         true, false, false, {T::Fill, 2}, {}, {Screen(6), Tools(1)}},
        {"ActShowGrid", "Tool", "Show grid", "Show or hide grid lines", K(), true, true, true, {T::Selection, 2}, {},
         {Screen(9)}},
        {"ActOffAll", "Tool", "Off all pixels", "Set all pixels to off-state (Black color)", K(),
         true, false, false, {T::Fill, 4}, {}, {Screen(7), Tools(4)}},
        {"ActUpdateFrame", "Tool", "Update frame", "Update current animation frame from design", K(),
         true, false, false, {T::Fill, 3}, {}, {Screen(8), Tools(5)}},
        {"ActUpFrame", "Tool", "Up frame", "Move frame to up in list", K(), true, false, false, {}, {},
         {FrameBar(1), FramePopup(2, 1), Tools(13)}},
        {"ActDnFrame", "Tool", "Down frame", "Move frame down in list", K(), true, false, false, {}, {},
         {FrameBar(2), FramePopup(2, 2), Tools(14)}},
        {"ActDelFrame", "Tool", "Delete frame", "Delete selected frame(s)", K(Qt::Key_Delete),
         true, false, false, {}, {}, {FrameBar(3), FramePopup(2, 3), Tools(11), Tools(12)}},
        {"ActSnapGrid", "Tool", "Snap to grid", "Snap pixels to grid lines when move", K(),
         true, true, false, {T::Selection, 5}, {}, {Screen(10)}},
        {"ActClone", "Tool", "Cloning pixel", "Clone pixels", K(), true, false, false, {T::Selection, 3}, {},
         {Screen(11), Tools(7)}},
        {"ActDelAllFrames", "Tool", "Delete animation", "Delete animation", K(), false, false, false, {}, {},
         {FrameBar(4), FramePopup(2, 4)}},
        {"ActAniStart", "Tool", "Start animation", "Start preview animation", K(),
         true, false, false, {T::Preview, 1}, {}, {Screen(12), Tools(22)}},
        {"ActAniStop", "Tool", "Stop animation", "Stop animation preview", K(), true, false, false, {T::Preview, 2}, {},
         {Screen(13), Tools(23)}},
        {"ActAniFromHere", "Tool", "Play from here", "Start preview animation at the selected frame", K(), true, false,
         false, {T::Preview, 3}, {}, {Screen(14), FramePopup(4, 1), Tools(24)}},
        {"ActCloneErase", "Tool", "Delete clones", "Delete all clones", K(), true, false, false, {T::Selection, 4}, {},
         {Screen(15), Tools(8)}},
        {"ActExportToScript", "Script", "Import from animation", "Export animation to LUMAWEAVE script commands", K()},
        {"ActExportAllControllers", "Script", "Export all controllers...",
         "Write the script of every controller into a folder, one file each", K()},
        {"ActEditCut", "Edit", "Cut", "Вырезать", K(Qt::SHIFT | Qt::Key_Delete)},
        {"ActEditCopy", "Edit", "Copy", "Копировать", K(Qt::CTRL | Qt::Key_C)},
        {"ActEditPaste", "Edit", "Paste", "Вставить", K(Qt::CTRL | Qt::Key_V)},
        {"ActDebug", "Debug", "Debug", "Start or stop debug of script", K(), false, true, false, {}, {}, {Bar(3, 4)}},
        {"ActDebugRun", "Debug", "Run", "Execute script automatic", K(Qt::Key_F9), false, false, false, {}, {},
         {ScriptBar(1, 4)}},
        {"ActDebugStep", "Debug", "Step", "Execute current script line", K(Qt::Key_F8), false, false, false, {}, {},
         {ScriptBar(1, 1)}},
        {"ActDebugStop", "Debug", "Stop", "Stop automatic execution", K(), false, false, false, {}, {},
         {ScriptBar(1, 3)}},
        {"ActDebugRunTo", "Debug", "Run to line", "Automatic execute script to current line", K(Qt::Key_F4), false,
         false, false, {}, {}, {ScriptBar(1, 2)}},
        {"ActShowRun", "Debug", "Show run...",
         "Run every controller's script at once on the virtual screen, from a folder of exported scripts", K()},
        // No other command and nothing in the script editor takes Ctrl+B.
        {"ActBreakpoint", "Debug", "Toggle breakpoint", "Set or clear a breakpoint on the script's current line",
         K(Qt::CTRL | Qt::Key_B)},
        {"ActScriptNew", "Script", "New", "Create new script", K(), false, false, false, {}, {}, {ScriptBar(0, 1)}},
        {"ActScriptOpen", "Script", "Open", "Open LUMAWEAVE script file", K(), false, false, false, {}, {},
         {ScriptBar(0, 2)}},
        {"ActScriptSave", "Script", "Save", "Save script to file", K(), false, false, false, {}, {}, {ScriptBar(0, 3)}},
        {"ActScriptSaveAs", "Script", "Save as...", "Savescript as new file", K()},
        // The script's search keys belong to the script panel (see
        // ScriptPanelKeys below). Ctrl+H is the mirror's, so replacing takes
        // Ctrl+Shift+H; Scintilla binds none of these keys.
        {"ActFind", "Script", "Find...", "Find text in the script", K(Qt::CTRL | Qt::Key_F)},
        {"ActFindNext", "Script", "Find next", "Find the next match in the script", K(Qt::Key_F3)},
        {"ActFindPrev", "Script", "Find previous", "Find the previous match in the script",
         K(Qt::SHIFT | Qt::Key_F3)},
        {"ActReplace", "Script", "Replace...", "Replace text in the script", K(Qt::CTRL | Qt::SHIFT | Qt::Key_H)},
        {"ActGotoLine", "Script", "Go to line...", "Move the caret to a line of the script", K(Qt::CTRL | Qt::Key_G)},
        {"ActSaveAll", "File", "Save all", "Save all modyfied files", K(Qt::SHIFT | Qt::CTRL | Qt::Key_S),
         false, false, false, {}, {}, {Bar(3, 3)}},
        {"ActRotateR", "Transform", "Rotate right", "Rotate selection to right", K(Qt::CTRL | Qt::Key_R),
         true, false, false, {T::Selection, 14}, {}, {Screen(16), Tools(25)}},
        {"ActMirrorH", "Transform", "Horizontal mirror", "Mirror selection horizontally", K(Qt::CTRL | Qt::Key_H),
         true, false, false, {T::Selection, 16}, {}, {Screen(18), Tools(27)}},
        // Ctrl+V is paste as well: the virtual screen hands the key to this
        // command while it has the keyboard (see TWorkScreen::event).
        {"ActMirrorV", "Transform", "Vertical mirror", "Mirror selection vertically", K(Qt::CTRL | Qt::Key_V),
         true, false, false, {T::Selection, 15}, {}, {Screen(19), Tools(28)}},
        {"ActRotateL", "Transform", "Rotate left", "Rotate selection to left", K(Qt::CTRL | Qt::Key_L),
         true, false, false, {T::Selection, 13}, {}, {Screen(17), Tools(26)}},
        {"ActFillSel", "Tool", "Fill selection", "Paint every selected pixel with the fill colour", K(), true, false,
         false, {T::Fill, 5}, {}, {Screen(5), Tools(10)}},
        {"ActUndo", "Edit", "Undo", "Undo the last change of the project", K(Qt::CTRL | Qt::Key_Z),
         false, false, false, {}, {}, {Bar(1, 1)}},
        {"ActRedo", "Edit", "Redo", "Redo the change undone last", K(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), false, false,
         false, {}, K(Qt::CTRL | Qt::Key_Y), {Bar(1, 2)}},
        {"ActHistory", "View", "History", "Show the panel of the project's changes", K(Qt::ALT | Qt::Key_H)},
        {"ActDockAll", "View", "Dock all panels", "Put every panel into the main window as one workspace", K()},
        {"ActFloatAll", "View", "Float all panels", "Give every panel a window of its own again", K()},
        // The key that code editors give their list of problems.
        {"ActProblems", "View", "Problems", "Show the list of the script's problems",
         K(Qt::CTRL | Qt::SHIFT | Qt::Key_M)},
        // Neither another command nor the script editor takes Alt+W.
        {"ActWatch", "View", "Watch", "Show the debugger's variables, pen and loops", K(Qt::ALT | Qt::Key_W)},
        // Ctrl+wheel scrolls sideways and Ctrl+digits are the script
        // editor's bookmarks: the zoom keeps to keys nothing else takes.
        {"ActZoomIn", "View", "Zoom in", "Show the virtual screen larger", K(Qt::CTRL | Qt::Key_Equal), false,
         false, false, {}, K(Qt::CTRL | Qt::Key_Plus)},
        {"ActZoomOut", "View", "Zoom out", "Show the virtual screen smaller", K(Qt::CTRL | Qt::Key_Minus)},
        {"ActZoom100", "View", "100%", "Show the virtual screen at its real size", K(Qt::CTRL | Qt::ALT | Qt::Key_0)},
        {"ActZoomFit", "View", "Fit to window", "Zoom so that the whole virtual screen fits its panel",
         K(Qt::CTRL | Qt::ALT | Qt::Key_F)},
        // The frame list's commands keep their keys to the list (see
        // FrameListKeys below).
        {"ActCopyFrames", "Tool", "Copy frames", "Copy the selected frames to the clipboard", K(Qt::CTRL | Qt::Key_C),
         true, false, false, {}, {}, {FramePopup(1, 2), Tools(19)}},
        {"ActCutFrames", "Tool", "Cut frames", "Move the selected frames to the clipboard", K(Qt::CTRL | Qt::Key_X),
         true, false, false, {}, {}, {FramePopup(1, 1), Tools(18)}},
        {"ActPasteFrames", "Tool", "Paste frames", "Insert the frames on the clipboard after the selected frames",
         K(Qt::CTRL | Qt::Key_V), true, false, false, {}, {}, {FramePopup(1, 3), Tools(20)}},
        {"ActDuplicateFrames", "Tool", "Duplicate frames", "Insert copies of the selected frames after them",
         K(Qt::CTRL | Qt::Key_D), true, false, false, {}, {}, {FramePopup(0, 2), Tools(16)}},
        {"ActInsertFrame", "Tool", "Insert frame", "Insert a new frame from design before the selected frames",
         K(Qt::Key_Insert), true, false, false, {}, {}, {FramePopup(0, 1), Tools(15)}},
        // The effects that write frames stand here; see EffectRows below.
        {"ActImportImage", "Tool", "Import image into frame...",
         "Import a picture or an animated GIF into the selected frame or as new frames", K(), true, false, false, {},
         {}, {FramePopup(0, 3), Tools(17)}},
        // F1 is the desktop's help key; no other command and nothing in the
        // script editor takes it.
        {"ActHelpKeys", "Help", "Keyboard shortcuts", "List every command and key of the program", K(Qt::Key_F1)},
        {"ActHelpLanguage", "Help", "Script language",
         "Show the commands and operands of the LUMAWEAVE script language", K()},
        {"ActHelpAbout", "Help", "About", "Show the program's version and licence", K()},
        {"ActExportGif", "File", "Export animation as GIF...", "Export animation preview to animated GIF file", K()},
        {"ActExportPngs", "File", "Export animation as PNG sequence...",
         "Export animation preview to numbered PNG files with a list for ffmpeg", K()},
        // Laying out an installation: in template design, beside the other
        // commands of the selection tool.
        {"ActAddStrip", "Tool", "Add strip...", "Place a run of lamps at the point clicked next", K(), true, false,
         false, {T::Selection, 6}, {}, {Tools(29)}},
        {"ActAddMatrix", "Tool", "Add matrix...", "Place a grid of lamps at the point clicked next", K(), true, false,
         false, {T::Selection, 7}, {}, {Tools(30)}},
        {"ActWiringOrder", "Tool", "Wiring order...",
         "Number the selected lamps in the order their wire runs through them", K(), true, false, false,
         {T::Selection, 8}, {}, {Tools(31)}},
        // Through the Edit commands while the screen has the keyboard, as
        // the frame list's copy and paste.
        {"ActCopyLamps", "Tool", "Copy lamps", "Copy the selected lamps with their clones to the clipboard", K(),
         true, false, false, {T::Selection, 21}, {}, {Tools(32)}},
        {"ActPasteLamps", "Tool", "Paste lamps", "Add the lamps on the clipboard as new lamps", K(), true, false,
         false, {T::Selection, 22}, {}, {Tools(33)}},
        // Which lamp hangs on which controller is part of the layout: the
        // selection tool offers these in template design.
        {"ActAssignController", "Tool", "Assign selection to controller...",
         "Put the selected lamps on an existing or a new controller", K(), true, false, false, {T::Selection, 23}, {},
         {Tools(34)}},
        {"ActSplitControllers", "Tool", "Split into controllers...",
         "Cut the layout into controllers by lamp count or by region", K(), true, false, false, {T::Selection, 24}, {},
         {Tools(35)}},
        {"ActShowControllers", "Tool", "Tint by controller",
         "Colour each lamp's outline by its controller", K(), true, true, false, {T::Selection, 25}, {},
         {Screen(20), Tools(36)}},
        // The venue picture lies under the layout: set with the layout tools.
        {"ActSetVenue", "Tool", "Set venue picture...", "Show a picture of the venue behind the lamps in template design",
         K(), true, false, false, {T::Selection, 31}, {}, {Tools(37)}},
        {"ActVenueOpacity", "Tool", "Venue picture opacity...", "Make the venue picture fainter or stronger", K(),
         true, false, false, {T::Selection, 32}, {}, {Tools(38)}},
        {"ActRemoveVenue", "Tool", "Remove venue picture", "Show no picture behind the lamps", K(), true, false, false,
         {T::Selection, 33}, {}, {Tools(39)}},
        // Where the lamps go over the network hangs on the controllers:
        // also on the Controllers panel's own row.
        {"ActOutputs", "Tool", "Outputs...",
         "Set where each controller's lamps go over the network: sACN, Art-Net or DDP", K(), false, false, false, {},
         {}, {Tools(40)}},
        // Alt+C is taken by no other command and by nothing in the editor.
        {"ActControllers", "View", "Controllers", "Show the panel of the project's controllers",
         K(Qt::ALT | Qt::Key_C)},
        // Alt+O is taken by no other command and by nothing in the editor.
        {"ActOutput", "View", "Output to lamps",
         "Send what the virtual screen shows to the controllers' lamps over the network", K(Qt::ALT | Qt::Key_O),
         false, true, false, {}, {}, {Bar(3, 5)}},
        {"ActListen", "View", "Listen for lamps",
         "Show on the virtual screen what reaches the controllers' outputs over sACN, Art-Net or DDP", K(), false,
         true, false},
    };
    return WithEffectRows(rows);
}

QList<const char*> ToolCommands(TToolOffer tool)
{
    QList<const TActionRow*> offered;
    for (const TActionRow& row : ActionRows())
        if (row.Offer.Tool == tool)
            offered << &row;
    std::stable_sort(offered.begin(), offered.end(),
                     [](const TActionRow* a, const TActionRow* b) { return a->Offer.Place < b->Offer.Place; });
    QList<const char*> names;
    for (qsizetype i = 0; i < offered.size(); ++i) {
        if (i > 0 && offered[i]->Offer.Place / 10 != offered[i - 1]->Offer.Place / 10)
            names << nullptr;
        names << offered[i]->Name;
    }
    return names;
}

QList<const char*> ToolOfferedCommands()
{
    QList<const char*> names;
    for (const TActionRow& row : ActionRows())
        if (row.Offer.Tool != TToolOffer::None)
            names << row.Name;
    return names;
}

QList<const char*> BarCommands(TBar bar)
{
    struct TEntry {
        const char* Name;
        TBarPlace Place;
    };
    QList<TEntry> entries;
    const auto collect = [&](const char* name, const QList<TBarPlace>& places) {
        for (const TBarPlace& place : places)
            if (place.Bar == bar)
                entries << TEntry{name, place};
    };
    for (const TActionRow& row : ActionRows())
        collect(row.Name, row.Bars);
    for (const TSubmenuRow& row : SubmenuRows())
        collect(row.Name, row.Bars);
    std::stable_sort(entries.begin(), entries.end(), [](const TEntry& a, const TEntry& b) {
        return std::pair(a.Place.Group, a.Place.Order) < std::pair(b.Place.Group, b.Place.Order);
    });
    QList<const char*> names;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (i > 0 && entries[i].Place.Group != entries[i - 1].Place.Group)
            names << nullptr;
        names << entries[i].Name;
    }
    return names;
}

// The icons live in a static library: its resources must be registered by
// hand, from the global namespace.
static void InitIconResources()
{
    Q_INIT_RESOURCE(icons);
}

// ":/icons/addpix.svg" for ActAddPix.
QString IconPath(const TActionRow& row)
{
    InitIconResources();
    const QString icon = row.Icon ? QLatin1String(row.Icon) : QLatin1String(row.Name).mid(3).toString().toLower();
    return QStringLiteral(":/icons/%1.svg").arg(icon);
}

QIcon ActionIcon(const char* name)
{
    for (const TActionRow& row : ActionRows())
        if (std::strcmp(row.Name, name) == 0)
            return QIcon(IconPath(row));
    return QIcon(IconPath(TActionRow{name, "", "", "", QKeySequence()}));
}

namespace {
// The frame list's commands take their keys only while the list has the
// keyboard: a window-wide Ctrl+D or Insert would take the keys from the
// script editor (Ctrl+D duplicates a line there), and a window-wide Ctrl+C or
// Ctrl+V would meet the Edit commands' and neither would run. The list adds
// Cut, Duplicate, Insert and Delete frame to itself, so their keys work there
// and nowhere else, and it takes them before any command of the window
// (Delete is also the key of "Delete selected", the lamps); Copy and Paste
// show their keys in the menus but come through the Edit commands, which
// hand over to them while the list has the keyboard.
bool FrameListKeys(const char* name)
{
    for (const char* command : {"ActCopyFrames", "ActCutFrames", "ActPasteFrames", "ActDuplicateFrames",
                                "ActInsertFrame", "ActDelFrame"})
        if (std::strcmp(name, command) == 0)
            return true;
    return false;
}

// The script's search commands take their keys only while the editor or its
// find bar has the keyboard, which they add the commands to: F3 or Ctrl+G
// pressed over the screen or the frame list must not pull the keyboard into
// the script.
bool ScriptPanelKeys(const char* name)
{
    for (const char* command : {"ActFind", "ActFindNext", "ActFindPrev", "ActReplace", "ActGotoLine"})
        if (std::strcmp(name, command) == 0)
            return true;
    return false;
}
} // namespace

QString KeysText(const TActionRow& row)
{
    if (row.Shortcut.isEmpty())
        return {};
    if (const QKeyCombination key = row.Shortcut[0]; key.keyboardModifiers() & Qt::KeypadModifier)
        return QStringLiteral("Num ") + QKeySequence(key.key()).toString(QKeySequence::NativeText);
    QString text = row.Shortcut.toString(QKeySequence::NativeText);
    if (!row.Also.isEmpty())
        text += QStringLiteral(", ") + row.Also.toString(QKeySequence::NativeText);
    return text;
}

QString KeysPlace(const TActionRow& row)
{
    if (FrameListKeys(row.Name))
        return QStringLiteral("frame list");
    if (ScriptPanelKeys(row.Name))
        return QStringLiteral("script editor, find bar");
    if (std::strcmp(row.Name, "ActMirrorV") == 0)
        return QStringLiteral("virtual screen");
    return {};
}

TActions::TActions(QObject* parent)
{
    auto* toolGroup = new QActionGroup(parent);
    for (const TActionRow& row : ActionRows()) {
        auto* action = new QAction(QString::fromUtf8(row.Caption), parent);
        action->setObjectName(QLatin1String(row.Name));
        action->setStatusTip(QString::fromUtf8(row.Hint));
        action->setToolTip(QString());
        if (const QKeyCombination key = row.Shortcut.isEmpty() ? QKeyCombination() : row.Shortcut[0];
            key.keyboardModifiers() & Qt::KeypadModifier) {
            // A keypad shortcut never matches on X11, and Qt would show it as
            // "Num++": the main window dispatches these keys itself, and the
            // menus show the key as it is printed on the keypad.
            action->setText(action->text() + QLatin1Char('\t') + KeysText(row));
            FKeypad.emplace_back(key, action);
        } else {
            QList<QKeySequence> keys{row.Shortcut};
            if (!row.Also.isEmpty())
                keys << row.Also;
            action->setShortcuts(keys);
        }
        action->setIcon(QIcon(IconPath(row)));
        // Qt would find two commands on Ctrl+V and run neither; the screen
        // dispatches the mirror's key itself. A widget shortcut on a widget
        // that never takes the keyboard keeps the key shown in the menu.
        if (std::strcmp(row.Name, "ActMirrorV") == 0 || FrameListKeys(row.Name) || ScriptPanelKeys(row.Name))
            action->setShortcutContext(Qt::WidgetShortcut);
        action->setProperty("category", QLatin1String(row.Category));
        action->setVisible(!row.Hidden);
        action->setCheckable(row.Checkable);
        action->setChecked(row.Checked);
        if (std::strcmp(row.Name, "ActToolSel") == 0)
            toolGroup->addAction(action);
        FActions << action;
        FByName.emplace(row.Name, action);
    }
}

void OnCommand(QAction* action, TLogSink& log, std::function<void()> handler)
{
    QObject::connect(action, &QAction::triggered, action, [&log, handler = std::move(handler)] {
        try {
            handler();
        } catch (const std::bad_alloc&) {
            log.AddError(QStringLiteral("Out of memory"));
        } catch (const std::exception& error) {
            log.AddError(QString::fromUtf8(error.what()));
        }
    });
}

QAction* TActions::KeypadCommand(QKeyCombination key) const
{
    for (const auto& [combination, action] : FKeypad)
        if (combination == key)
            return action;
    return nullptr;
}

QAction* TActions::operator[](const char* name) const
{
    if (const auto found = FByName.find(name); found != FByName.end())
        return found->second;
    throw std::logic_error(std::string("no action ") + name);
}
