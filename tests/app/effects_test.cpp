/*
 * Runs the light effects through the main window's commands and checks the modal dialog, its live
 * preview on the virtual screen and the frames it writes. The fixture builds a small animation
 * with known times and colours. RunEffect then queues the user's actions, triggers the command and
 * closes the dialog with OK or Cancel. While the dialog is open, the preview is read from the
 * project's template pixels, the same ones the tests compare before and after. Accepting must
 * leave one undo step; cancelling must leave frames, colours and history as they were.
 */
#include "app/effectdlg.h"
#include "app/opt.h"
#include "document/document.h"
#include "screen/animform.h"
#include "screen/workscreen.h"
#include "support/windowsfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTabBar>
#include <QTest>

#include <functional>
#include <set>

namespace {

// Calls back whenever the virtual screen paints a picture: the preview's
// frames are seen as they are shown, however long the machine takes.
class TPictureWatch : public QObject {
public:
    TPictureWatch(TWorkScreen& screen, std::function<void()> painted)
        : FControl(screen.PB()), FPainted(std::move(painted))
    {
        // The filter sees the paint widget's events before the widget does, so the callback runs
        // just before a picture is drawn, when the template already holds its colours.
        FControl->installEventFilter(this);
    }
    ~TPictureWatch() override { FControl->removeEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            FPainted();
        // False passes the event on; returning true would swallow it and the widget would not
        // paint.
        return false;
    }

private:
    QWidget* FControl;
    std::function<void()> FPainted;
};

constexpr TColor Green = RGBToColor(0, 255, 0);
constexpr TColor Blue = RGBToColor(0, 0, 255);

// Four pixels in a row in animation design, three frames of times 1, 2, 3
// with colours of their own, the frame list shown.
class EffectsTest : public WindowsFixture {
protected:
    void SetUp() override
    {
        WindowsFixture::SetUp();
        FProject = StartWithEmptyProject();
        for (int i = 0; i < 4; ++i)
            FProject->AddPixel(40 + 60 * i, 40);
        FWindows->WorkScreen->Tabs()->setCurrentIndex(1);
        // The template is recoloured before each AddFrame, so the frames differ in their first
        // colour byte: 10, 20 and 30. The pixel's number in the second byte tells pixels of one
        // frame apart.
        for (int time = 1; time <= 3; ++time) {
            for (TPixel* pixel : FProject->Template().Pixels())
                pixel->StoreColor(quint8(time * 10), quint8(pixel->Id()), 0x55, 200, 0);
            FProject->AddFrame()->SetTime(quint8(time));
        }
        // Building the fixture must not count as history: the tests expect exactly one undo step
        // after OK and none after Cancel.
        Document().UndoStack().clear();
        FWindows->LCW->show();
        FWindows->LCW->ShowPanel(FWindows->AnimForm);
        Idle();
    }

    TDocument& Document() const { return FWindows->Document(); }
    TWorkScreen& Screen() const { return *FWindows->WorkScreen; }
    QTableView* List() const { return FWindows->AnimForm->FrameList(); }
    void Click(int row, Qt::KeyboardModifiers modifiers = {})
    {
        // visualRect gives viewport coordinates, so the click goes to the viewport and not to the
        // table itself. Column 1 is just a cell to hit; the row is what matters.
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, modifiers,
                          List()->visualRect(List()->model()->index(row, 1)).center());
    }

    std::vector<TFramePixel> TemplateColours() const
    {
        std::vector<TFramePixel> colours;
        // The screen shows the template's pixels, so these colours stand for the picture on show,
        // whether it comes from a chosen frame or from the preview.
        for (const TPixel* pixel : FProject->Template().Pixels())
            colours.push_back(TFramePixel::Of(*pixel));
        return colours;
    }
    std::vector<int> Times() const
    {
        std::vector<int> times;
        for (const TFrame* frame : FProject->Frames())
            times.push_back(frame->Time());
        return times;
    }
    // A frame as letters: G green, B blue, '.' anything else.
    static std::string Letters(const TFrame& frame)
    {
        std::string text;
        // Brightness and fade do not count here, only the plain colour. The fixture's own colours
        // carry 0x55 in the third byte, so they match neither green nor blue and come out as dots.
        for (const TFramePixel& entry : frame.Pixels())
            text += entry.PlainColor() == Green ? 'G' : entry.PlainColor() == Blue ? 'B' : '.';
        return text;
    }

    // Runs an effect's command as the user does; while its dialog is open,
    // work acts on it, then the dialog's OK or Cancel is clicked.
    void RunEffect(const char* command, const std::function<void(TEffectDlg&)>& work, bool ok)
    {
        Idle();
        QAction* action = FWindows->LCW->Actions()[command];
        ASSERT_TRUE(action->isEnabled()) << command;
        bool shown = false;
        // trigger() does not return until the modal dialog closes, so the work has to be queued
        // first; the zero timer fires inside the dialog's own event loop. Capturing by reference
        // is fine because the locals live until trigger() returns.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<TEffectDlg*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // Set only when a dialog of the right type was found; otherwise the expectation after
            // trigger() reports that none opened.
            shown = true;
            work(*dialog);
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            QTest::mouseClick(buttons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel), Qt::LeftButton);
        });
        action->trigger();
        EXPECT_TRUE(shown) << "the effect's dialog opened modally";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }

    TProject* FProject = nullptr;
};

} // namespace

TEST_F(EffectsTest, TheDialogPlaysTheEffectAndOkWritesItAfterTheChosenRowAsOneStep)
{
    // Row 1 is frame 2, so the new frames must go between the frames with times 2 and 3.
    Click(1);
    const std::vector<TFramePixel> shown = TemplateColours();
    const bool modified = Document().Modified();
    RunEffect("ActEffectWipe", [&](TEffectDlg& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Wipe"));
        EXPECT_FALSE(dialog.Replace()->isChecked()) << "frames are added unless the user asks otherwise";
        EXPECT_TRUE(Screen().TrialRunning());
        EXPECT_EQ(FProject->Mode(), modeAnimationShow) << "the preview shows brightness as the show does";
        dialog.Colour()->SetButtonColor(Green);
        dialog.Background()->SetButtonColor(Blue);
        dialog.Frames()->setValue(4);
        dialog.Time()->setValue(7);
        // A time unit is 10 ms: 4 frames of 7 units are 280 ms, shown as 0.28 s.
        EXPECT_EQ(dialog.Summary()->text(), QStringLiteral("Writes 4 frames (0.28 s) after frame 2."));
        // The screen plays the changed effect: each of its frames in turn.
        ASSERT_EQ(Screen().TrialFrames().size(), 4u);
        EXPECT_EQ(Letters(Screen().TrialFrames()[3]), "GGGG");
        std::set<std::string> seen;
        // Each paint turns the template's current colours into letters. The set drops repeats, so
        // the wait ends once four different pictures have been shown, in whatever order or number.
        TPictureWatch pictures(Screen(), [&] { seen.insert(Letters(TFrame(FProject, 0, TemplateColours()))); });
        RunUntil([&seen] { return seen.size() >= 4; });
        EXPECT_EQ(seen, (std::set<std::string>{"GBBB", "GGBB", "GGGB", "GGGG"}));
    }, true);

    EXPECT_FALSE(Screen().TrialRunning());
    EXPECT_EQ(FProject->Mode(), modeAnimationEdit);
    // Rows 0 and 1 stay, the four new frames of time 7 take rows 2 to 5, and the old third frame
    // moves to row 6.
    EXPECT_EQ(Times(), (std::vector<int>{1, 2, 7, 7, 7, 7, 3}));
    std::vector<std::string> written;
    for (int row = 2; row < 6; ++row)
        written.push_back(Letters(*FProject->Frame(row)));
    EXPECT_EQ(written, (std::vector<std::string>{"GBBB", "GGBB", "GGGB", "GGGG"}));
    // The new rows are selected, with the first of them as the current one.
    EXPECT_EQ(FWindows->AnimForm->Selection(), (TFrameSelection{{2, 3, 4, 5}, 2}));
    EXPECT_EQ(TemplateColours(), FProject->Frame(2)->Pixels()) << "the screen shows the first new frame";
    ASSERT_EQ(Document().UndoStack().count(), 1);
    EXPECT_EQ(Document().UndoStack().undoText(), QStringLiteral("Wipe"));

    // One undo must take back the whole effect: the frames, the picture on the screen and the
    // modified flag.
    Document().UndoStack().undo();
    EXPECT_EQ(Times(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(TemplateColours(), shown);
    EXPECT_EQ(Document().Modified(), modified);
}

TEST_F(EffectsTest, CancelWritesNothingAndGivesTheScreenBack)
{
    Click(2);
    const std::vector<TFramePixel> shown = TemplateColours();
    const bool modified = Document().Modified();
    RunEffect("ActEffectTwinkle", [&](TEffectDlg& dialog) {
        int painted = 0;
        TPictureWatch pictures(Screen(), [&painted] { ++painted; });
        dialog.Frames()->setValue(5);
        // Waiting for a paint makes sure a preview frame has reached the screen before the colours
        // are compared; a fixed delay would depend on the machine's speed.
        RunUntil([&painted] { return painted > 0; });
        EXPECT_NE(TemplateColours(), shown) << "the preview plays";
    }, false);
    EXPECT_FALSE(Screen().TrialRunning());
    EXPECT_EQ(FProject->Mode(), modeAnimationEdit);
    EXPECT_EQ(TemplateColours(), shown);
    EXPECT_EQ(Times(), (std::vector<int>{1, 2, 3}));
    // A count of 0, not merely an undone step, shows that the preview did not pass through the
    // history.
    EXPECT_EQ(Document().UndoStack().count(), 0);
    EXPECT_EQ(Document().Modified(), modified);
}

TEST_F(EffectsTest, SelectedPixelsAndReplacedRows)
{
    // The pixels stand at x 40, 100, 160 and 220, so the range from 70 to 200 takes in the middle
    // two.
    FProject->SelectRect(70, 0, 200, 80); // pixels 1 and 2
    Click(0);
    Click(1, Qt::ShiftModifier);
    // Taken after both clicks, because the pixels outside the selection must keep the colours
    // shown when the effect starts.
    const std::vector<TFramePixel> base = TemplateColours();
    RunEffect("ActEffectWipe", [&](TEffectDlg& dialog) {
        EXPECT_TRUE(dialog.Selected()->isEnabled());
        EXPECT_TRUE(dialog.Selected()->isChecked()) << "a selection is what the user meant";
        EXPECT_EQ(dialog.Selected()->text(), QStringLiteral("Only the 2 selected pixels"));
        EXPECT_TRUE(dialog.Replace()->isEnabled());
        dialog.Replace()->setChecked(true);
        dialog.Colour()->SetButtonColor(Green);
        dialog.Background()->SetButtonColor(Blue);
        dialog.Frames()->setValue(2);
        // The time is left at its initial 10 units, so 2 frames last 2 x 100 ms, or 0.20 s.
        EXPECT_EQ(dialog.Summary()->text(), QStringLiteral("Writes 2 frames (0.20 s) in place of the 2 selected frames."));
    }, true);
    EXPECT_EQ(Times(), (std::vector<int>{10, 10, 3}));
    // The wipe crosses just the two selected pixels: first one green and one blue, then both
    // green. The dots at the ends are the untouched pixels 0 and 3.
    EXPECT_EQ(Letters(*FProject->Frame(0)), ".GB.");
    EXPECT_EQ(Letters(*FProject->Frame(1)), ".GG.");
    for (int row : {0, 1})
        for (int i : {0, 3})
            EXPECT_EQ(FProject->Frame(row)->Pixels()[size_t(i)], base[size_t(i)]) << "pixels outside keep the colours shown";
    ASSERT_EQ(Document().UndoStack().count(), 1);
    Document().UndoStack().undo();
    EXPECT_EQ(Times(), (std::vector<int>{1, 2, 3}));

    Click(0);
    // The box was ticked in the accepted run above, so finding it clear here shows that it was
    // reset, while a chosen row still keeps it enabled.
    RunEffect("ActEffectChase", [](TEffectDlg& dialog) {
        EXPECT_TRUE(dialog.Replace()->isEnabled());
        EXPECT_FALSE(dialog.Replace()->isChecked()) << "replacing is never carried over to the next effect";
    }, false);
}

TEST_F(EffectsTest, EachEffectShowsItsOwnRowsAndTheValuesAreKept)
{
    TEffectDlg& dialog = *FWindows->EffectDlg;
    using Effects::TKind;
    // Shown and Hidden need not name every row; a control in neither list is simply not checked
    // for that effect.
    struct Case {
        TKind Kind;
        std::vector<QWidget*> Shown;
        std::vector<QWidget*> Hidden;
    };
    const Case cases[] = {
        {TKind::Chase, {dialog.Colour(), dialog.Background(), dialog.Width(), dialog.Direction(), dialog.Reverse()},
         {dialog.FadeWay(), dialog.KeepColours(), dialog.Seed()}},
        {TKind::Wipe, {dialog.Colour(), dialog.Background(), dialog.Direction()}, {dialog.Width(), dialog.Seed()}},
        {TKind::Rainbow, {dialog.Direction(), dialog.Reverse()}, {dialog.Colour(), dialog.Background(), dialog.Width()}},
        {TKind::Fade, {dialog.Colour(), dialog.FadeWay(), dialog.KeepColours()},
         {dialog.Background(), dialog.Direction(), dialog.Width()}},
        {TKind::ColourCycle, {}, {dialog.Colour(), dialog.Background(), dialog.Direction(), dialog.Width()}},
        {TKind::Twinkle, {dialog.Colour(), dialog.Background(), dialog.Width(), dialog.Seed()},
         {dialog.Direction(), dialog.FadeWay()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Effects::Name(c.Kind).toStdString());
        // Prepared without opening the dialog, and with no selected pixels and no chosen row,
        // which is why both boxes are expected to be disabled below.
        dialog.Prepare(c.Kind, 0, 0, -1);
        // The controls have different classes; the casts give the braced list one element type,
        // without which the loop would not compile.
        for (QWidget* control : {static_cast<QWidget*>(dialog.Frames()), static_cast<QWidget*>(dialog.Time()),
                                 static_cast<QWidget*>(dialog.Bright()), static_cast<QWidget*>(dialog.Fade())})
            EXPECT_TRUE(dialog.RowShown(control)) << control->objectName().toStdString();
        for (QWidget* control : c.Shown)
            EXPECT_TRUE(dialog.RowShown(control)) << control->objectName().toStdString();
        for (QWidget* control : c.Hidden)
            EXPECT_FALSE(dialog.RowShown(control)) << control->objectName().toStdString();
        EXPECT_FALSE(dialog.Selected()->isEnabled()) << "nothing is selected";
        EXPECT_FALSE(dialog.Replace()->isEnabled()) << "no row is chosen";
        EXPECT_EQ(dialog.Params().Kind, c.Kind);
    }

    // The dialog is cancelled, so the values must be kept even when no frame is written.
    RunEffect("ActEffectChase", [](TEffectDlg& d) {
        d.Frames()->setValue(33);
        d.Direction()->setCurrentIndex(int(Effects::TDirection::FromCentre));
        d.Colour()->SetButtonColor(Green);
        d.Reverse()->setChecked(true);
    }, false);
    RestartWindows();
    // Read through FWindows again, not through the reference taken before the restart, so the
    // values come from the new window set.
    const Effects::TParams kept = FWindows->EffectDlg->Params();
    EXPECT_EQ(kept.Frames, 33);
    EXPECT_EQ(kept.Direction, Effects::TDirection::FromCentre);
    EXPECT_EQ(kept.Colour, Green);
    EXPECT_TRUE(kept.Reverse);
}
