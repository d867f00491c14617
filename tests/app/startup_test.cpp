/*
 * Checks how the program's windows come up, and what a start with different arguments, closing and
 * showing panels, and a stored layout do to them. The tests drive the window set the fixture holds
 * in FWindows and judge it by widget state and by the log, read as pairs of a level and a text.
 * Several of them take LogCount() just before a step and compare LogEntries(before) after it, so
 * the place of that line decides which messages count. The layout tests share one path in the
 * temporary folder: closing the main window writes the file, and a later StartWith with -L reads
 * it.
 */
#include "app/filldlg.h"
#include "app/info.h"
#include "app/newprjdlg.h"
#include "app/opt.h"
#include "app/propform.h"
#include "screen/animform.h"
#include "screen/workscreen.h"
#include "script/ui/scriptpanel.h"
#include "support/windowsfixture.h"

#include <QFile>
#include <QTabBar>
#include <QTest>

using StartupTest = WindowsFixture;

TEST_F(StartupTest, TenWindowsInTheirFixedOrderAndTheLogStartsFirst)
{
    // Each pair holds the object name and the class name from the meta object. The rows are
    // compared by index with All(), so a window added or moved there needs the same change here.
    const char* const expected[][2] = {
        {"LCW", "TLCW"},         {"Opt", "TOpt"},           {"FillDlg", "TFillDlg"}, {"NewPrjDlg", "TNewPrjDlg"},
        {"Log", "TLog"},         {"AnimForm", "TAnimForm"}, {"Info", "TInfo"},       {"WorkScreen", "TWorkScreen"},
        {"PropForm", "TPropForm"}, {"Script", "TScript"},
    };
    const QList<QWidget*> windows = FWindows->All();
    // Stops the test on a wrong size, since the loop below indexes up to 9.
    ASSERT_EQ(windows.size(), 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(windows[i]->objectName(), expected[i][0]);
        EXPECT_STREQ(windows[i]->metaObject()->className(), expected[i][1]);
    }
    ASSERT_GE(LogCount(), 1);
    EXPECT_EQ(LogEntries()[0], TEntry(0, "Application started"));
    // The global accessor has to return the very set the fixture owns, not a second one.
    EXPECT_EQ(&Windows(), FWindows.get());
}

TEST_F(StartupTest, NoArgumentsLeaveNoProjectAndTheProgramTitle)
{
    StartWith({QStringLiteral("-L"), QString()});
    const auto entries = LogEntries();
    // Entry 0 is the start message, so the notice about the layout file is entry 1.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1], TEntry(1, "The layout file is not specified, will be used  default file."));
    EXPECT_EQ(FWindows->LCW->LayoutFileName(), TLCW::DefaultLayoutFileName());
    EXPECT_TRUE(FWindows->LCW->LayoutFileName().endsWith(".layout"));
    EXPECT_EQ(FWindows->WorkScreen->Project(), nullptr);
    // isVisibleTo() asks whether the tabs would show if the screen panel did, so the check works
    // although no window has been shown.
    EXPECT_FALSE(FWindows->WorkScreen->Tabs()->isVisibleTo(FWindows->WorkScreen));
    EXPECT_EQ(FWindows->LCW->windowTitle(), "Lumaweave Cuewright");
}

TEST_F(StartupTest, MainWindowCaptionHintAndMinimumHeight)
{
    EXPECT_EQ(FWindows->LCW->windowTitle(), "Lumaweave Cuewright");
    EXPECT_EQ(FWindows->LCW->statusTip(), "Main window");
    EXPECT_EQ(FWindows->LCW->minimumHeight(), 62);
}

TEST_F(StartupTest, ClosingAPanelHidesItAndLogs)
{
    struct Case {
        TPanel* panel;
        const char* message;
    };
    // The last word before "panel" comes from the caption, and the script panel's caption carries
    // its file name, which is [noname] while no script is loaded.
    const Case cases[] = {
        {FWindows->Log, "Hide Log panel"},
        {FWindows->AnimForm, "Hide Animation panel"},
        {FWindows->Info, "Hide Info panel"},
        {FWindows->WorkScreen, "Hide Virtual Screen panel"},
        {FWindows->PropForm, "Hide Properties panel"},
        {FWindows->Script, "Hide Script [noname] panel"},
    };
    for (const Case& c : cases) {
        FWindows->LCW->ShowPanel(c.panel);
        ASSERT_TRUE(c.panel->isVisible());
        // Taken after ShowPanel(), because that call logs a "Show" line of its own.
        const int before = LogCount();
        EXPECT_TRUE(c.panel->close());
        EXPECT_FALSE(c.panel->isVisible());
        EXPECT_EQ(LogEntries(before), std::vector<TEntry>({{0, c.message}}));
        // The panel still exists and comes back with its command.
        FWindows->LCW->ShowPanel(c.panel);
        EXPECT_TRUE(c.panel->isVisible());
    }
}

TEST_F(StartupTest, ShowPanelLogsTheCaption)
{
    const int before = LogCount();
    FWindows->LCW->ShowPanel(FWindows->Log);
    EXPECT_EQ(LogEntries(before), std::vector<TEntry>({{0, "Show Log panel"}}));
}

TEST_F(StartupTest, ShownDockedPanelsReportTheirHostOnce)
{
    // The report is a debug message: shown from -D on.
    StartWith({QStringLiteral("-D")});
    FWindows->LCW->show();
    TLog* log = FWindows->Log;
    // Docked, the panel has the main window as its host; the end of the test covers the floating
    // case.
    log->setFloating(false);
    const int before = LogCount();
    FWindows->LCW->ShowPanel(log);
    EXPECT_EQ(FWindows->LCW->ActiveForm(), FWindows->LCW);
    const std::vector<TEntry> entries = LogEntries(before);
    // The "Show" line comes first, then the report of the new host at level 3.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].first, 3);
    EXPECT_EQ(entries[1].second, QStringLiteral("Activate LCW H=%1").arg(FWindows->LCW->winId()));

    // The same host again: nothing new. A panel that does not report: nothing.
    log->hide();
    FWindows->LCW->ShowPanel(log);
    FWindows->LCW->ShowPanel(FWindows->Info);
    // Two entries from the first showing and one from each of the two later ones make four; hide()
    // called directly adds none.
    EXPECT_EQ(LogCount(), before + 4) << "two more \"Show\" lines only";
    // A floating panel has no host.
    FWindows->WorkScreen->setFloating(true);
    FWindows->LCW->ShowPanel(FWindows->WorkScreen);
    EXPECT_EQ(FWindows->LCW->ActiveForm(), nullptr);
    EXPECT_EQ(LogEntries().back().second, "Show Virtual Screen panel");
}

TEST_F(StartupTest, OnlyTheProgramMayChangeTheTitle)
{
    // The change is refused without an error to the caller: the old title stays.
    FWindows->LCW->setWindowTitle(QStringLiteral("intruder"));
    EXPECT_EQ(FWindows->LCW->windowTitle(), "Lumaweave Cuewright");
    // Refusals are debug messages: not recorded without -D ...
    EXPECT_EQ(LogCount(), 1);
    // ... and recorded with it.
    StartWith({QStringLiteral("-D")});
    const int before = LogCount();
    FWindows->LCW->setWindowTitle(QStringLiteral("again"));
    EXPECT_EQ(FWindows->LCW->windowTitle(), "Lumaweave Cuewright");
    // Level 3 marks a debug message, as with the host report above.
    EXPECT_EQ(LogEntries(before), std::vector<TEntry>({{3, "WM_SETTEXT: \"again\""}}));
}

TEST_F(StartupTest, MainWindowStaysOnTopByDefault)
{
    FWindows->LCW->show();
    EXPECT_TRUE(FWindows->LCW->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

class LayoutTest : public WindowsFixture {
protected:
    // Gives the same path on each call within a test, so that a file one start leaves behind is
    // found by the next.
    QString Layout() const { return TempPath(QStringLiteral("mine.layout")); }
};

TEST_F(LayoutTest, MissingFileIsNotLoadedAndClosingWritesIt)
{
    StartWith({QStringLiteral("-L"), Layout()});
    EXPECT_EQ(LogCount(), 1) << "no loading message for a missing layout file";
    FWindows->LCW->show();
    FWindows->LCW->ShowPanel(FWindows->Log);
    // Counted after the panel was shown, so closing may add the save message and nothing else, not
    // even a "Hide" line for the log.
    const int before = LogCount();
    ASSERT_TRUE(FWindows->LCW->close());
    EXPECT_EQ(LogEntries(before), std::vector<TEntry>({{0, "Save layout to \"" + Layout() + "\""}}));
    EXPECT_TRUE(QFile::exists(Layout()));
}

TEST_F(LayoutTest, StoredLayoutBringsBackTheVisiblePanels)
{
    StartWith({QStringLiteral("-L"), Layout()});
    FWindows->LCW->show();
    FWindows->LCW->ShowPanel(FWindows->Script);
    // Closing is what writes the layout file that the second half reads.
    ASSERT_TRUE(FWindows->LCW->close());

    // The old windows go before new ones are made, so that what is visible later can come from the
    // file alone.
    FWindows.reset();
    CreateWindows();
    // Guards the test: were the script panel visible by default, its return below would prove
    // nothing.
    ASSERT_FALSE(FWindows->Script->isVisibleTo(FWindows->LCW));
    StartWith({QStringLiteral("-L"), Layout()});
    // Skips entry 0, the start message of the new windows.
    EXPECT_EQ(LogEntries(1), std::vector<TEntry>({{0, "Loading layout from \"" + Layout() + "\""}}));
    EXPECT_TRUE(FWindows->Script->isVisibleTo(FWindows->LCW));
    EXPECT_FALSE(FWindows->Log->isVisibleTo(FWindows->LCW));
}

TEST_F(LayoutTest, InvalidLayoutIsReportedAndDeleted)
{
    // One content without the expected header, two with the header and a bad state, and an empty
    // file. They all have to end in the same two messages.
    for (const QByteArray& content : {QByteArray("<xml>not a layout</xml>"), QByteArray("CuewrightLayout 1\nstate %%%\n"),
                                      QByteArray("CuewrightLayout 1\nstate AAAA\n"), QByteArray()}) {
        QFile file(Layout());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        // Counted anew in each round, because the same windows and the same log serve the whole
        // loop.
        const int before = LogCount();
        StartWith({QStringLiteral("-L"), Layout()});
        EXPECT_EQ(LogEntries(before), std::vector<TEntry>({{0, "Loading layout from \"" + Layout() + "\""},
                                                           {2, "Error loading, file deleted"}}))
            << content.constData();
        // With the file gone, the next round starts from a missing file again.
        EXPECT_FALSE(QFile::exists(Layout()));
    }
}
