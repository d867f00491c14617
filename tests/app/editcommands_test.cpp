/*
 * Checks that the main window's cut, copy and paste actions act on the widget with the keyboard
 * focus: a line edit, a spin box or the script editor. A test focuses a widget, selects text,
 * triggers an action by name, then reads back the text and the clipboard.
 */
#include "ui/actiontable.h"
#include "script/ui/scripteditor.h"
#include "script/ui/scriptpanel.h"
#include "support/windowsfixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

class EditCommandsTest : public WindowsFixture {
protected:
    void Run(const char* name) { FWindows->LCW->Actions()[name]->trigger(); }
    static void Focus(QWidget* widget)
    {
        // A widget takes the keyboard focus only in a shown, active window; processing events lets
        // the change arrive before an action is triggered.
        widget->window()->show();
        QApplication::setActiveWindow(widget->window());
        widget->setFocus();
        QApplication::processEvents();
    }
};

} // namespace

TEST_F(EditCommandsTest, ClipboardCommandsActOnTheFocusedTextField)
{
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* line = new QLineEdit(QStringLiteral("red green"), &form);
    auto* spin = new QSpinBox(&form);
    spin->setRange(0, 999);
    layout->addWidget(line);
    layout->addWidget(spin);

    Focus(line);
    ASSERT_EQ(QApplication::focusWidget(), line);
    line->setSelection(0, 3);
    Run("ActEditCut");
    EXPECT_EQ(line->text(), " green");
    EXPECT_EQ(QApplication::clipboard()->text(), "red");
    // The text is now " green", so index 1 skips the space left by the cut.
    line->setSelection(1, 5);
    Run("ActEditCopy");
    EXPECT_EQ(QApplication::clipboard()->text(), "green");
    EXPECT_EQ(line->text(), " green");

    // A spin box keeps its text in a line edit of its own.
    QApplication::clipboard()->setText(QStringLiteral("42"));
    Focus(spin);
    spin->selectAll();
    Run("ActEditPaste");
    EXPECT_EQ(spin->value(), 42);
}

TEST_F(EditCommandsTest, ClipboardCommandsReachTheScriptEditor)
{
    TScriptEditor& editor = *FWindows->Script->Editor();
    editor.SetLines({"PNT CLR"});
    Focus(&editor);
    editor.setSelection(0, 0, 0, 4);
    Run("ActEditCut");
    EXPECT_EQ(editor.Lines(), QStringList{"CLR"});
    // The cut took columns 0 to 3, "PNT " with its space; column 3 is now the end of "CLR", so the
    // paste appends.
    editor.setCursorPosition(0, 3);
    Run("ActEditPaste");
    EXPECT_EQ(editor.Lines(), QStringList{"CLRPNT "});
}
