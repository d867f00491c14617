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
                    TActionRow command{effect.Command, "Tool", captions.back().constData(), effect.Hint, QKeySequence()};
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
        {"ActInfo", "View", "Info", "Show Information panel", K(Qt::ALT | Qt::Key_I)},
        {"ActLog", "View", "Log", "Show Log panel", K(Qt::ALT | Qt::Key_L)},
        {"ActExit", "File", "Exit", "Close application", K()},
        {"ActSave", "File", "Save", "Save project", K(Qt::CTRL | Qt::Key_S)},
        {"ActSaveAs", "File", "Save as...", "Save project as  other file", K()},
        {"ActNew", "File", "New", "Create new project", K(Qt::CTRL | Qt::Key_N)},
        {"ActOpen", "File", "Open", "Open project file", K(Qt::CTRL | Qt::Key_O)},
        {"ActScriptEditor", "View", "Script", "Show LUMAWEAVE script editor", K(Qt::ALT | Qt::Key_E)},
        {"ActScreen", "View", "Screen", "Show virtual screen panel", K(Qt::ALT | Qt::Key_S)},
        {"ActAnimation", "View", "Animation", "Show animation panel", K(Qt::ALT | Qt::Key_A)},
        {"ActProp", "View", "Properties", "Show panel with properties of selected object", K(Qt::ALT | Qt::Key_P)},
        {"ActOpt", "Service", "Options", "Setup programm options", K()},
        {"ActAddPix", "Tool", "Add new pixel", "Place new pixel at current position", K(Qt::KeypadModifier | Qt::Key_Plus),
         true, false, false, {T::Selection, 1}},
        {"ActToolFill", "Tool", "Fill mode...", "Fill color tool", K(), true, false, false, {T::Fill, 1}},
        {"ActToolSel", "Tool", "Select", "Selection tool", K(), true, true, true},
        {"ActSelAll", "Tool", "Select all", "Select all pixels and clones", K(Qt::CTRL | Qt::Key_A),
         true, false, false, {T::Selection, 11}},
        {"ActDelSel", "Tool", "Delete selected", "Delete all selected pixels with clones", K(Qt::Key_Delete),
         true, false, false, {T::Selection, 12}},
        {"ActAddFrame", "Tool", "Add frame", "Add new animation frame from design", K(),
         true, false, false, {T::Fill, 2}},
        {"ActShowGrid", "Tool", "Show grid", "Show or hide grid lines", K(), true, true, true, {T::Selection, 2}},
        {"ActOffAll", "Tool", "Off all pixels", "Set all pixels to off-state (Black color)", K(),
         true, false, false, {T::Fill, 4}},
        {"ActUpdateFrame", "Tool", "Update frame", "Update current animation frame from design", K(),
         true, false, false, {T::Fill, 3}},
        {"ActUpFrame", "Tool", "Up frame", "Move frame to up in list", K(), true},
        {"ActDnFrame", "Tool", "Down frame", "Move frame down in list", K(), true},
        {"ActDelFrame", "Tool", "Delete frame", "Delete selected frame(s)", K(Qt::Key_Delete), true},
        {"ActSnapGrid", "Tool", "Snap to grid", "Snap pixels to grid lines when move", K(),
         true, true, false, {T::Selection, 5}},
        {"ActClone", "Tool", "Cloning pixel", "Clone pixels", K(), true, false, false, {T::Selection, 3}},
        {"ActDelAllFrames", "Tool", "Delete animation", "Delete animation", K()},
        {"ActAniStart", "Tool", "Start animation", "Start preview animation", K(), true, false, false, {T::Preview, 1}},
        {"ActAniStop", "Tool", "Stop animation", "Stop animation preview", K(), true, false, false, {T::Preview, 2}},
        {"ActAniFromHere", "Tool", "Play from here", "Start preview animation at the selected frame", K(), true, false,
         false, {T::Preview, 3}},
        {"ActCloneErase", "Tool", "Delete clones", "Delete all clones", K(), true, false, false, {T::Selection, 4}},
        {"ActExportToScript", "Script", "Import from animation", "Export animation to LUMAWEAVE script commands", K()},
        {"ActEditCut", "Edit", "Cut", "Вырезать", K(Qt::SHIFT | Qt::Key_Delete)},
        {"ActEditCopy", "Edit", "Copy", "Копировать", K(Qt::CTRL | Qt::Key_C)},
        {"ActEditPaste", "Edit", "Paste", "Вставить", K(Qt::CTRL | Qt::Key_V)},
        {"ActDebug", "Debug", "Debug", "Start or stop debug of script", K(), false, true},
        {"ActDebugRun", "Debug", "Run", "Execute script automatic", K(Qt::Key_F9)},
        {"ActDebugStep", "Debug", "Step", "Execute current script line", K(Qt::Key_F8)},
        {"ActDebugStop", "Debug", "Stop", "Stop automatic execution", K()},
        {"ActDebugRunTo", "Debug", "Run to line", "Automatic execute script to current line", K(Qt::Key_F4)},
        // No other command and nothing in the script editor takes Ctrl+B.
        {"ActBreakpoint", "Debug", "Toggle breakpoint", "Set or clear a breakpoint on the script's current line",
         K(Qt::CTRL | Qt::Key_B)},
        {"ActScriptNew", "Script", "New", "Create new script", K()},
        {"ActScriptOpen", "Script", "Open", "Open LUMAWEAVE script file", K()},
        {"ActScriptSave", "Script", "Save", "Save script to file", K()},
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
        {"ActSaveAll", "File", "Save all", "Save all modyfied files", K(Qt::SHIFT | Qt::CTRL | Qt::Key_S)},
        {"ActRotateR", "Transform", "Rotate right", "Rotate selection to right", K(Qt::CTRL | Qt::Key_R),
         true, false, false, {T::Selection, 14}},
        {"ActMirrorH", "Transform", "Horizontal mirror", "Mirror selection horizontally", K(Qt::CTRL | Qt::Key_H),
         true, false, false, {T::Selection, 16}},
        // Ctrl+V is paste as well: the virtual screen hands the key to this
        // command while it has the keyboard (see TWorkScreen::event).
        {"ActMirrorV", "Transform", "Vertical mirror", "Mirror selection vertically", K(Qt::CTRL | Qt::Key_V),
         true, false, false, {T::Selection, 15}},
        {"ActRotateL", "Transform", "Rotate left", "Rotate selection to left", K(Qt::CTRL | Qt::Key_L),
         true, false, false, {T::Selection, 13}},
        {"ActFillSel", "Tool", "Fill selection", "Paint every selected pixel with the fill colour", K(), true, false,
         false, {T::Fill, 5}},
        {"ActUndo", "Edit", "Undo", "Undo the last change of the project", K(Qt::CTRL | Qt::Key_Z)},
        {"ActRedo", "Edit", "Redo", "Redo the change undone last", K(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), false, false,
         false, {}, K(Qt::CTRL | Qt::Key_Y)},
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
         true},
        {"ActCutFrames", "Tool", "Cut frames", "Move the selected frames to the clipboard", K(Qt::CTRL | Qt::Key_X),
         true},
        {"ActPasteFrames", "Tool", "Paste frames", "Insert the frames on the clipboard after the selected frames",
         K(Qt::CTRL | Qt::Key_V), true},
        {"ActDuplicateFrames", "Tool", "Duplicate frames", "Insert copies of the selected frames after them",
         K(Qt::CTRL | Qt::Key_D), true},
        {"ActInsertFrame", "Tool", "Insert frame", "Insert a new frame from design before the selected frames",
         K(Qt::Key_Insert), true},
        // The effects that write frames stand here; see EffectRows below.
        {"ActImportImage", "Tool", "Import image into frame...",
         "Import a picture or an animated GIF into the selected frame or as new frames", K(), true},
        // F1 is the desktop's help key; no other command and nothing in the
        // script editor takes it.
        {"ActHelpKeys", "Help", "Keyboard shortcuts", "List every command and key of the program", K(Qt::Key_F1)},
        {"ActHelpLanguage", "Help", "Script language",
         "Show the commands and operands of the LUMAWEAVE script language", K()},
        {"ActHelpAbout", "Help", "About", "Show the program's version and licence", K()},
        {"ActExportGif", "File", "Export animation as GIF...", "Export animation preview to animated GIF file", K()},
        {"ActExportPngs", "File", "Export animation as PNG sequence...",
         "Export animation preview to numbered PNG files with a list for ffmpeg", K()},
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
