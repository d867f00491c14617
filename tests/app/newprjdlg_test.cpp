/*
 * Tests the dialog for a new project in two layers. The first drives a bare dialog: its texts and
 * ranges, the rule that keeps count, X and Y one consistent matrix, which controls are usable, its
 * place near a window, and its values going through QSettings. One test there hands the values to
 * GenerateTemplate and measures the layout. The second layer runs ActNew among the program's
 * windows. A callback in the prompter fills the dialog and clicks a button, and the test then
 * reads pixels, clones, controllers, screen size and log of the project. The callback must be set
 * before the command runs.
 */
#include "app/newprjdlg.h"
#include "app/projectcommands.h"
#include "project/generator.h"
#include "ui/prompter.h"
#include "support/testhost.h"
#include "support/windowsfixture.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTest>

#include <functional>
#include <memory>
#include <set>
#include <tuple>

namespace {

// Each test starts with a new, parentless dialog that is not yet shown. Tests that use keys, focus
// or visibility call Show() first; setting and reading values works without it.
class NewPrjDlgTest : public ::testing::Test {
protected:
    void SetUp() override { FDlg = std::make_unique<TNewPrjDlg>(nullptr); }

    void Show()
    {
        FDlg->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(FDlg.get()));
    }

    QSize Matrix() const { return {FDlg->EdMX()->value(), FDlg->EdMY()->value()}; }

    QTemporaryDir FDir;
    std::unique_ptr<TNewPrjDlg> FDlg;
};

// The label whose buddy is the given control.
QString LabelOf(const QWidget* dialog, const QWidget* edit)
{
    // A label is tied to its control only through the buddy, so a control without one gives an
    // empty text, which the comparison then reports.
    for (const QLabel* label : dialog->findChildren<QLabel*>())
        if (label->buddy() == edit)
            return label->text();
    return {};
}

void ClickItem(QButtonGroup* items, int index)
{
    QAbstractButton* button = items->button(index);
    // A radio button takes clicks only on its indicator and text. The default target is the centre
    // of the widget, which can lie beyond a short text, so the click goes 8 pixels from the left
    // edge at half height.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

QStringList ItemsOf(const QButtonGroup* items)
{
    QStringList result;
    // The ids must run from 0 without a gap, since the first id with no button ends the list. Item
    // indexes are used as ids throughout these tests.
    for (int index = 0; items->button(index); ++index)
        result << items->button(index)->text();
    return result;
}

} // namespace

TEST_F(NewPrjDlgTest, ControlsCarryTheirNamesRangesDefaultsAndHints)
{
    EXPECT_EQ(FDlg->objectName(), "NewPrjDlg");
    EXPECT_EQ(FDlg->windowTitle(), "New project");
    // Equal minimum and maximum make the size fixed. The numbers return in the placement test,
    // where half of 347 x 341 is taken off the centre.
    EXPECT_EQ(FDlg->minimumSize(), QSize(347, 341));
    EXPECT_EQ(FDlg->maximumSize(), QSize(347, 341));
    EXPECT_EQ(FDlg->statusTip(),
              "Set the initial values for the project parameters. All values can be changed in the future.");
    EXPECT_FALSE(FDlg->windowFlags().testAnyFlags(Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint))
        << "no title-bar buttons";

    struct Edit {
        const char* name;
        QString label;
        int minimum, maximum, step, value;
        QString hint;
    };
    const Edit edits[] = {
        {"EdPxCnt", "Pixels count", 16, 20000, 8, 16, "Initial count of real pixels"},
        {"EdMX", "X:", 1, 1258, 1, 4, "Horizontal dimension of matrix"},
        {"EdMY", "Y:", 1, 1258, 1, 4, "Vertical dimension of matrix"},
        {"EdClCnt", "Clones count", 0, 6, 1, 0, "Initial count of pixel clones"},
        {"EdWidth", "Width", 100, 4000, 100, 800, "Width of virtual screen"},
        {"EdHeight", "Height", 100, 4000, 100, 800, "Height of virtual screen"},
    };
    // The controls are found by object name, and the same names form the keys of the stored
    // settings, so renaming one breaks the reading of files already written.
    for (const Edit& e : edits) {
        const auto* edit = FDlg->findChild<QSpinBox*>(e.name);
        ASSERT_NE(edit, nullptr) << e.name;
        EXPECT_EQ(LabelOf(FDlg.get(), edit), e.label) << e.name;
        EXPECT_EQ(edit->minimum(), e.minimum) << e.name;
        EXPECT_EQ(edit->maximum(), e.maximum) << e.name;
        EXPECT_EQ(edit->singleStep(), e.step) << e.name;
        EXPECT_EQ(edit->value(), e.value) << e.name;
        EXPECT_EQ(edit->statusTip(), e.hint) << e.name;
        EXPECT_TRUE(edit->toolTip().isEmpty()) << e.name << ": hints are never pop-ups";
    }

    struct Group {
        QGroupBox* group;
        const char* name;
        QString title;
        QButtonGroup* items;
        QStringList texts;
        QString hint;
    };
    const Group groups[] = {
        {FDlg->PlacePxMode(), "PlacePxMode", "Pixel place", FDlg->PlacePxModeItems(),
         {"Horizontal line", "Vertical line", "Matrix"}, "How to place original pixels"},
        {FDlg->PlaceClMode(), "PlaceClMode", "Clone place", FDlg->PlaceClModeItems(), {"To the right", "Below"},
         "How to place clones in relation to real pixels"},
        {FDlg->MatrixSz(), "MatrixSz", "Matrix", nullptr, {}, "Matrix dimension"},
    };
    for (const Group& g : groups) {
        EXPECT_EQ(g.group->objectName(), g.name);
        EXPECT_EQ(g.group->title(), g.title) << g.name;
        EXPECT_EQ(g.group->statusTip(), g.hint) << g.name;
        // The matrix group holds spin edits instead of radio buttons, so it has no items to
        // compare.
        if (g.items) {
            EXPECT_EQ(ItemsOf(g.items), g.texts) << g.name;
            EXPECT_EQ(g.items->checkedId(), 0) << g.name;
        }
    }
    EXPECT_FALSE(FDlg->MatrixSz()->isEnabled());
    EXPECT_FALSE(FDlg->PlaceClMode()->isEnabled());

    EXPECT_EQ(FDlg->BtnCreate()->objectName(), "BtnCreate");
    EXPECT_EQ(FDlg->BtnCreate()->text(), "Create");
    EXPECT_EQ(FDlg->BtnCreate()->statusTip(), "Create new project with this settings");
    EXPECT_TRUE(FDlg->BtnCreate()->isDefault());
    EXPECT_EQ(FDlg->BtnCancel()->objectName(), "BtnCancel");
    EXPECT_EQ(FDlg->BtnCancel()->text(), "Cancel");

    // The dialog and a default-constructed TNewProjectValues each have their own starting values.
    // This keeps the two in step: whoever changes a default has to change it in both places.
    const TNewProjectValues values = FDlg->Values();
    const TNewProjectValues defaults;
    EXPECT_EQ(std::tie(values.PixelCount, values.PixelPlace, values.MatrixX, values.MatrixY, values.CloneCount,
                       values.ClonePlace, values.Width, values.Height),
              std::tie(defaults.PixelCount, defaults.PixelPlace, defaults.MatrixX, defaults.MatrixY,
                       defaults.CloneCount, defaults.ClonePlace, defaults.Width, defaults.Height));
}

// A matrix is consistent when Y is the count divided by X, rounded up. If Y is set to a number of
// rows that no X gives, it moves on in the direction of the change. At 16 pixels, rows of 4 make 4
// rows and rows of 3 make 6, so setting 5 ends at 6 when coming from 4 and at 4 when coming from
// 6.
TEST_F(NewPrjDlgTest, MatrixSizesAreAlwaysTheLayoutThatCreateMakes)
{
    enum TField { Count, X, Y };
    struct Case {
        const char* name;
        std::vector<std::pair<TField, int>> changes;
        QSize matrix;
    };
    // A count that no longer fits X times Y makes the matrix square again: 24 does not fit 4 x 4,
    // so X becomes 5, the root rounded up, and Y is 24 / 5 rounded up, 5. A count that still fits
    // keeps X: back at 16, rows of 5 give 4 rows. At the limits, 20000 / 1258 rounded up is 16,
    // which is why X cannot go below 16 there.
    const Case cases[] = {
        {"16 fits the 4 x 4 already", {}, {4, 4}},
        {"raising the count to 24 gives 5 x 5", {{Count, 24}}, {5, 5}},
        {"lowering it again keeps X: three rows of 5 and one", {{Count, 24}, {Count, 16}}, {5, 4}},
        {"128 gives 12 x 11", {{Count, 128}}, {12, 11}},
        {"256 gives 16 x 16", {{Count, 256}}, {16, 16}},
        {"lowering the count from 256 to 128 halves the rows", {{Count, 256}, {Count, 128}}, {16, 8}},
        {"a count that fits the rows shown leaves X alone", {{X, 6}, {Count, 18}}, {6, 3}},
        {"one that outgrows them squares the matrix again", {{X, 8}, {Count, 32}}, {6, 6}},
        {"lowering X to 4 at 24 pixels gives 6 rows", {{Count, 24}, {X, 4}}, {4, 6}},
        {"raising X to 16 at 24 pixels leaves 2 rows", {{Count, 24}, {X, 16}}, {16, 2}},
        {"lowering Y to 3 at 24 pixels widens the rows to 8", {{Count, 24}, {Y, 3}}, {8, 3}},
        {"16 pixels make no 5 rows: raising Y from 4 goes on to 6", {{Y, 5}}, {3, 6}},
        {"and lowering it from 6 goes back to 4", {{X, 3}, {Y, 5}}, {4, 4}},
        {"X lowered to 7 at 128 pixels makes 19 rows", {{Count, 128}, {X, 7}}, {7, 19}},
        {"Y lowered to 1 at 128 pixels makes one row of them all", {{Count, 128}, {Y, 1}}, {128, 1}},
        {"Y raised to 16 at 24 pixels goes on to a column of 24", {{Count, 24}, {Y, 16}}, {1, 24}},
        {"20000 pixels square into 142 x 141", {{Count, 20000}}, {142, 141}},
        {"X lowered to 1 at 20000 stops at 16, the 1250 rows a screen side holds", {{Count, 20000}, {X, 1}},
         {16, 1250}},
        {"Y lowered to 1 at 20000 stops at the longest row, 1258", {{Count, 20000}, {Y, 1}}, {1258, 16}},
        {"a 16 x 16 matrix from X and Y at 256", {{Count, 256}, {X, 8}, {Y, 16}}, {16, 16}},
    };
    for (const Case& c : cases) {
        // The rules hold whatever the placement, although only the matrix uses them.
        for (int mode : {0, 1, 2}) {
            // The sizes depend on the steps that led to them, so each mode needs a dialog without
            // a past; a reused one would start from the last result.
            FDlg = std::make_unique<TNewPrjDlg>(nullptr);
            // Mode 2, the matrix, has to stay last in the loop: the dialog of the last round
            // provides the values for the layout made below, and only that placement gives rows
            // and columns to count.
            FDlg->PlacePxModeItems()->button(mode)->setChecked(true);
            for (const auto& [field, value] : c.changes) {
                QSpinBox* edit = field == Count ? FDlg->EdPxCnt() : field == X ? FDlg->EdMX() : FDlg->EdMY();
                edit->setValue(value);
            }
            EXPECT_EQ(Matrix(), c.matrix) << c.name << ", mode " << mode;
            EXPECT_EQ(FDlg->Values().MatrixX, c.matrix.width()) << c.name;
            EXPECT_EQ(FDlg->Values().MatrixY, c.matrix.height()) << c.name;
        }
        // What the dialog says is what a matrix of its values turns out to be.
        const TNewProjectValues values = FDlg->Values();
        TTestHost host;
        TProject project(host);
        GenerateTemplate(project, values);
        // Distinct X positions are the columns and distinct Y positions the rows, so a short last
        // row does no harm: 16 pixels in rows of 5 lie as 5, 5, 5 and 1, which still counts as 5 x
        // 4.
        std::set<qint32> columns;
        std::set<qint32> rows;
        for (const TPixel* pixel : project.Template().Pixels()) {
            columns.insert(pixel->X());
            rows.insert(pixel->Y());
        }
        EXPECT_EQ(QSize(int(columns.size()), int(rows.size())), c.matrix) << c.name << ": the layout made";
    }
}

TEST_F(NewPrjDlgTest, ArrowKeysStepTheCountByEightAndTheMatrixFollows)
{
    Show();
    FDlg->EdPxCnt()->setFocus();
    QTest::keyClick(FDlg->EdPxCnt(), Qt::Key_Up);
    EXPECT_EQ(FDlg->EdPxCnt()->value(), 24);
    EXPECT_EQ(Matrix(), QSize(5, 5));
    QTest::keyClick(FDlg->EdPxCnt(), Qt::Key_Down);
    // The first press goes from 24 back to 16, and the second one must change nothing.
    QTest::keyClick(FDlg->EdPxCnt(), Qt::Key_Down);
    EXPECT_EQ(FDlg->EdPxCnt()->value(), 16) << "the range ends at 16";
}

TEST_F(NewPrjDlgTest, TypedValuesCountOnceEnteredUpToTheLargestCount)
{
    Show();
    // Typed digit by digit, each step on the way is no value of its own:
    // the count reaches 256 and the sizes answer the whole number.
    const auto type = [](QSpinBox* edit, const QString& text) {
        // selectAll makes the digits replace the old number instead of joining it, and Tab leaves
        // the field, which is when the typed value is taken.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    };
    ClickItem(FDlg->PlacePxModeItems(), 2);
    type(FDlg->EdPxCnt(), QStringLiteral("256"));
    EXPECT_EQ(FDlg->EdPxCnt()->value(), 256);
    EXPECT_EQ(Matrix(), QSize(16, 16));
    type(FDlg->EdPxCnt(), QStringLiteral("128"));
    EXPECT_EQ(Matrix(), QSize(16, 8));
    type(FDlg->EdMX(), QStringLiteral("12"));
    EXPECT_EQ(Matrix(), QSize(12, 11)) << "not the 1 on the way to 12";
    // Rows of 10 make 13 rows of 128 pixels and rows of 9 make 15, so 14 cannot be had. Coming up
    // from 11, the sizes go on to 9 x 15.
    type(FDlg->EdMY(), QStringLiteral("14"));
    EXPECT_EQ(Matrix(), QSize(9, 15)) << "128 pixels make no 14 rows: the next are 15 of 9";

    // The arrow keys stop at the largest count.
    type(FDlg->EdPxCnt(), QStringLiteral("19992"));
    EXPECT_EQ(FDlg->EdPxCnt()->value(), 19992) << "past the 256 lamps of one controller";
    FDlg->EdPxCnt()->setFocus();
    // One step of 8 leads from 19992 to 20000, and the second press runs into the limit. The sizes
    // do not move, as 142 x 141 has 20022 places and holds both counts.
    QTest::keyClick(FDlg->EdPxCnt(), Qt::Key_Up);
    QTest::keyClick(FDlg->EdPxCnt(), Qt::Key_Up);
    EXPECT_EQ(FDlg->EdPxCnt()->value(), 20000);
    EXPECT_EQ(Matrix(), QSize(142, 141));
}

TEST_F(NewPrjDlgTest, MatrixSizesAreUsableOnlyForAMatrixAndClonePlaceOnlyWithClones)
{
    Show();
    const bool matrixEnabled[] = {false, false, true};
    // The modes are visited so that the matrix group is switched on from the starting state, off,
    // left off by a change between the two lines, and on again.
    for (int mode : {2, 0, 1, 2}) {
        QAbstractButton* button = FDlg->PlacePxModeItems()->button(mode);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
        ASSERT_EQ(FDlg->PlacePxModeItems()->checkedId(), mode);
        EXPECT_EQ(FDlg->MatrixSz()->isEnabled(), matrixEnabled[mode]) << "mode " << mode;
        EXPECT_EQ(FDlg->EdMX()->isEnabled(), matrixEnabled[mode]) << "mode " << mode;
        EXPECT_EQ(FDlg->Values().PixelPlace, mode);
    }

    QSpinBox* clones = FDlg->EdClCnt();
    clones->setFocus();
    // The count runs through 1, 2, 1, 0 and 0. The group must stay usable while any clone is left,
    // and a press at the lower limit must not switch it on again.
    const std::pair<Qt::Key, bool> steps[] = {
        {Qt::Key_Up, true}, {Qt::Key_Up, true}, {Qt::Key_Down, true}, {Qt::Key_Down, false}, {Qt::Key_Down, false}};
    for (const auto& [key, enabled] : steps) {
        QTest::keyClick(clones, key);
        EXPECT_EQ(FDlg->PlaceClMode()->isEnabled(), enabled) << "clones " << clones->value();
    }
    EXPECT_EQ(clones->value(), 0);
}

TEST_F(NewPrjDlgTest, ControllersAreOfferedOnlyForMoreLampsThanOneControllerTakes)
{
    // isVisible() is true only when the dialog itself is on screen, so without Show() the checks
    // for a hidden box would pass without proving anything.
    Show();
    QCheckBox* split = FDlg->SplitCtl();
    QSpinBox* lamps = FDlg->EdCtlLamps();
    EXPECT_EQ(split->objectName(), "SplitCtl");
    EXPECT_EQ(split->text(), "controllers of at most");
    EXPECT_FALSE(split->statusTip().isEmpty());
    EXPECT_EQ(lamps->objectName(), "EdCtlLamps");
    EXPECT_EQ(LabelOf(FDlg.get(), lamps), "lamps");
    EXPECT_EQ(std::tuple(lamps->minimum(), lamps->maximum(), lamps->value()), std::tuple(1, 256, 256));
    EXPECT_FALSE(lamps->statusTip().isEmpty());

    const auto type = [](QSpinBox* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    };
    const auto offered = [&] { return split->isVisible() && lamps->isVisible() && lamps->isEnabled(); };
    EXPECT_FALSE(split->isVisible()) << "16 lamps";
    type(FDlg->EdPxCnt(), QStringLiteral("256"));
    EXPECT_FALSE(split->isVisible()) << "256 lamps hang on one controller";
    EXPECT_FALSE(lamps->isVisible());
    // In ControllerLamps a 0 means that no split is made; the spin edit itself still holds 256
    // here.
    EXPECT_EQ(FDlg->Values().ControllerLamps, 0);

    // 257 is the smallest count that needs a second controller, so together with the 256 above it
    // pins both sides of the limit.
    type(FDlg->EdPxCnt(), QStringLiteral("257"));
    EXPECT_TRUE(offered()) << "one lamp more";
    EXPECT_TRUE(split->isChecked()) << "checked when first shown";
    EXPECT_EQ(FDlg->Values().ControllerLamps, 256);
    // The sentence fits the fixed dialog: nothing of it is cut off or
    // covers the screen size above it.
    for (QWidget* control : {static_cast<QWidget*>(split), static_cast<QWidget*>(lamps)}) {
        // The controls may sit in nested parents, so their corners are mapped to the dialog before
        // they are compared with its rectangle and with the height field.
        const QRect inDialog(control->mapTo(FDlg.get(), QPoint()), control->size());
        EXPECT_TRUE(FDlg->rect().contains(inDialog)) << control->objectName().toStdString();
        EXPECT_GE(control->width(), control->sizeHint().width()) << control->objectName().toStdString();
        const QRect height(FDlg->EdHeight()->mapTo(FDlg.get(), QPoint()), FDlg->EdHeight()->size());
        EXPECT_FALSE(inDialog.intersects(height)) << control->objectName().toStdString();
    }

    QTest::mouseClick(split, Qt::LeftButton, {}, QPoint(8, split->height() / 2));
    EXPECT_FALSE(split->isChecked());
    EXPECT_FALSE(lamps->isEnabled()) << "the size of a split that is not made";
    EXPECT_EQ(FDlg->Values().ControllerLamps, 0);
    QTest::mouseClick(split, Qt::LeftButton, {}, QPoint(8, split->height() / 2));
    ASSERT_TRUE(offered());
    type(lamps, QStringLiteral("100"));
    EXPECT_EQ(FDlg->Values().ControllerLamps, 100);

    // Back to one controller's worth, the box goes, and so does its split.
    type(FDlg->EdPxCnt(), QStringLiteral("200"));
    EXPECT_FALSE(split->isVisible());
    // The hidden box keeps its check mark. Values() therefore cannot go by the check mark alone
    // but must also ask whether the count offers a split at all.
    EXPECT_TRUE(split->isChecked());
    EXPECT_EQ(FDlg->Values().ControllerLamps, 0) << "a split not offered is not made";
}

TEST_F(NewPrjDlgTest, CreateHasTheFocusEachTimeTheDialogIsShown)
{
    Show();
    EXPECT_EQ(FDlg->focusWidget(), FDlg->BtnCreate());
    // Focus is moved away before hiding, as a dialog that merely remembered its last focus would
    // otherwise pass as well.
    FDlg->EdWidth()->setFocus();
    FDlg->hide();
    Show();
    EXPECT_EQ(FDlg->focusWidget(), FDlg->BtnCreate());
}

TEST_F(NewPrjDlgTest, EnterCreatesAndEscapeCancels)
{
    Show();
    // Enter in a spin edit still reaches the default button.
    FDlg->EdClCnt()->setFocus();
    QTest::keyClick(FDlg->EdClCnt(), Qt::Key_Up);
    // Return is sent to the spin edit, not to the button, and the clone count set just before must
    // be in the values that were accepted.
    QTest::keyClick(FDlg->EdClCnt(), Qt::Key_Return);
    EXPECT_EQ(FDlg->result(), QDialog::Accepted);
    EXPECT_FALSE(FDlg->isVisible());
    EXPECT_EQ(FDlg->Values().CloneCount, 1);

    Show();
    QTest::keyClick(FDlg.get(), Qt::Key_Escape);
    EXPECT_EQ(FDlg->result(), QDialog::Rejected);
    EXPECT_FALSE(FDlg->isVisible());
}

TEST_F(NewPrjDlgTest, PlaceNearCentresOnTheReferenceOrGoesUnderIt)
{
    struct Case {
        const char* name;
        QRect reference;
        QPoint position;
    };
    // Half the dialog is 173 x 170 after truncation. The first case gives 100 + 380 - 173 = 307
    // and 100 + 300 - 170 = 230. A centred dialog must start below the top of its reference: at a
    // height of 341 it would start at exactly 40, the top itself, so it goes to 40 + 341 + 25 =
    // 406 instead.
    const Case cases[] = {
        {"centred on a larger window", {100, 100, 760, 600}, {307, 230}},
        {"halves are truncated", {200, 0, 101, 401}, {200 + 50 - 173, 200 - 170}},
        {"at the screen's left edge the dialog is pulled onto it", {0, 0, 101, 401}, {0, 200 - 170}},
        {"a window one step taller than the dialog still centres it", {50, 40, 400, 343}, {77, 41}},
        {"an equally tall window has the dialog under it", {50, 40, 400, 341}, {77, 40 + 341 + 25}},
        {"the thin main window has the dialog 25 pixels under it", {0, 0, 760, 62}, {207, 87}},
    };
    for (const Case& c : cases) {
        FDlg->PlaceNear(c.reference);
        EXPECT_EQ(FDlg->pos(), c.position) << c.name;
    }
}

TEST_F(NewPrjDlgTest, SettingsComeBackAsTheyWereStored)
{
    // Every kind of state the dialog can show, including sizes held at the
    // limits the count leaves them.
    struct Case {
        const char* name;
        std::function<void(TNewPrjDlg&)> set;
        QSize matrix;
    };
    // The sizes are results of the matrix rule, not the numbers set. 40 pixels with X at 3 need 14
    // rows; 128 with Y at 7 need rows of 19; 200 with X at 13 need 16 rows. 1200 pixels square to
    // 35 x 35, as 34 rows of 35 hold only 1190.
    const Case cases[] = {
        {"matrix, clones below, own screen size",
         [](TNewPrjDlg& d) {
             d.PlacePxModeItems()->button(2)->setChecked(true);
             d.EdPxCnt()->setValue(40);
             d.EdMX()->setValue(3);
             d.EdClCnt()->setValue(3);
             d.PlaceClModeItems()->button(1)->setChecked(true);
             d.EdWidth()->setValue(1200);
             d.EdHeight()->setValue(3000);
         },
         {3, 14}},
        {"Y at its limit", [](TNewPrjDlg& d) {
             d.EdPxCnt()->setValue(20000);
             d.EdMX()->setValue(7);
         }, {16, 1250}},
        {"X at its limit", [](TNewPrjDlg& d) {
             d.EdPxCnt()->setValue(20000);
             d.EdMY()->setValue(7);
         }, {1258, 16}},
        {"rows that need X and Y both", [](TNewPrjDlg& d) {
             d.EdPxCnt()->setValue(128);
             d.EdMY()->setValue(7);
         }, {19, 7}},
        {"rows that the sizes of a larger count would not give",
         [](TNewPrjDlg& d) {
             d.EdPxCnt()->setValue(200);
             d.EdMX()->setValue(13);
         },
         {13, 16}},
        {"1200 lamps on controllers of at most 100", [](TNewPrjDlg& d) {
             d.EdPxCnt()->setValue(1200);
             d.EdCtlLamps()->setValue(100);
         }, {35, 35}},
        {"1200 lamps on one controller, the split declined", [](TNewPrjDlg& d) {
             d.EdPxCnt()->setValue(1200);
             d.EdCtlLamps()->setValue(200);
             d.SplitCtl()->setChecked(false);
         }, {35, 35}},
        {"vertical line without clones after a matrix with clones",
         [](TNewPrjDlg& d) {
             d.PlacePxModeItems()->button(2)->setChecked(true);
             d.EdClCnt()->setValue(2);
             d.PlacePxModeItems()->button(1)->setChecked(true);
             d.EdClCnt()->setValue(0);
         },
         {4, 4}},
    };
    int run = 0;
    for (const Case& c : cases) {
        TNewPrjDlg stored(nullptr);
        c.set(stored);
        // The starting state is checked before it is stored. Otherwise a wrong size that is saved
        // and restored faithfully would look like a success.
        ASSERT_EQ(QSize(stored.EdMX()->value(), stored.EdMY()->value()), c.matrix) << c.name;
        const QString path = FDir.filePath(QStringLiteral("cuewright%1.ini").arg(++run));
        {
            // The writing QSettings lives only in this block, so its contents are written out
            // before the file is opened for reading.
            QSettings settings(path, QSettings::IniFormat);
            settings.beginGroup(QStringLiteral("NewPrjDlg"));
            stored.SaveSettings(settings);
            settings.endGroup();
            // Asked for after endGroup(), the keys carry the group's name. The list is exact: a
            // value newly stored or no longer stored fails here, which guards the format of
            // existing settings files.
            EXPECT_EQ(settings.allKeys(),
                      (QStringList{"NewPrjDlg/EdClCnt.Value", "NewPrjDlg/EdCtlLamps.Value", "NewPrjDlg/EdHeight.Value",
                                   "NewPrjDlg/EdMX.Value", "NewPrjDlg/EdMY.Value", "NewPrjDlg/EdPxCnt.Value",
                                   "NewPrjDlg/EdWidth.Value", "NewPrjDlg/MatrixSz.Enabled",
                                   "NewPrjDlg/PlaceClMode.Enabled", "NewPrjDlg/PlaceClMode.ItemIndex",
                                   "NewPrjDlg/PlacePxMode.ItemIndex", "NewPrjDlg/SplitCtl.Checked"}))
                << c.name;
        }

        QSettings settings(path, QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("NewPrjDlg"));
        FDlg = std::make_unique<TNewPrjDlg>(nullptr);
        FDlg->RestoreSettings(settings);
        const TNewProjectValues a = stored.Values();
        const TNewProjectValues b = FDlg->Values();
        EXPECT_EQ(std::tie(b.PixelCount, b.PixelPlace, b.MatrixX, b.MatrixY, b.CloneCount, b.ClonePlace, b.Width,
                           b.Height, b.ControllerLamps),
                  std::tie(a.PixelCount, a.PixelPlace, a.MatrixX, a.MatrixY, a.CloneCount, a.ClonePlace, a.Width,
                           a.Height, a.ControllerLamps))
            << c.name;
        // Declined, the split keeps its size for when it is wanted again.
        EXPECT_EQ(FDlg->SplitCtl()->isChecked(), stored.SplitCtl()->isChecked()) << c.name;
        // These controls are compared directly because Values() gives 0 for a declined split and
        // would hide a lost size.
        EXPECT_EQ(FDlg->EdCtlLamps()->value(), stored.EdCtlLamps()->value()) << c.name;
        EXPECT_EQ(FDlg->EdCtlLamps()->isEnabled(), stored.SplitCtl()->isChecked()) << c.name;
        EXPECT_EQ(FDlg->MatrixSz()->isEnabled(), stored.MatrixSz()->isEnabled()) << c.name;
        EXPECT_EQ(FDlg->PlaceClMode()->isEnabled(), stored.PlaceClMode()->isEnabled()) << c.name;
    }
}

TEST_F(NewPrjDlgTest, ContradictoryStoredValuesComeBackConsistent)
{
    struct Case {
        const char* name;
        QString ini;
        bool matrixEnabled;
        bool placeClEnabled;
        QSize matrix;
        int count;
        int width;
    };
    // Only count and X decide when the file disagrees with itself. 64 pixels with X at 4 give 16
    // rows, whatever Y says, and 128 with X at 16 give 8. The count 99999 is held to 20000 and X
    // is raised from 0 into its range and on to 16, the least that 20000 allows, which leaves 1250
    // rows. Text that is no number, and an item index without a button, leave the dialog's own
    // value.
    const Case cases[] = {
        {"enabled states follow the choices, not the file",
         "MatrixSz.Enabled=true\nPlaceClMode.Enabled=false\nPlacePxMode.ItemIndex=0\nEdClCnt.Value=3\n", false, true,
         {4, 4}, 16, 800},
        {"sizes disabled in the file are usable for a matrix",
         "MatrixSz.Enabled=false\nPlaceClMode.Enabled=true\nPlacePxMode.ItemIndex=2\nEdClCnt.Value=0\n", true, false,
         {4, 4}, 16, 800},
        {"a Y too small for the count comes back as the rows X makes of it",
         "EdPxCnt.Value=64\nEdMX.Value=4\nEdMY.Value=2\n", false, false, {4, 16}, 64, 800},
        {"so does a Y too large",
         "EdPxCnt.Value=128\nEdMX.Value=16\nEdMY.Value=16\n", false, false, {16, 8}, 128, 800},
        {"out of range values are held to the range, the matrix follows",
         "EdPxCnt.Value=99999\nEdMX.Value=0\nEdMY.Value=99999\nEdWidth.Value=99999\n", false, false, {16, 1250},
         20000, 4000},
        {"unreadable values and a missing item keep what the dialog had",
         "EdPxCnt.Value=many\nPlacePxMode.ItemIndex=7\nEdWidth.Value=\n", false, false, {4, 4}, 16, 800},
    };
    int run = 0;
    for (const Case& c : cases) {
        // A file of its own each time: QSettings caches a file's contents and
        // may miss a rewrite of equal length within the same second.
        const QString path = FDir.filePath(QStringLiteral("edited%1.ini").arg(++run));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The text is written by hand below the section's name, so that states the dialog itself
        // would never store can be read back.
        file.write(("[NewPrjDlg]\n" + c.ini).toUtf8());
        file.close();
        QSettings settings(path, QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("NewPrjDlg"));
        FDlg = std::make_unique<TNewPrjDlg>(nullptr);
        FDlg->RestoreSettings(settings);
        EXPECT_EQ(FDlg->MatrixSz()->isEnabled(), c.matrixEnabled) << c.name;
        EXPECT_EQ(FDlg->PlaceClMode()->isEnabled(), c.placeClEnabled) << c.name;
        EXPECT_EQ(Matrix(), c.matrix) << c.name;
        EXPECT_EQ(FDlg->EdPxCnt()->value(), c.count) << c.name;
        EXPECT_EQ(FDlg->EdWidth()->value(), c.width) << c.name;
    }
}

namespace {

using TPositions = std::vector<std::pair<qint32, qint32>>;

// The order is that of the template's pixels, so comparing two lists checks the numbering along
// the wiring as well as the places.
TPositions Positions(const TProject& project)
{
    TPositions result;
    for (const TPixel* p : project.Template().Pixels())
        result.emplace_back(p->X(), p->Y());
    return result;
}

// Lamps start at 26, 26 and one of the steps is 0. Line(16, 26, 0) runs along X from 26 to 26 + 26
// * 15 = 416.
TPositions Line(int count, int dx, int dy)
{
    TPositions result;
    for (int k = 0; k < count; ++k)
        result.emplace_back(26 + dx * k, 26 + dy * k);
    return result;
}

// Here the dialog is the one owned by the windows, reached through the command. Project() gives
// null until a project has been made, so the tests assert it before using it.
class NewPrjCommandTest : public WindowsFixture {
protected:
    TProject* Project() const { return FWindows->WorkScreen->Project(); }
    TNewPrjDlg* Dialog() const { return FWindows->NewPrjDlg; }

    // The dialog is answered with its buttons, as the user would.
    void AnswerWith(QPushButton* (TNewPrjDlg::*button)() const, std::function<void(TNewPrjDlg&)> set = {})
    {
        // The callback runs later, inside the command and after this method has returned, so the
        // button and the setter are captured by value. The values are set before the click,
        // because the click closes the dialog, and the result tells the command whether it was
        // accepted.
        FPrompter->OnDialog = [this, button, set](QDialog& dialog) {
            EXPECT_EQ(&dialog, Dialog());
            EXPECT_TRUE(dialog.isVisible());
            if (set)
                set(*Dialog());
            QTest::mouseClick((Dialog()->*button)(), Qt::LeftButton);
            return dialog.result() == QDialog::Accepted;
        };
    }

    const QString FQuestion = QStringLiteral("Attention!|Current project not saved!\rDo you want to save it?");
};

} // namespace

TEST_F(NewPrjCommandTest, CreateGeneratesTheLayoutOfTheDialogsValues)
{
    struct Case {
        const char* name;
        std::function<void(TNewPrjDlg&)> set;
        TPositions pixels;
        int clones;
        // The first clone of each set, the sets in order.
        TPositions firstClones;
        QSize screen;
    };
    // 18 pixels in rows of 4 fill four rows, and the last two stand in a fifth: the column is k %
    // 4 and the row k / 4.
    TPositions matrixOf18;
    for (int k = 0; k < 18; ++k)
        matrixOf18.emplace_back(26 + 26 * (k % 4), 26 + 26 * (k / 4));
    TPositions matrixOf256;
    for (int k = 0; k < 256; ++k)
        matrixOf256.emplace_back(26 + 26 * (k % 16), 26 + 26 * (k / 16));
    // The clone sets to the right follow the line of 16 at a distance of 16 * 26 = 416, so they
    // start at 442, 858 and so on. The last one starts at 2522 and ends at 2912, and the screen
    // grows to 39 past that, 2951. The vertical line ends at 26 + 26 * 127 = 3328, which gives
    // 3367 in the same way. A screen that is large enough keeps the size asked for.
    const Case cases[] = {
        {"defaults", {}, Line(16, 26, 0), 0, {}, {800, 800}},
        {"matrix of 18 four wide: rows of 4, 4, 4, 4 and 2",
         [](TNewPrjDlg& d) {
             ClickItem(d.PlacePxModeItems(), 2);
             d.EdPxCnt()->setValue(18);
             d.EdMX()->setValue(4);
         },
         matrixOf18, 0, {}, {800, 800}},
        {"every lamp a pixel map names, typed into the dialog: 16 rows of 16",
         [](TNewPrjDlg& d) {
             ClickItem(d.PlacePxModeItems(), 2);
             d.EdPxCnt()->setFocus();
             d.EdPxCnt()->selectAll();
             // No Tab follows the digits, so it is the click on Create that has to bring the
             // number in.
             QTest::keyClicks(d.EdPxCnt(), QStringLiteral("256"));
         },
         matrixOf256, 0, {}, {800, 800}},
        {"six clone sets to the right widen the screen",
         [](TNewPrjDlg& d) { d.EdClCnt()->setValue(6); }, Line(16, 26, 0), 96,
         {{442, 26}, {858, 26}, {1274, 26}, {1690, 26}, {2106, 26}, {2522, 26}}, {2951, 800}},
        {"a vertical line of 128 heightens the screen",
         [](TNewPrjDlg& d) {
             ClickItem(d.PlacePxModeItems(), 1);
             d.EdPxCnt()->setValue(128);
         },
         Line(128, 0, 26), 0, {}, {800, 3367}},
        {"clone sets below on a screen of its own size",
         [](TNewPrjDlg& d) {
             d.EdClCnt()->setValue(2);
             ClickItem(d.PlaceClModeItems(), 1);
             d.EdWidth()->setValue(1200);
             d.EdHeight()->setValue(300);
         },
         Line(16, 26, 0), 32, {{26, 52}, {26, 78}}, {1200, 300}},
    };
    for (const Case& c : cases) {
        // Every case gets new windows. With a project left from the case before, ActNew would
        // first ask whether to save it, and the dialog would still hold the old values.
        CreateWindows();
        StartWith({});
        FWindows->LCW->show();
        AnswerWith(&TNewPrjDlg::BtnCreate, c.set);
        const int before = LogCount();
        RunCommand("ActNew");
        EXPECT_EQ(FPrompter->Asked, QStringList{"dialog NewPrjDlg"}) << c.name << ": no project, no question";
        ASSERT_NE(Project(), nullptr) << c.name;
        EXPECT_EQ(Positions(*Project()), c.pixels) << c.name;
        for (int i = 0; i < Project()->PixelCount(); ++i)
            EXPECT_EQ(Project()->Template().Pixels()[i]->Id(), i) << c.name;
        const auto& clones = Project()->Template().Clones();
        ASSERT_EQ(clones.Count(), c.clones) << c.name;
        for (size_t set = 0; set < c.firstClones.size(); ++set) {
            // Clones are stored set after set, each as long as the pixel list. With 16 pixels the
            // second set starts at index 16.
            const TClone* first = clones[int(set) * Project()->PixelCount()];
            EXPECT_EQ(std::make_pair(first->X(), first->Y()), c.firstClones[set]) << c.name << ", set " << set;
        }
        EXPECT_EQ(QSize(Project()->Width(), Project()->Height()), c.screen) << c.name;
        EXPECT_TRUE(Project()->Selection().IsEmpty()) << c.name;
        EXPECT_TRUE(Project()->FileName().isEmpty()) << c.name;
        EXPECT_TRUE(Project()->Modyfied()) << c.name;
        // Checked first, because back() on an empty list has no defined result.
        ASSERT_GT(LogCount(), before) << c.name;
        EXPECT_EQ(LogEntries(before).back(), TEntry(0, "Created new project")) << c.name;
    }
}

namespace {

// Typed as the user does: the value counts once the field is left, which
// takes the keyboard in the dialog's window.
void Type(QSpinBox* edit, const QString& text)
{
    edit->window()->activateWindow();
    QApplication::setActiveWindow(edit->window());
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
}

void ClickBox(QCheckBox* box)
{
    // A failed ASSERT leaves only this function, not the test that called it. The box is visible
    // only at more than 256 lamps, so the count has to be entered before.
    ASSERT_TRUE(box->isVisible());
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

// A 40 x 30 facade, as a user types it.
void Facade(TNewPrjDlg& d)
{
    // The count must come before X. Typed first, 40 would give a single row for the 16 pixels, and
    // 1200 would then square the matrix to 35 x 35. In this order 1200 gives 35 x 35 and X at 40
    // turns it into 30 rows.
    ClickItem(d.PlacePxModeItems(), 2);
    Type(d.EdPxCnt(), QStringLiteral("1200"));
    Type(d.EdMX(), QStringLiteral("40"));
}

std::vector<int> LampCounts(const TProject& project)
{
    std::vector<int> result;
    for (int c = 0; c < project.Controllers().Count(); ++c)
        result.push_back(project.Controllers().LampCount(c));
    return result;
}

QByteArray Contents(const QString& path)
{
    QFile file(path);
    // EXPECT is used because ASSERT returns without a value and cannot stand in a function that
    // returns one. An unopened file is reported and then read as empty.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

} // namespace

TEST_F(NewPrjCommandTest, LargeLayoutsAreMadeOnControllersOfAtMostNLamps)
{
    struct Case {
        const char* name;
        std::function<void(TNewPrjDlg&)> set;
        std::vector<int> lamps;
    };
    // Controllers are filled to the limit one after another, and the last takes what is left: 1200
    // is four times 256 and 176 more, or twelve times 100, and 257 leaves a single lamp for the
    // second.
    const Case cases[] = {
        {"a facade of 1200 with the box as it comes", Facade, {256, 256, 256, 256, 176}},
        {"the box unchecked: one controller",
         [](TNewPrjDlg& d) {
             Facade(d);
             ClickBox(d.SplitCtl());
         },
         {1200}},
        {"at most 100 typed",
         [](TNewPrjDlg& d) {
             Facade(d);
             Type(d.EdCtlLamps(), QStringLiteral("100"));
         },
         std::vector<int>(12, 100)},
        {"one lamp more than a pixel map names",
         [](TNewPrjDlg& d) { Type(d.EdPxCnt(), QStringLiteral("257")); }, {256, 1}},
    };
    for (const Case& c : cases) {
        CreateWindows();
        StartWith({});
        FWindows->LCW->show();
        AnswerWith(&TNewPrjDlg::BtnCreate, c.set);
        RunCommand("ActNew");
        ASSERT_NE(Project(), nullptr) << c.name;
        const TControllers& controllers = Project()->Controllers();
        EXPECT_EQ(LampCounts(*Project()), c.lamps) << c.name;
        // Cut in wiring order: each controller's lamps follow on from the
        // last one's, numbered from 0.
        int pixel = 0;
        // The pixel number is not reset between controllers. That makes the inner checks prove one
        // unbroken run, and the comparison after the loop proves that no lamp was left over.
        for (int ctl = 0; ctl < controllers.Count(); ++ctl) {
            EXPECT_EQ(controllers.Controller(ctl).Name(), TControllers::DefaultName(ctl)) << c.name;
            for (int place = 0; place < controllers.LampCount(ctl); ++place, ++pixel) {
                ASSERT_EQ(controllers.ControllerOf(pixel), ctl) << c.name << ", pixel " << pixel;
                ASSERT_EQ(controllers.PlaceOnController(pixel), place) << c.name << ", pixel " << pixel;
            }
        }
        EXPECT_EQ(pixel, Project()->PixelCount()) << c.name;
        // That is how the project was made, not a step to take back, and
        // it is as modified as any new project.
        EXPECT_EQ(FWindows->Document().UndoStack().count(), 0) << c.name;
        // The empty undo stack and the modified mark belong together: there is nothing to undo,
        // yet the project still has to be saved.
        EXPECT_TRUE(Project()->Modyfied()) << c.name;
        EXPECT_EQ(LogEntries().back(), TEntry(0, "Created new project")) << c.name;
    }
}

TEST_F(NewPrjCommandTest, UpToOneControllersLampsTheFileIsWhatTheLastVersionWrote)
{
    StartWith({});
    FWindows->LCW->show();
    AnswerWith(&TNewPrjDlg::BtnCreate, [](TNewPrjDlg& d) {
        ClickItem(d.PlacePxModeItems(), 2);
        // A split asked for at a larger count does not outlive it.
        Type(d.EdPxCnt(), QStringLiteral("300"));
        Type(d.EdCtlLamps(), QStringLiteral("100"));
        Type(d.EdPxCnt(), QStringLiteral("256"));
        // X has to be typed here. Coming down from 300, which gives 18 x 17, a count of 256 still
        // fits, so X would stay at 18 with 15 rows instead of 16 x 16.
        Type(d.EdMX(), QStringLiteral("16"));
        EXPECT_FALSE(d.SplitCtl()->isVisible());
        EXPECT_FALSE(d.EdCtlLamps()->isVisible());
    });
    RunCommand("ActNew");
    ASSERT_NE(Project(), nullptr);
    EXPECT_EQ(Project()->Controllers().Count(), 1);
    EXPECT_TRUE(Project()->Controllers().IsDefault());
    const QString saved = TempPath(QStringLiteral("matrix256.lcwbp"));
    FPrompter->FileNames = {saved};
    RunCommand("ActSaveAs");
    // The files are compared byte for byte, without translating line ends, so any change of the
    // written format shows, even one that reads back the same.
    EXPECT_EQ(Contents(saved), Contents(QStringLiteral(CUEWRIGHT_TEST_DATA "/golden/matrix256.lcwbp")));
}

TEST_F(NewPrjCommandTest, TheSplitIsKeptForTheNextStart)
{
    // First start: a facade on controllers of at most 200.
    StartWith({});
    FWindows->LCW->show();
    AnswerWith(&TNewPrjDlg::BtnCreate, [](TNewPrjDlg& d) {
        Facade(d);
        Type(d.EdCtlLamps(), QStringLiteral("200"));
    });
    RunCommand("ActNew");
    EXPECT_EQ(LampCounts(*Project()), std::vector<int>(6, 200));

    // The next start's dialog opens as it was left; now it is declined.
    FPrompter->Answers = {TPrompter::No};
    RestartWindows();
    StartWith({});
    FWindows->LCW->show();
    AnswerWith(&TNewPrjDlg::BtnCreate, [](TNewPrjDlg& d) {
        // These checks run inside the callback, before anything is clicked, so they see the dialog
        // as the restart restored it.
        EXPECT_TRUE(d.SplitCtl()->isVisible());
        EXPECT_TRUE(d.SplitCtl()->isChecked());
        EXPECT_EQ(d.EdCtlLamps()->value(), 200);
        ClickBox(d.SplitCtl());
    });
    RunCommand("ActNew");
    EXPECT_EQ(LampCounts(*Project()), std::vector<int>{1200});

    // And the start after that, from the stored values without the dialog.
    RestartWindows();
    // With -N the project is made at the start, without a command or a dialog, so its single
    // controller can only come from the stored settings.
    StartWith({QStringLiteral("-N")});
    ASSERT_NE(Project(), nullptr);
    EXPECT_EQ(LampCounts(*Project()), std::vector<int>{1200}) << "declined stays declined";
    EXPECT_FALSE(Dialog()->SplitCtl()->isChecked());
    EXPECT_EQ(Dialog()->EdCtlLamps()->value(), 200);
    EXPECT_FALSE(Dialog()->EdCtlLamps()->isEnabled());
}

TEST_F(NewPrjCommandTest, TheQuestionComesFirstAndCancellingItShowsNoDialog)
{
    TProject* project = StartWithEmptyProject();
    FWindows->LCW->show();
    FPrompter->Answers = {TPrompter::Cancel};
    // The answer is prepared although it must not be used. If the dialog came up after all, Asked
    // would hold a second entry.
    AnswerWith(&TNewPrjDlg::BtnCreate);
    const int before = LogCount();
    RunCommand("ActNew");
    EXPECT_EQ(FPrompter->Asked, QStringList{FQuestion});
    EXPECT_EQ(Project(), project);
    EXPECT_EQ(Project()->PixelCount(), 0);
    EXPECT_EQ(LogCount(), before);
}

TEST_F(NewPrjCommandTest, CancellingTheDialogKeepsTheProject)
{
    StartWithEmptyProject();
    FWindows->LCW->show();
    FPrompter->Answers = {TPrompter::No};
    // A value is changed before cancelling, so the test also shows that nothing set in a cancelled
    // dialog reaches the project.
    AnswerWith(&TNewPrjDlg::BtnCancel, [](TNewPrjDlg& d) { d.EdClCnt()->setValue(2); });
    const int before = LogCount();
    RunCommand("ActNew");
    EXPECT_EQ(FPrompter->Asked, (QStringList{FQuestion, "dialog NewPrjDlg"}));
    // Answering No only declines the saving. The project may not be dropped at that point, since
    // the dialog that follows can still be cancelled.
    ASSERT_NE(Project(), nullptr);
    EXPECT_EQ(Project()->PixelCount(), 0) << "a new project would have 16 pixels";
    EXPECT_EQ(LogCount(), before);
}

TEST_F(NewPrjCommandTest, AnsweringNoToTheQuestionGoesOnToTheDialog)
{
    StartWithEmptyProject();
    FWindows->LCW->show();
    FPrompter->Answers = {TPrompter::No};
    AnswerWith(&TNewPrjDlg::BtnCreate);
    RunCommand("ActNew");
    EXPECT_EQ(FPrompter->Asked, (QStringList{FQuestion, "dialog NewPrjDlg"}));
    EXPECT_EQ(Project()->PixelCount(), 16);
    // The old project was empty, so 16 pixels show that it was replaced, and the id 0 that the new
    // one does not count on from somewhere else.
    EXPECT_EQ(Project()->Template().Pixels()[0]->Id(), 0) << "the numbering starts again";
}

TEST_F(NewPrjCommandTest, WithTheMainWindowHiddenTheDialogsValuesAreUsedUnasked)
{
    StartWith({});
    Dialog()->PlacePxModeItems()->button(1)->setChecked(true);
    Dialog()->EdPxCnt()->setValue(24);
    // The main window is never shown in this test. Should the dialog appear all the same, it would
    // be cancelled and no project made, so the project below proves that nobody was asked.
    AnswerWith(&TNewPrjDlg::BtnCancel);
    RunCommand("ActNew");
    EXPECT_TRUE(FPrompter->Asked.isEmpty());
    ASSERT_NE(Project(), nullptr);
    EXPECT_EQ(Positions(*Project()), Line(24, 0, 26));
    EXPECT_EQ(LogEntries().back(), TEntry(0, "Created new project"));
}

TEST_F(NewPrjCommandTest, DialogOpensNearTheWindowShowingTheVirtualScreen)
{
    // Where the dialog goes for a reference is checked above; here only which
    // window is the reference.
    // The dialog's outer size counts: once shown it has a frame.
    const auto near = [this](const QRect& r) {
        // The same rule as in the placement test, but with the size read when needed, since the
        // window frame differs between systems and cannot be written down as a number.
        const QSize size = Dialog()->frameGeometry().size();
        const QPoint centred(r.x() + r.width() / 2 - size.width() / 2, r.y() + r.height() / 2 - size.height() / 2);
        return centred.y() > r.y() ? centred : QPoint(centred.x(), r.y() + r.height() + 25);
    };
    StartWith({});
    // Shown once, so that its frame is known when it is placed, as it is
    // from the second time on.
    Dialog()->show();
    Dialog()->hide();
    TLCW* main = FWindows->LCW;
    TWorkScreen* screen = FWindows->WorkScreen;
    main->show();
    main->setGeometry(40, 30, 760, 62);
    QPoint shownAt;
    FPrompter->OnDialog = [&shownAt](QDialog& dialog) {
        shownAt = dialog.pos();
        // False counts as cancelled, so none of the runs makes a project and the next ActNew goes
        // straight to the dialog without a question about saving.
        return false;
    };

    screen->hide();
    RunCommand("ActNew");
    EXPECT_EQ(shownAt, near(main->frameGeometry())) << "the virtual screen is hidden";

    screen->show();
    screen->setGeometry(100, 100, 500, 400);
    // Floating, docking and geometry changes may settle only with the events that follow, so these
    // are run before the frames are read.
    QCoreApplication::processEvents();
    ASSERT_TRUE(screen->isFloating());
    // If both windows led to the same position, the check after the command could not tell which
    // of them was used.
    ASSERT_NE(near(screen->frameGeometry()), near(main->frameGeometry()));
    RunCommand("ActNew");
    EXPECT_EQ(shownAt, near(screen->frameGeometry())) << "a floating virtual screen is a window of its own";

    screen->setFloating(false);
    QCoreApplication::processEvents();
    ASSERT_EQ(screen->window(), main);
    RunCommand("ActNew");
    EXPECT_EQ(shownAt, near(main->frameGeometry())) << "a docked virtual screen shows in the main window";
}

TEST_F(NewPrjCommandTest, TheRealPromptShowsTheDialogModally)
{
    // This replaces the prompter that answers through callbacks, so the dialog really runs its own
    // event loop here.
    FWindows->SetPrompter(std::make_unique<TDialogPrompter>(FWindows->LCW));
    StartWith({});
    FWindows->LCW->show();
    bool shownModally = false;
    bool createFocused = false;
    Idle();
    // A disabled action ignores trigger(), and the test would then fail without showing why.
    ASSERT_TRUE(FWindows->LCW->Actions()["ActNew"]->isEnabled());
    // Queued before the trigger below, which returns only once the dialog has closed. The modal
    // window and the focus are noted before the first click, because clicking an item moves the
    // focus away from Create.
    QTimer::singleShot(0, [this, &shownModally, &createFocused] {
        shownModally = QApplication::activeModalWidget() == Dialog();
        createFocused = Dialog()->focusWidget() == Dialog()->BtnCreate();
        ClickItem(Dialog()->PlacePxModeItems(), 1);
        QTest::mouseClick(Dialog()->BtnCreate(), Qt::LeftButton);
    });
    // Should the click miss, the run must not hang in the dialog.
    QTimer::singleShot(5000, Dialog(), &QDialog::reject);
    FWindows->LCW->Actions()["ActNew"]->trigger();
    EXPECT_TRUE(shownModally);
    EXPECT_TRUE(createFocused);
    ASSERT_NE(Project(), nullptr);
    // The vertical line is not the default, so this layout proves that the click on the item
    // arrived and not just the one on Create.
    EXPECT_EQ(Positions(*Project()), Line(16, 0, 26));
}
