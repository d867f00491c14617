// The options dialog acting on the open project, the autosave timer, and the
// settings every window keeps between runs.

#include "app/colorpicker.h"
#include "app/filldlg.h"
#include "app/newprjdlg.h"
#include "app/opt.h"
#include "grid/grid.h"
#include "project/project.h"
#include "screen/workscreen.h"
#include "script/ui/scripteditor.h"
#include "script/ui/scriptpanel.h"
#include "support/windowsfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>

namespace {

// Drives the options dialog through its real controls and checks what reaches the project, the
// autosave timer and the settings restored after a restart. Controls are found by object name, and
// the accessors go through FWindows on each call, so after the windows are rebuilt they reach the
// new ones, while a pointer kept from before does not.
class OptionsTest : public WindowsFixture {
protected:
    TOpt& Opt() const { return *FWindows->Opt; }
    template <class T>
    T* Control(const char* name) const
    {
        // findChild matches both the type and the object name, so a renamed control or one of
        // another class gives null. The failure message then carries the name looked for. An
        // ASSERT macro can't be used here because the function returns a value.
        T* control = Opt().findChild<T*>(QLatin1String(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    TProject* Project() const { return FWindows->WorkScreen->Project(); }
    QTimer* AutoSave() const { return FWindows->LCW->AutoSaveTimer(); }
};

} // namespace

TEST_F(OptionsTest, ProjectOptionsActAtOnceOnAnEditableProject)
{
    StartWith({QStringLiteral("-N")});
    FWindows->LCW->show();
    ASSERT_NE(Project(), nullptr);
    // Only the address is kept, to tell later whether the grid object was replaced; it is never
    // read through after the switch.
    const TGrid* before = &Project()->Grid();

    Control<QCheckBox>("GridShow")->setChecked(false);
    EXPECT_FALSE(Project()->Grid().Visibled());
    Control<QCheckBox>("GridSnap")->setChecked(false);
    EXPECT_FALSE(Project()->Grid().Enabled());
    Control<QCheckBox>("CloneVisible")->setChecked(false);
    EXPECT_FALSE(Project()->CloneVisible());

    // A new grid of the other kind, keeping the show and snap choices.
    Control<QRadioButton>("GridHexagon")->setChecked(true);
    EXPECT_NE(&Project()->Grid(), before);
    EXPECT_NE(dynamic_cast<const THexagonGrid*>(&Project()->Grid()), nullptr);
    EXPECT_FALSE(Project()->Grid().Visibled());
    EXPECT_FALSE(Project()->Grid().Enabled());
    Control<QRadioButton>("GridSquare")->setChecked(true);
    EXPECT_NE(dynamic_cast<const TSquareGrid*>(&Project()->Grid()), nullptr);
}

TEST_F(OptionsTest, ProjectOptionsWaitForTheNextProjectWhenNoneIsEditable)
{
    // No project yet.
    FWindows->LCW->show();
    // With no project open, the choices can only live in the dialog. The project started below
    // must pick them up when it is created.
    Control<QCheckBox>("CloneVisible")->setChecked(false);
    Control<QRadioButton>("GridHexagon")->setChecked(true);
    StartWith({QStringLiteral("-N")});
    ASSERT_NE(Project(), nullptr);
    EXPECT_FALSE(Project()->CloneVisible());
    EXPECT_NE(dynamic_cast<const THexagonGrid*>(&Project()->Grid()), nullptr);

    // A project whose window is not shown yet (the start-up) is not touched either.
    CreateWindows();
    StartWith({QStringLiteral("-N")});
    // The main window is not shown after CreateWindows, so this click must leave the open
    // project's grid visible, unlike the same click in the test above.
    Control<QCheckBox>("GridShow")->setChecked(false);
    EXPECT_TRUE(Project()->Grid().Visibled());
}

TEST_F(OptionsTest, AutosaveTimerFollowsTheOptionsWhenTheDialogCloses)
{
    QCheckBox* autosave = Control<QCheckBox>("Autosave");
    QSpinBox* interval = Control<QSpinBox>("Interval");
    EXPECT_FALSE(interval->isEnabled());
    autosave->setChecked(true);
    EXPECT_TRUE(interval->isEnabled());
    interval->setValue(1);
    // The edits so far have only changed the controls; the timer is set up from them once the
    // dialog has closed, as the loop below does.
    EXPECT_FALSE(AutoSave()->isActive()) << "nothing changes before the dialog closes";

    struct Case {
        bool On;
        int Minutes;
        bool Runs;
    };
    // Autosave needs both the box and a non-zero interval: on with 1 minute runs, on with 0 does
    // not, and off with 5 does not.
    for (const Case& c : {Case{true, 1, true}, Case{true, 0, false}, Case{false, 5, false}}) {
        autosave->setChecked(c.On);
        interval->setValue(c.Minutes);
        // Queued before exec because exec blocks; the zero timer fires inside the dialog's own
        // event loop and closes it.
        QTimer::singleShot(0, &Opt(), &QDialog::accept);
        Opt().exec();
        EXPECT_EQ(AutoSave()->isActive(), c.Runs) << c.On << " " << c.Minutes;
        // Minutes become milliseconds, so 1 gives 60000 and 5 gives 300000. The interval is set
        // even when the timer stays stopped.
        EXPECT_EQ(AutoSave()->interval(), c.Minutes * 60000);
    }
}

TEST_F(OptionsTest, AutosaveSavesOnlyAModifiedProjectAndNotWhileDebugging)
{
    TProject* project = StartWithEmptyProject();
    const QString path = TempPath(QStringLiteral("auto.lcwbp"));
    project->SetFileName(path);
    ASSERT_EQ(project->Save(project->FileName()), QString());
    // The first save proves the path is writable. Removing the file makes its existence the sign
    // that autosave has written it.
    QFile::remove(path);
    // The timer's own minutes are too long for a test.
    AutoSave()->start(1);
    Idle();
    EXPECT_FALSE(QFile::exists(path)) << "an unmodified project is not touched";

    project->AddPixel(0, 0);
    // Saving is not offered while a script is debugged, and autosave keeps
    // to the same rule; once debugging ends the next tick saves.
    FWindows->LCW->ShowPanel(FWindows->Script);
    FWindows->Script->Editor()->setText(QStringLiteral("PNT\nEND\n"));
    project->SetDebugMode(true);
    Idle();
    // Confirms that debugging really blocks saving; otherwise the missing file below would prove
    // nothing.
    ASSERT_FALSE(FWindows->LCW->Actions()["ActSave"]->isEnabled());
    Idle();
    Idle();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(project->Modyfied());
    project->SetDebugMode(false);
    Idle();
    Idle();
    EXPECT_TRUE(QFile::exists(path));
    // A successful autosave clears the modified flag, so later ticks have nothing to save.
    EXPECT_FALSE(project->Modyfied());
}

TEST_F(OptionsTest, DialogIsMovedFullyOntoTheScreenWhenShown)
{
    FWindows->LCW->show();
    const QRect area = Opt().screen()->geometry();
    // The main window far down and right: centred on it, the dialog would hang off.
    FWindows->LCW->move(area.right() - 50, area.bottom() - 20);
    // The check has to run while exec is showing the dialog, since the position is corrected on
    // showing. Accepting at the end lets exec return.
    QTimer::singleShot(0, &Opt(), [this] {
        const QRect frame = Opt().frameGeometry();
        EXPECT_TRUE(Opt().screen()->geometry().contains(frame)) << frame.x() << "," << frame.y();
        Opt().accept();
    });
    Opt().exec();
}

TEST_F(OptionsTest, EveryStoredSettingIsBackAfterARestart)
{
    // A stored value must differ from its default, or the test would pass without it being saved;
    // Interval, for example, is 12 here against a default of 5.
    TOptionValues changed;
    changed.GridShow = false;
    changed.GridHexagon = true;
    changed.GridSquare = false;
    changed.CloneVisible = false;
    changed.CloneToFreeSpace = true;
    changed.CloneToRight = false;
    changed.PixelColor = 0x123456;
    changed.Fade = -7;
    changed.Bright = 99;
    changed.Duration = 33;
    changed.Background = 0x00FF00;
    changed.Optimize = true;
    changed.Comment = true;
    changed.OneFrame = true;
    changed.InsertScript = true;
    changed.Autosave = true;
    changed.Interval = 12;
    changed.HideToolBar = true;
    changed.OnTop = false;
    Opt().SetValues(changed);
    FWindows->FillDlg->SetDlgColor(0x0080FF);
    FWindows->FillDlg->SetFadeValue(-5);
    FWindows->FillDlg->SetBrightValue(77);
    FWindows->Script->RunSpeed()->setValue(3);
    FWindows->Script->setGeometry(120, 130, 410, 320);
    FWindows->NewPrjDlg->EdPxCnt()->setValue(24);
    FWindows->NewPrjDlg->EdClCnt()->setValue(2);

    RestartWindows();
    const TOptionValues back = Opt().Values();
    EXPECT_EQ(back.GridShow, false);
    EXPECT_EQ(back.GridHexagon, true);
    EXPECT_EQ(back.GridSquare, false);
    EXPECT_EQ(back.CloneVisible, false);
    EXPECT_EQ(back.CloneToFreeSpace, true);
    EXPECT_EQ(back.CloneToRight, false);
    EXPECT_EQ(back.PixelColor, 0x123456u);
    EXPECT_EQ(back.Fade, -7);
    EXPECT_EQ(back.Bright, 99);
    EXPECT_EQ(back.Duration, 33);
    EXPECT_EQ(back.Background, 0x00FF00u);
    EXPECT_TRUE(back.Optimize && back.Comment && back.OneFrame && back.InsertScript && back.HideToolBar);
    EXPECT_EQ(back.Autosave, true);
    EXPECT_EQ(back.Interval, 12);
    EXPECT_EQ(back.OnTop, false);
    EXPECT_TRUE(Control<QSpinBox>("Interval")->isEnabled()) << "enabled again through the autosave box";

    EXPECT_EQ(FWindows->FillDlg->DlgColor(), 0x0080FFu);
    EXPECT_EQ(FWindows->FillDlg->FadeValue(), -5);
    EXPECT_EQ(FWindows->FillDlg->BrightValue(), 77);
    // Red is the lowest byte of the colour, so 0x0080FF gives 0xFF for red and 0x80 for green.
    EXPECT_EQ(FWindows->FillDlg->R()->Value(), 0xFF) << "the pickers follow the restored values";
    EXPECT_EQ(FWindows->FillDlg->G()->Value(), 0x80);
    EXPECT_EQ(FWindows->Script->RunSpeed()->value(), 3);
    EXPECT_EQ(FWindows->Script->Run().RunInterval(), 100) << "the restored speed is the run speed";
    EXPECT_EQ(FWindows->Script->geometry(), QRect(120, 130, 410, 320));
    EXPECT_EQ(FWindows->NewPrjDlg->Values().PixelCount, 24);
    EXPECT_EQ(FWindows->NewPrjDlg->Values().CloneCount, 2);
}

TEST_F(OptionsTest, BrokenSettingsKeepTheDefaults)
{
    // The windows go first, so that nothing they store while closing can replace the broken file
    // written next.
    FWindows.reset();
    QFile file(SettingsFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Opt]\nInterval.Value=many\nFade.Value=9999\nGridShow.Checked=false\n\x01\x02garbage\n");
    // Closing flushes the text to disk before the new windows read it.
    file.close();
    RestartWindows();
    EXPECT_EQ(Opt().Values().Interval, 5) << "an unreadable value keeps the default";
    // 9999 is a readable number, so it is not dropped like "many" but cut to the control's upper
    // limit, 127.
    EXPECT_EQ(Opt().Values().Fade, 127) << "a value out of range is limited by the control";
    // The valid entry still counts, although it stands between bad values and a line that is no
    // setting at all.
    EXPECT_FALSE(Opt().Values().GridShow);
}
