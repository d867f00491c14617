// The recovery copies of a modified project: written while the work is not in
// its file, gone once it is, and offered by the next start when a run ended
// without a normal close.

#include "app/recovery.h"
#include "document/document.h"
#include "support/projectbuilder.h"
#include "support/testhost.h"
#include "support/windowsfixture.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <memory>

namespace {

class RecoveryTest : public WindowsFixture {
protected:
    static constexpr int Interval = 20;
    const QString Identifier = QStringLiteral("recovery test");

    QString Folder() const { return TempPath(QStringLiteral("recovery")); }
    TRecovery& Recovery() const { return *FWindows->Recovery(); }
    void StartRecovery() { FWindows->StartRecovery(Folder(), Identifier, Interval); }
    QString Hall() const { return TProjectBuilder().Description("as saved").Pixel(26, 26, 0).WriteTo(FDir, "hall.lcwbp"); }

    // A run that opened the project (or made a new one), changed its
    // description and ended without closing, once its copy was written.
    void LeaveACopy(const QStringList& start, const QString& work)
    {
        RestartWindows();
        StartRecovery();
        StartWith(start);
        FWindows->Document().SetDescription(work);
        ASSERT_TRUE(RunUntil([&] { return CopySays(Recovery().CopyPath(), work); }));
        FWindows.reset();
    }
    // The next start, with no project of its own.
    void StartAgain()
    {
        RestartWindows();
        StartRecovery();
        StartWith({});
    }
    void Offer()
    {
        Recovery().Offer(FWindows->LCW->ProjectCommands(), FWindows->Prompter(), *FWindows->Log);
    }

    // The description the project file at path holds; empty when it cannot
    // be read.
    static QString Description(const QString& path)
    {
        TTestHost host;
        const TOpenResult opened = TProject::Open(host, path);
        return opened.Ok() ? opened.Project->Description() : QString();
    }
    static bool CopySays(const QString& path, const QString& description)
    {
        return QFileInfo::exists(path) && Description(path) == description;
    }
    // The copies and records in the folder (a running copy's lock aside).
    QStringList FilesLeft() const
    {
        return QDir(Folder()).entryList({QStringLiteral("*.lcwbp"), QStringLiteral("*.json")}, QDir::Files);
    }
};

TEST_F(RecoveryTest, AModifiedProjectIsCopiedUntilItsWorkIsInTheFile)
{
    const QString hall = Hall();
    StartRecovery();
    StartWith({hall});
    QTest::qWait(10 * Interval);
    EXPECT_FALSE(QFileInfo::exists(Recovery().CopyPath())) << "nothing to keep in an unmodified project";

    // Each change reaches the copy within an interval, with the record that
    // names the file it belongs to.
    for (const QString& work : {QStringLiteral("first"), QStringLiteral("second")}) {
        FWindows->Document().SetDescription(work);
        EXPECT_TRUE(RunUntil([&] { return CopySays(Recovery().CopyPath(), work); })) << work.toStdString();
    }
    QFile record(Recovery().RecordPath());
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    EXPECT_TRUE(record.readAll().contains(hall.toUtf8()));
    EXPECT_EQ(QFile::permissions(Folder()) & 0x0077, 0) << "nobody else reads the user's work";

    RunCommand("ActSave");
    EXPECT_TRUE(FilesLeft().isEmpty()) << FilesLeft().join(' ').toStdString();

    // A normal close drops the copy of work that the user chose not to save.
    FWindows->Document().SetDescription("third");
    ASSERT_TRUE(RunUntil([&] { return QFileInfo::exists(Recovery().CopyPath()); }));
    FPrompter->Answers = {TPrompter::No};
    FWindows->LCW->show();
    ASSERT_TRUE(FWindows->LCW->close());
    EXPECT_TRUE(FilesLeft().isEmpty()) << FilesLeft().join(' ').toStdString();
}

TEST_F(RecoveryTest, TheNextStartOffersTheCopyOfARunThatDidNotClose)
{
    const QString hall = Hall();
    const QString offerHall =
        "Attention!|A newer copy of hall.lcwbp was kept when the program ended unexpectedly: open it?";
    struct Case {
        const char* name;
        QStringList start;
        TPrompter::TAnswer answer;
        QString question;
        // The project is then the copy's; the kept copy is still offered.
        bool restored;
        bool keptStill;
    };
    const Case cases[] = {
        {"yes", {hall}, TPrompter::Yes, offerHall, true, false},
        {"no", {hall}, TPrompter::No, offerHall, false, false},
        {"cancel", {hall}, TPrompter::Cancel, offerHall, false, true},
        {"a project never saved", {QStringLiteral("-N")}, TPrompter::Yes,
         "Attention!|A newer copy of the unnamed project was kept when the program ended unexpectedly: open it?", true,
         false},
    };
    for (const Case& c : cases) {
        LeaveACopy(c.start, QStringLiteral("unsaved work"));
        StartAgain();
        FPrompter->Answers = {c.answer};
        Offer();
        EXPECT_EQ(FPrompter->Asked, QStringList{c.question}) << c.name;

        const TProject* project = FWindows->Document().Project();
        ASSERT_EQ(project != nullptr, c.restored) << c.name;
        if (c.restored) {
            EXPECT_EQ(project->Description(), "unsaved work") << c.name;
            EXPECT_EQ(project->FileName(), c.start[0] == hall ? hall : QString()) << c.name;
            EXPECT_TRUE(project->Modyfied()) << c.name << ": the work is still not in the file";
            // The restored work is this run's to keep now.
            EXPECT_TRUE(CopySays(Recovery().CopyPath(), "unsaved work")) << c.name;
        }
        FPrompter->Asked.clear();
        FPrompter->Answers = {TPrompter::Cancel};
        Offer();
        EXPECT_EQ(FPrompter->Asked.size(), c.keptStill ? 1 : 0) << c.name << ": offered again";
        FPrompter->Asked.clear();
        FWindows.reset();
        QDir(Folder()).removeRecursively();
    }

    // Save writes the original file, as it would have before the crash.
    LeaveACopy({hall}, QStringLiteral("unsaved work"));
    StartAgain();
    FPrompter->Answers = {TPrompter::Yes};
    Offer();
    RunCommand("ActSave");
    EXPECT_EQ(Description(hall), "unsaved work");
    EXPECT_TRUE(FilesLeft().isEmpty()) << FilesLeft().join(' ').toStdString();
}

TEST_F(RecoveryTest, TheCopyFindsItsFileWhereverTheNextStartRuns)
{
    const QString hall = Hall();
    const QString before = QDir::currentPath();
    QDir::setCurrent(FDir.path());
    LeaveACopy({QStringLiteral("hall.lcwbp")}, QStringLiteral("work"));
    QDir::setCurrent(QDir::rootPath());
    StartAgain();
    FPrompter->Answers = {TPrompter::Yes};
    Offer();
    QDir::setCurrent(before);
    ASSERT_NE(FWindows->Document().Project(), nullptr);
    EXPECT_EQ(FWindows->Document().Project()->FileName(), hall);
}

TEST_F(RecoveryTest, OnlyWholeCopiesOfEndedRunsAreOffered)
{
    const QString hall = Hall();
    // Saved again after the copy was made: the copy would undo that.
    LeaveACopy({hall}, QStringLiteral("old work"));
    QTest::qWait(20);
    TProjectBuilder().Description("saved later").WriteTo(hall);
    StartAgain();
    Offer();
    EXPECT_TRUE(FPrompter->Asked.isEmpty()) << FPrompter->Asked.join('\n').toStdString();
    EXPECT_TRUE(FilesLeft().isEmpty()) << FilesLeft().join(' ').toStdString();
    EXPECT_EQ(Description(hall), "saved later");

    // Killed between the record and the copy: neither is offered, both go.
    FWindows.reset();
    LeaveACopy({QStringLiteral("-N")}, QStringLiteral("work"));
    for (const QString& name : FilesLeft())
        if (name.endsWith(".lcwbp"))
            QFile::remove(QDir(Folder()).filePath(name));
    StartAgain();
    Offer();
    EXPECT_TRUE(FPrompter->Asked.isEmpty()) << FPrompter->Asked.join('\n').toStdString();
    EXPECT_TRUE(FilesLeft().isEmpty()) << FilesLeft().join(' ').toStdString();

    // The copy of a run that still works on it is not another run's to offer,
    // nor is one of another identifier.
    StartWith({QStringLiteral("-N")});
    ASSERT_TRUE(RunUntil([&] { return QFileInfo::exists(Recovery().CopyPath()); }));
    TDocument elsewhere;
    EXPECT_TRUE(TRecovery(elsewhere, Folder(), Identifier, Interval).Kept().isEmpty());
    const QString copy = Recovery().CopyPath();
    FWindows.reset();
    EXPECT_TRUE(TRecovery(elsewhere, Folder(), QStringLiteral("another"), Interval).Kept().isEmpty());
    const QList<TKeptCopy> kept = TRecovery(elsewhere, Folder(), Identifier, Interval).Kept();
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept[0].Copy, copy);
}

} // namespace
