/*
 * Drives the fill dialog with real mouse and key events and checks that spin edits, pickers,
 * swatch and DlgColor() agree. A colour can enter by a call, by a picker, by typing or by restored
 * settings, and the tests follow each way through to the others. Two byte orders meet here:
 * DlgColor() has red in its lowest byte, while a picker's Color() is opaque with red in bits 16 to
 * 23. The remaining tests cover the limits of fade and brightness, the fixed layout and the ways
 * to close the dialog.
 */
#include "app/colorpicker.h"
#include "app/filldlg.h"
#include "support/qtprint.h"

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

class FillDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FDlg = std::make_unique<TFillDlg>(nullptr);
        FDlg->show();
        // Mouse, focus and painting tests need a window that is really on screen, so each test
        // starts only once it is exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(FDlg.get()));
    }

    // The colour the swatch really paints, read from its middle.
    QColor SwatchColor() const
    {
        // The middle is taken from the grabbed image and not from the widget, as the two sizes
        // differ on a scaled display.
        const QImage image = FDlg->Col()->grab().toImage();
        return image.pixelColor(image.width() / 2, image.height() / 2);
    }

    // One colour component with both its controls. Shift is the place of its byte in the picker's
    // Color(), which is not its place in DlgColor().
    struct TComponentUnderTest {
        const char* Name;
        TColorPicker* Picker;
        QSpinBox* Edit;
        int Shift;
    };
    std::vector<TComponentUnderTest> Components() const
    {
        return {{"red", FDlg->R(), FDlg->ER(), 16}, {"green", FDlg->G(), FDlg->EG(), 8}, {"blue", FDlg->B(), FDlg->EB(), 0}};
    }

    std::unique_ptr<TFillDlg> FDlg;
};

} // namespace

TEST_F(FillDlgTest, DlgColorSetsSpinEditsPickersAndSwatch)
{
    const TColor orange = RGBToColor(255, 128, 0);
    FDlg->SetDlgColor(orange);
    EXPECT_EQ(FDlg->ER()->value(), 255);
    EXPECT_EQ(FDlg->EG()->value(), 128);
    EXPECT_EQ(FDlg->EB()->value(), 0);
    // Each picker holds only its own component: green 128 is hex 80 and gives FF008000, without
    // the red of 255.
    EXPECT_EQ(FDlg->R()->Color(), 0xFFFF0000u);
    EXPECT_EQ(FDlg->G()->Color(), 0xFF008000u);
    EXPECT_EQ(FDlg->B()->Color(), 0xFF000000u);
    EXPECT_EQ(SwatchColor(), QColor(255, 128, 0));
    EXPECT_EQ(FDlg->DlgColor(), orange);

    // Bytes must not trade places on the way in or out.
    const TColor mixed = RGBToColor(10, 20, 30);
    FDlg->SetDlgColor(mixed);
    EXPECT_EQ(FDlg->R()->Color(), 0xFF0A0000u);
    EXPECT_EQ(FDlg->G()->Color(), 0xFF001400u);
    EXPECT_EQ(FDlg->B()->Color(), 0xFF00001Eu);
    EXPECT_EQ(SwatchColor(), QColor(10, 20, 30));
    EXPECT_EQ(FDlg->DlgColor(), mixed);
}

TEST_F(FillDlgTest, ANewDialogsPickersShowItsSpinEdits)
{
    // No colour was set, so this is the starting state: all three components at 255.
    EXPECT_EQ(FDlg->DlgColor(), RGBToColor(255, 255, 255));
    EXPECT_EQ(FDlg->R()->Color(), 0xFFFF0000u);
    EXPECT_EQ(FDlg->G()->Color(), 0xFF00FF00u);
    EXPECT_EQ(FDlg->B()->Color(), 0xFF0000FFu);
    EXPECT_EQ(SwatchColor(), QColor(255, 255, 255));
}

TEST_F(FillDlgTest, RestoredSpinEditValuesReachPickersAndSwatch)
{
    // The settings put the stored values in without the dialog noticing.
    for (auto [edit, value] : {std::pair{FDlg->ER(), 40}, std::pair{FDlg->EG(), 128}, std::pair{FDlg->EB(), 7}}) {
        // Holds back the spin edit's signals until the end of this pass, so the value changes and
        // nothing else hears of it.
        const QSignalBlocker blocker(edit);
        edit->setValue(value);
    }
    EXPECT_EQ(FDlg->G()->Color(), 0xFF00FF00u) << "the pickers keep their colour until told";
    // Carries the silently set values on to the pickers and the swatch: 40 becomes hex 28 in the
    // red byte.
    FDlg->RestoreProperties();
    EXPECT_EQ(FDlg->R()->Color(), 0xFF280000u);
    EXPECT_EQ(FDlg->G()->Color(), 0xFF008000u);
    EXPECT_EQ(FDlg->B()->Color(), 0xFF000007u);
    EXPECT_EQ(SwatchColor(), QColor(40, 128, 7));
}

TEST_F(FillDlgTest, DraggingAPickerDrivesItsSpinEditAndTheSwatch)
{
    FDlg->SetDlgColor(RGBToColor(50, 60, 70));
    for (const TComponentUnderTest& c : Components()) {
        SCOPED_TRACE(c.Name);
        TColorPicker* picker = c.Picker;
        // The bar is narrower than 256 pixels: a point picks the value
        // nearest to it, within one step.
        const int y = picker->height() / 2;
        QTest::mousePress(picker, Qt::LeftButton, {}, QPoint(picker->PositionOf(10), y));
        EXPECT_NEAR(c.Edit->value(), 10, 1);
        QTest::mouseMove(picker, QPoint(picker->PositionOf(200), y));
        EXPECT_NEAR(c.Edit->value(), 200, 1);
        // Past the ends of the bar the value stops at its limits.
        QTest::mouseMove(picker, QPoint(picker->width() + 30, y));
        EXPECT_EQ(c.Edit->value(), 255);
        QTest::mouseMove(picker, QPoint(-30, y));
        EXPECT_EQ(c.Edit->value(), 0);
        // The release is at 128 and the move after it at 250; the value must stay 0 through both.
        QTest::mouseRelease(picker, Qt::LeftButton, {}, QPoint(picker->PositionOf(128), y));
        QTest::mouseMove(picker, QPoint(picker->PositionOf(250), y));
        EXPECT_EQ(c.Edit->value(), 0) << "moving without a button picks nothing";
        QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(picker->PositionOf(100), y));
        // The point may pick 99 or 101 as well, so the colour check below uses the value actually
        // picked.
        const int picked = c.Edit->value();
        EXPECT_NEAR(picked, 100, 1);
        // The spin edit's echo leaves the picker with only its own component.
        EXPECT_EQ(picker->Color(), 0xFF000000u | (quint32(picked) << c.Shift));
    }
    const TColor picked = FDlg->DlgColor();
    // Takes the colour apart with red lowest, then checks each byte against its picker, so all
    // three routes must give the same numbers.
    EXPECT_EQ(SwatchColor(), QColor(picked & 0xFF, (picked >> 8) & 0xFF, (picked >> 16) & 0xFF));
    EXPECT_EQ(picked & 0xFF, FDlg->R()->Value());
    EXPECT_EQ((picked >> 8) & 0xFF, FDlg->G()->Value());
    EXPECT_EQ((picked >> 16) & 0xFF, FDlg->B()->Value());
}

TEST_F(FillDlgTest, KeysOnAPickerStepItsValue)
{
    // One step below the limit: the first key reaches 255 and the second shows that it stops there
    // instead of wrapping to 0.
    FDlg->SetDlgColor(RGBToColor(0, 254, 0));
    TColorPicker* picker = FDlg->G();
    picker->setFocus();
    QTest::keyClick(picker, Qt::Key_Right);
    EXPECT_EQ(FDlg->EG()->value(), 255);
    QTest::keyClick(picker, Qt::Key_Right);
    EXPECT_EQ(FDlg->EG()->value(), 255);
    QTest::keyClick(picker, Qt::Key_Home);
    EXPECT_EQ(FDlg->EG()->value(), 0);
    QTest::keyClick(picker, Qt::Key_Left);
    EXPECT_EQ(FDlg->EG()->value(), 0);
}

TEST_F(FillDlgTest, TypingIntoASpinEditMovesItsPicker)
{
    for (const TComponentUnderTest& c : Components()) {
        SCOPED_TRACE(c.Name);
        TColorPicker* picker = c.Picker;
        // The text field inside the spin box receives the typing. It is an internal child, so its
        // presence is checked before use.
        QLineEdit* line = c.Edit->findChild<QLineEdit*>();
        ASSERT_NE(line, nullptr);
        c.Edit->setFocus();
        // Without the selection the digits would be added to the number already there instead of
        // replacing it.
        line->selectAll();
        QTest::keyClicks(line, QStringLiteral("100"));
        EXPECT_EQ(c.Edit->value(), 100);
        EXPECT_EQ(picker->Color(), 0xFF000000u | (100u << c.Shift));
        EXPECT_EQ(picker->Value(), 100);

        // The marker is drawn where the value is and nowhere else.
        const QImage image = picker->grab().toImage();
        // This row near the bottom edge is plain background except where the marker is, and its
        // left end serves as the reference colour.
        const int y = image.height() - 2;
        const QColor background = image.pixelColor(1, y);
        EXPECT_NE(image.pixelColor(picker->PositionOf(100), y), background);
        EXPECT_EQ(image.pixelColor(picker->PositionOf(255), y), background);
        EXPECT_EQ(image.pixelColor(picker->PositionOf(0), y), background);
    }
    EXPECT_EQ(SwatchColor(), QColor(100, 100, 100));
}

TEST_F(FillDlgTest, FadeAndBrightKeepTheirValuesWithinRange)
{
    struct TCase {
        int Fade, Bright, ExpectedFade, ExpectedBright;
    };
    // The limits themselves must pass unchanged, and values beyond them are clamped: -300 becomes
    // -128 and 300 becomes 255.
    for (const TCase& c : {TCase{-128, 0, -128, 0}, TCase{127, 255, 127, 255}, TCase{-300, 300, -128, 255}}) {
        FDlg->SetFadeValue(c.Fade);
        FDlg->SetBrightValue(c.Bright);
        EXPECT_EQ(FDlg->FadeValue(), c.ExpectedFade) << c.Fade;
        EXPECT_EQ(FDlg->BrightValue(), c.ExpectedBright) << c.Bright;
    }
    EXPECT_EQ(FDlg->DlgColor(), RGBToColor(255, 255, 255)) << "fade and brightness stay out of the colour";
}

TEST_F(FillDlgTest, EveryControlFitsTheFixedDialog)
{
    EXPECT_EQ(FDlg->size(), QSize(414, 237));
    EXPECT_EQ(FDlg->Col()->size(), QSize(89, 105));
    const QRect inside = FDlg->rect();
    for (QWidget* child : FDlg->findChildren<QWidget*>()) {
        // Only visible direct children count: geometry() is relative to the parent, so a deeper
        // widget could not be compared with the dialog's rectangle.
        if (!child->isVisibleTo(FDlg.get()) || child->parentWidget() != FDlg.get())
            continue;
        EXPECT_TRUE(inside.contains(child->geometry())) << child->objectName().toStdString();
        // A control narrower than its minimum hint would cut off its text. Widgets without a hint
        // report -1 and pass.
        EXPECT_GE(child->width(), child->minimumSizeHint().width()) << child->objectName().toStdString();
    }
}

TEST_F(FillDlgTest, OkAcceptsAndCancelOrEscapeRejects)
{
    struct TCase {
        const char* Name;
        std::function<void(TFillDlg&)> Close;
        int Result;
    };
    // Finds a button by its caption, or gives null. The cast in the last line is needed because
    // all returns of a lambda must have the same type.
    const auto button = [](TFillDlg& dlg, const QString& text) {
        for (QPushButton* b : dlg.findChildren<QPushButton*>())
            if (b->text() == text)
                return b;
        return static_cast<QPushButton*>(nullptr);
    };
    // Enter and Escape are sent to the dialog itself; Enter works through the default button,
    // which is why the loop checks that Ok is the default.
    const TCase cases[] = {
        {"Ok", [&](TFillDlg& dlg) { QTest::mouseClick(button(dlg, "Ok"), Qt::LeftButton); }, QDialog::Accepted},
        {"Enter", [](TFillDlg& dlg) { QTest::keyClick(&dlg, Qt::Key_Return); }, QDialog::Accepted},
        {"Cancel", [&](TFillDlg& dlg) { QTest::mouseClick(button(dlg, "Cancel"), Qt::LeftButton); }, QDialog::Rejected},
        {"Escape", [](TFillDlg& dlg) { QTest::keyClick(&dlg, Qt::Key_Escape); }, QDialog::Rejected},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case gets its own dialog, so no result is left over from the case before.
        TFillDlg dlg(nullptr);
        ASSERT_NE(button(dlg, "Ok"), nullptr);
        EXPECT_TRUE(button(dlg, "Ok")->isDefault());
        // open() returns at once, where exec() would block until the dialog is closed and the test
        // could not act on it.
        dlg.open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        c.Close(dlg);
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.result(), c.Result);
    }
}
