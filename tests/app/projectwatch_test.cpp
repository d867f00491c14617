/*
 * Checks how a window treats its open project file when something else writes that file. The
 * fixture opens a one-pixel project, and the helpers then change the file behind the window's
 * back, either through a second project's save or by writing into the file in place. The tests
 * wait for the prompter to record a question and compare the open project with what is on disk.
 * Pixel counts and the first pixel's X tell which version won, so each writer uses its own
 * numbers.
 */
#include "app/projectcommands.h"
#include "app/projectwatch.h"
#include "document/document.h"
#include "project/project.h"
#include "project/projectfile.h"
#include "support/windowsfixture.h"

#include <QFile>

namespace {

// One project file open in the window while other programs (another
// window of this one among them) write the same file.
class ProjectWatchTest : public WindowsFixture {
protected:
    void SetUp() override
    {
        WindowsFixture::SetUp();
        FPath = TempPath(QStringLiteral("hall.lcwbp"));
        // The file has to exist before the window is started with its path. The record of
        // questions is cleared last, so tests count only what is asked after the opening.
        WriteElsewhere(1);
        StartWith({FPath});
        ASSERT_EQ(Project()->PixelCount(), 1);
        FPrompter->Asked.clear();
    }
    TProject* Project() const { return FWindows->Document().Project(); }

    // Another window saves a project of that many pixels over the file, as
    // every save does: a new file renamed onto the old one.
    void WriteElsewhere(int pixels)
    {
        TProject other(FWindows->LCW->ProjectCommands());
        for (int i = 0; i < pixels; ++i)
            other.AddPixel(26 + 26 * i, 26);
        other.SetFileName(FPath);
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_EQ(other.Save(other.FileName()), QString());
    }
    // An editor that writes into the file itself; same length as before.
    void OverwriteInPlace(int pixels)
    {
        // Pixels start at 52 here and at 26 in WriteElsewhere, so content differs even when the
        // pixel count, and with it the length, is the same.
        TProject other(FWindows->LCW->ProjectCommands());
        for (int i = 0; i < pixels; ++i)
            other.AddPixel(52 + 26 * i, 52);
        // ReadWrite does not truncate: writing fewer pixels than the file holds would leave the
        // old tail behind.
        QFile file(FPath);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(TProjectFile::Write(other, file).isEmpty());
    }
    int PixelsOnDisk()
    {
        // Reads the file afresh, independent of the window's project. A failed read gives -1,
        // which matches no expected count.
        TOpenResult read = TProject::Open(FWindows->LCW->ProjectCommands(), FPath);
        return read.Ok() ? read.Project->PixelCount() : -1;
    }
    int FirstPixelX() const { return Project()->Template().Pixels()[0]->X(); }
    void AddPixelHere() { FWindows->Document().AddPixel(130, 130); }
    // Long enough for the watch to hear of a change and let it settle.
    bool Asked() { return RunUntil([this] { return !FPrompter->Asked.isEmpty(); }); }
    void QuietMoment()
    {
        // Keeps calling Idle for four settle times instead of sleeping, so a question that is due
        // can still turn up.
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 4 * TProjectWatch::SettleMs)
            Idle();
    }

    QString FPath;
};

const QString OverwriteQuestion =
    QStringLiteral("Attention!|hall.lcwbp was changed by another program since it was opened. Overwrite it?");

} // namespace

TEST_F(ProjectWatchTest, SavingOverAFileWrittenElsewhereAsksFirst)
{
    struct TCase {
        TPrompter::TAnswer Answer;
        bool Overwritten;
    };
    for (const TCase& c : {TCase{TPrompter::Yes, true}, TCase{TPrompter::No, false}, TCase{TPrompter::Cancel, false}}) {
        SCOPED_TRACE(int(c.Answer));
        // Each answer gets new windows and a rewritten one-pixel file, so nothing carries over
        // from the case before.
        CreateWindows();
        SetUp();
        AddPixelHere();
        WriteElsewhere(3);
        // The reload offer is declined: the user keeps working here.
        ASSERT_TRUE(Asked());
        // Drops the reload question, leaving the save's own question as the only one recorded.
        FPrompter->Asked.clear();
        FPrompter->Answers = {c.Answer};
        RunCommand("ActSave");
        EXPECT_EQ(FPrompter->Asked, QStringList{OverwriteQuestion});
        // One pixel opened plus one added makes 2 here, against 3 written elsewhere; the count on
        // disk shows whose version survived.
        EXPECT_EQ(PixelsOnDisk(), c.Overwritten ? 2 : 3);
        EXPECT_EQ(FWindows->Document().Modified(), !c.Overwritten);
        EXPECT_EQ(FWindows->LCW->windowTitle().startsWith("hall.lcwbp*"), !c.Overwritten);
    }
}

TEST_F(ProjectWatchTest, SavingTwiceHereAsksNothing)
{
    AddPixelHere();
    RunCommand("ActSave");
    // Gives the watch time to notice the window's own save; taking it for a foreign change would
    // show up as a question.
    QuietMoment();
    AddPixelHere();
    RunCommand("ActSave");
    QuietMoment();
    EXPECT_EQ(FPrompter->Asked, QStringList());
    EXPECT_EQ(PixelsOnDisk(), 3);
    EXPECT_FALSE(FWindows->Document().Modified());
}

TEST_F(ProjectWatchTest, AChangeOnDiskOffersToReload)
{
    struct TCase {
        const char* Name;
        bool SavedHereFirst; // the watch must outlive the rename of a save
        bool InPlace;
        bool ModifiedHere;
    };
    const TCase cases[] = {
        {"renamed onto", false, false, false},
        {"written in place", false, true, false},
        {"after a save here", true, false, false},
        {"with changes here", false, false, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        for (const TPrompter::TAnswer answer : {TPrompter::Yes, TPrompter::No}) {
            CreateWindows();
            SetUp();
            if (c.SavedHereFirst) {
                AddPixelHere();
                RunCommand("ActSave");
                QuietMoment();
            }
            if (c.ModifiedHere)
                AddPixelHere();
            // 2 when the case added a pixel, otherwise 1; never the 4 that WriteElsewhere puts on
            // disk.
            const int here = Project()->PixelCount();
            const int hereX = FirstPixelX();
            // The answer is set before the file changes, because the question comes up while
            // Asked() waits.
            FPrompter->Answers = {answer};
            if (c.InPlace)
                OverwriteInPlace(1);
            else
                WriteElsewhere(4);
            ASSERT_TRUE(Asked());
            QString text = QStringLiteral("Attention!|hall.lcwbp was changed by another program. Reload it?");
            if (c.ModifiedHere)
                text += QStringLiteral("\rThe changes made here since it was saved would be lost.");
            EXPECT_EQ(FPrompter->Asked, QStringList{text});
            EXPECT_EQ(FPrompter->Icons.back(), QMessageBox::Question);
            if (answer == TPrompter::Yes) {
                EXPECT_EQ(Project()->PixelCount(), c.InPlace ? 1 : 4);
                // In the in-place case both versions can have one pixel, so only X, 52 against 26,
                // proves the reload.
                EXPECT_EQ(FirstPixelX(), c.InPlace ? 52 : 26);
                EXPECT_FALSE(FWindows->Document().Modified());
                EXPECT_EQ(Project()->FileName(), FPath);
            } else {
                EXPECT_EQ(Project()->PixelCount(), here);
                EXPECT_EQ(FirstPixelX(), hereX);
                EXPECT_EQ(FWindows->Document().Modified(), c.ModifiedHere);
                // The same state of the file is not asked about again.
                QuietMoment();
                EXPECT_EQ(FPrompter->Asked.size(), 1);
            }
        }
    }
}
