// "Show run" as the user drives it: the Debug menu's command, the folder
// dialog, every controller's lamps on the virtual screen, Stop.

#include "app/showruncommands.h"
#include "app/windows.h"
#include "project/project.h"
#include "screen/workscreen.h"
#include "script/ui/scriptpanel.h"
#include "support/projectbuilder.h"
#include "support/windowsfixture.h"

#include <QAction>
#include <QDir>
#include <QSlider>
#include <QTabBar>
#include <QTest>

namespace {

// Four lamps on two controllers, interleaved: 0 and 2 on the first, 1 and 3
// on the second; a folder for the exported scripts.
class ShowRunWindowTest : public WindowsFixture {
protected:
    void SetUp() override
    {
        WindowsFixture::SetUp();
        FProject = StartWithEmptyProject();
        for (const QPoint& at : Lamps)
            FProject->AddPixel(0, 0)->StorePosition(at.x(), at.y());
        TControllerPlan plan;
        plan.Controllers = {TController("Front"), TController("Back")};
        plan.Assignment = {0, 1, 0, 1};
        ASSERT_TRUE(FProject->Controllers().SetPlan(plan));
        // Saved, so that the test sees whether the run modifies it.
        FProject->SetFileName(TempPath(QStringLiteral("show.lcwbp")));
        ASSERT_EQ(FProject->Save(FProject->FileName()), QString());
        FWindows->LCW->ShowPanel(FWindows->WorkScreen);
        FWindows->LCW->ShowPanel(FWindows->Script);
        FWindows->Script->resize(500, 400);
        // The debugger's top speed.
        FWindows->Script->RunSpeed()->setValue(4);
        ASSERT_TRUE(QDir(FDir.path()).mkdir("show"));
        FTabBefore = FWindows->WorkScreen->Tabs()->currentIndex();
    }

    void WriteScript(const QString& name, const QByteArray& text)
    {
        WriteTestFile(TempPath("show/" + name), text);
    }
    QAction* Action(const char* name) const { return FWindows->LCW->Actions()[name]; }
    QColor Screen(QPoint at) const { return FWindows->WorkScreen->PB()->grab().toImage().pixelColor(at); }
    const TShowRunCommands& ShowRun() const { return FWindows->ShowRun(); }

    void StartShow()
    {
        FPrompter->FileNames.push_back(TempPath("show"));
        RunCommand("ActShowRun");
        EXPECT_TRUE(FPrompter->Asked.contains("folder dialog 2")) << FPrompter->Asked.join(", ").toStdString();
    }

    static constexpr QPoint Lamps[] = {{40, 40}, {100, 40}, {160, 40}, {220, 40}};
    TProject* FProject = nullptr;
    int FTabBefore = 0;
};

TEST_F(ShowRunWindowTest, EveryLampShowsItsControllersPictureUntilStop)
{
    WriteScript("Front.sc", "GC=FF0000 GB=FF WT=FF\nRST\n\n");
    WriteScript("Back.sc", "GC=0000FF GB=FF WT=FF\nRST\n\n");
    const QColor before = Screen(Lamps[0]);
    StartShow();
    ASSERT_TRUE(ShowRun().Running());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Screen(Lamps[0]) == QColor(255, 0, 0); }, 3000));
    EXPECT_EQ(Screen(Lamps[1]), QColor(0, 0, 255));
    EXPECT_EQ(Screen(Lamps[2]), QColor(255, 0, 0));
    EXPECT_EQ(Screen(Lamps[3]), QColor(0, 0, 255));

    // Locked as while debugging; only Stop ends it.
    Idle();
    EXPECT_TRUE(FProject->DebugMode());
    EXPECT_FALSE(FWindows->WorkScreen->Tabs()->isEnabled());
    EXPECT_FALSE(Action("ActShowRun")->isEnabled());
    EXPECT_FALSE(Action("ActDebug")->isEnabled());
    EXPECT_FALSE(Action("ActDebugStep")->isEnabled());
    EXPECT_FALSE(Action("ActDebugRunTo")->isEnabled());
    EXPECT_FALSE(Action("ActDebugRun")->isEnabled());
    // The pace can be chosen while it runs.
    EXPECT_TRUE(FWindows->Script->RunSpeed()->isVisible());
    EXPECT_FALSE(Action("ActSaveAs")->isEnabled());
    EXPECT_TRUE(Action("ActDebugStop")->isEnabled());

    RunCommand("ActDebugStop");
    EXPECT_FALSE(ShowRun().Running());
    EXPECT_FALSE(FProject->DebugMode());
    EXPECT_TRUE(FWindows->WorkScreen->Tabs()->isEnabled());
    EXPECT_EQ(FWindows->WorkScreen->Tabs()->currentIndex(), FTabBefore);
    QTest::qWait(50);
    EXPECT_FALSE(ShowRun().Running());
    EXPECT_EQ(Screen(Lamps[0]), before);
    EXPECT_FALSE(FProject->Modyfied());
    Idle();
    EXPECT_TRUE(Action("ActShowRun")->isEnabled());
}

TEST_F(ShowRunWindowTest, TheRunEndsWhenEveryScriptHasEnded)
{
    // Front ends at once and keeps its red while Back still runs.
    WriteScript("Front.sc", "GC=FF0000 GB=FF WT=00\n\n");
    WriteScript("Back.sc", "GC=0000FF GB=FF WT=30\n\n");
    StartShow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Screen(Lamps[1]) == QColor(0, 0, 255); }, 3000));
    EXPECT_EQ(Screen(Lamps[0]), QColor(255, 0, 0));
    ASSERT_TRUE(ShowRun().Running());
    EXPECT_FALSE(ShowRun().Run()->Running(0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ShowRun().Running(); }, 3000));
    EXPECT_FALSE(FProject->DebugMode());
    EXPECT_TRUE(FWindows->WorkScreen->Tabs()->isEnabled());
}

TEST_F(ShowRunWindowTest, AMissingScriptIsReportedAndNothingRuns)
{
    WriteScript("Front.sc", "GC=FF0000 GB=FF WT=00\n\n");
    const int from = int(LogEntries().size());
    StartShow();
    EXPECT_FALSE(ShowRun().Running());
    EXPECT_FALSE(FProject->DebugMode());
    const auto entries = LogEntries(from);
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.back().first, lkError);
    EXPECT_TRUE(entries.back().second.contains("Back.sc")) << entries.back().second.toStdString();
}

} // namespace
