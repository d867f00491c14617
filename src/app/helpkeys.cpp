/*
 * Supplies a fixed table of key and mouse gestures as plain text, each row giving the keys, the
 * place where they work and their effect there. The table is built on the first call, and later
 * calls hand out that same list. Nothing here binds a key or looks up a command: the rows only
 * describe, so editing one changes the text a reader gets and not what the key does.
 */
#include "helpkeys.h"

// Each row is filled by position: keys, place, effect. Neighbouring string literals are joined,
// which lets a long text span several lines, but a comma lost between two fields joins them as
// well: {"A" "B", "C"} still compiles, with keys "AB", place "C" and a null effect. The keys alone
// do not identify a row, since "Left drag" stands once for the virtual screen and once for the
// frame list. Nor can they simply be split at plus signs: in "Ctrl++" the second plus is itself
// the key.
const QList<TKeyHelp>& KeysBeyondMenus()
{
    // The README's table "Keys and mouse beyond the menus", copied: the two
    // hold the same rows in the same order, and whoever changes a key
    // changes both (a test compares them). The commands' keys come from the
    // command table; a row here that names one tells where else it works or
    // what more it does there.
    static const QList<TKeyHelp> rows = {
        {"Ctrl+Z", "everywhere but text fields", "undo the last change of the project (\"Edit > Undo ...\")"},
        {"Ctrl+Shift+Z, Ctrl+Y", "everywhere but text fields", "redo"},
        {"F1", "",
         "list every command with its keys, and these keys (\"Help > Keyboard shortcuts\"); typing narrows the list"},
        {"Alt+H", "", "show the History panel; a click on a step goes back or forward to it"},
        {"Alt+W", "", "show the Watch panel (\"Window > Watch\"): the debugger's state, see below"},
        {"Num +", "any window but text fields, template design", "add a pixel where the screen was last clicked"},
        {"Arrow keys", "virtual screen, template design",
         "move the selection one grid step (Shift: one pixel); without a selection they scroll"},
        {"Left drag", "virtual screen, animation design",
         "paint every pixel the pointer crosses: one undo step per stroke"},
        {"Alt+click", "virtual screen, animation design",
         "take the pixel's colour, fade and brightness as the paint; the colour dialog keeps them for the next time"},
        {"Shift+click, Ctrl+click, Shift+arrow keys", "frame list",
         "choose several rows; the row chosen last is the frame the screen shows"},
        {"Ctrl+C, Ctrl+X or Shift+Delete, Ctrl+V", "frame list",
         "copy, cut, paste the chosen frames; they paste after the last chosen row, also into another project of as "
         "many pixels"},
        {"Ctrl+D", "frame list", "duplicate the chosen frames after the last of them"},
        {"Insert", "frame list", "insert a frame of the screen's colours before the chosen rows"},
        {"Delete, Ctrl+A, Home, End", "frame list",
         "delete the chosen frames (never the lamps selected on the screen), choose every row, choose the first or "
         "the last row (with Shift: the rows up to it)"},
        {"Left drag", "frame list",
         "move the chosen rows (or the row under the pointer) to the line shown between rows: one undo step; Escape "
         "or a release outside the list leaves them"},
        {"Right click", "frame list",
         "pop-up menu of the frame commands; in show mode \"Play from here\" starts the preview at the chosen row"},
        {"Ctrl+= or Ctrl++, Ctrl+-", "everywhere but the script editor (which zooms its text)",
         "zoom the virtual screen in or out, in steps from 25% to 800% (\"Window > Zoom in / Zoom out\")"},
        {"Ctrl+Alt+0", "", "zoom to 100%"},
        {"Ctrl+Alt+F", "", "fit the whole virtual screen into its panel (\"Window > Fit to window\")"},
        {"Ctrl+Shift+wheel", "virtual screen", "zoom around the pointer (Ctrl+wheel still scrolls sideways)"},
        {"Middle drag", "virtual screen", "pan"},
        {"Ctrl+B, a click in the margin beside the line numbers", "script editor",
         "set or clear a breakpoint on the line; \"Debug > Run\" and \"Run to line\" stop before a breakpoint's line"},
        {"Ctrl+Shift+digit, Ctrl+digit", "script editor",
         "set or clear the numbered bookmark on the caret's line (shown in the gutter), go to it"},
        {"Pointer resting on a word", "script editor",
         "tells the lint's findings there, else what the command does, its operands and an example"},
        {"Ctrl+Shift+M", "",
         "show the Problems panel (the lint's findings); a double click or Enter on a row goes to its place in the "
         "script"},
        {"Ctrl+F", "script editor",
         "open the find bar below the editor, seeded with the selected text or the word at the caret; typing searches "
         "from the caret (\"Script > Find...\")"},
        {"Enter or F3, Shift+Enter or Shift+F3", "script editor, find bar",
         "find the next or the previous match, on from the other end of the script when needed (the bar says so); "
         "\"Not found\" turns the field red"},
        {"Ctrl+Shift+H", "script editor, find bar",
         "replace: Enter or \"Replace\" changes the selected match and finds the next; \"Replace all\" changes every "
         "match as one undo step. Off while debugging"},
        {"Ctrl+G", "script editor, find bar",
         "go to a line; a number beyond the script goes to its first or last line"},
        {"Escape", "find bar, script editor", "close the find bar; the keyboard goes back to the editor"},
    };
    // The reference stays valid after the return because the list is static and lives until the
    // program ends. The language guards its first construction, so two threads calling at once
    // still get one finished list. The rows point to string literals, so a copied row does not
    // depend on the list.
    return rows;
}
