#include "app/longtask.h"
#include "app/projectcommands.h"
#include "document/document.h"
#include "project/project.h"
#include "support/projectbuilder.h"
#include "support/windowsfixture.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QtEndian>

namespace {

// Little-endian 32-bit number, as the project file stores it.
void AppendInt32(QByteArray& bytes, qint32 value)
{
    char data[4];
    qToLittleEndian(value, data);
    bytes.append(data, 4);
}

// A project file of many frames, made here rather than stored: a few lamps
// in a row and the same frame again and again, each entry numbered by its
// place, so that reading it finds nothing to say but that it opened.
QByteArray ManyFrames(int pixels, int frames)
{
    const auto entry = [](QByteArray& bytes, qint32 id, quint8 level) {
        AppendInt32(bytes, 26 + 26 * id);
        AppendInt32(bytes, 26);
        AppendInt32(bytes, id);
        bytes.append(char(level)).append(char(level)).append(char(level)).append(char(255)).append(char(0));
    };
    QByteArray bytes;
    AppendInt32(bytes, 11);
    bytes.append("LCW project");
    AppendInt32(bytes, 0);
    AppendInt32(bytes, pixels);
    for (int i = 0; i < pixels; ++i)
        entry(bytes, i, 0);
    AppendInt32(bytes, 0);
    AppendInt32(bytes, frames);
    QByteArray record(1, char(5));
    AppendInt32(record, pixels);
    for (int i = 0; i < pixels; ++i)
        entry(record, i, quint8(i * 40));
    bytes.reserve(bytes.size() + qsizetype(frames) * record.size());
    for (int f = 0; f < frames; ++f)
        bytes.append(record);
    return bytes;
}

QProgressDialog* ShownBox()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QProgressDialog*>(widget); box && box->isVisible() && !box->wasCanceled())
            return box;
    return nullptr;
}

class ProjectOpenTest : public WindowsFixture {
protected:
    void SetUp() override
    {
        WindowsFixture::SetUp();
        // The project the user works on: saved once, then changed, so that
        // it has a name, a modified mark and an undo history to lose.
        TProjectBuilder builder;
        builder.Pixel(26, 26, 0).Pixel(52, 26, 1).Frame(5).Entry(0, 1, 2, 255, 0).Entry(1, 2, 3, 255, 0);
        FWorkPath = builder.WriteTo(FDir, QStringLiteral("work.lcwbp"));
        StartWith({FWorkPath});
        ASSERT_NE(Project(), nullptr);
        Document().SetDescription(QStringLiteral("changed here"));
        FWork = Project();
        FSteps = Document().UndoStack().count();
        ASSERT_EQ(FSteps, 1);
        ASSERT_TRUE(FWork->Modyfied());
    }
    void TearDown() override
    {
        TLongTask::SetShowAfterMs(-1);
        WindowsFixture::TearDown();
    }
    TDocument& Document() const { return FWindows->Document(); }
    TProject* Project() const { return Document().Project(); }
    TProjectCommands& Commands() const { return FWindows->LCW->ProjectCommands(); }
    // The project the user worked on is the open one, exactly as it was.
    void ExpectTheWorkStays() const
    {
        EXPECT_EQ(Project(), FWork);
        EXPECT_EQ(Project()->FileName(), FWorkPath);
        EXPECT_EQ(Project()->Description(), QStringLiteral("changed here"));
        EXPECT_TRUE(Project()->Modyfied());
        EXPECT_TRUE(Document().Modified());
        EXPECT_EQ(Project()->PixelCount(), 2);
        EXPECT_EQ(Project()->FrameCount(), 1);
        EXPECT_EQ(Document().UndoStack().count(), FSteps);
        EXPECT_EQ(Document().UndoStack().index(), FSteps);
        EXPECT_EQ(FWindows->LCW->windowTitle(), QStringLiteral("work.lcwbp* - Lumaweave Cuewright"));
    }

    QString FWorkPath;
    TProject* FWork = nullptr;
    int FSteps = 0;
};

} // namespace

TEST_F(ProjectOpenTest, ABigProjectIsReadBesideTheWindowAndCancelLeavesTheOpenOne)
{
    // Hundreds of thousands of frames: long enough to read that the box
    // comes up and reports frames read before its Cancel is clicked.
    constexpr int Frames = 600'000;
    const QString big = WriteTempFile(QStringLiteral("big.lcwbp"), ManyFrames(4, Frames));
    const int log = LogCount();
    // A fast machine reads it within the usual moment before the box.
    TLongTask::SetShowAfterMs(0);

    int progressSeen = -1;
    bool framesCounted = false;
    bool boxModal = false;
    QString label;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QProgressDialog* box = ShownBox();
        if (!box || box->value() <= 0)
            return;
        progressSeen = box->value();
        framesCounted = box->maximum() == Frames;
        boxModal = box->isModal();
        label = box->labelText();
        QPushButton* cancel = box->findChild<QPushButton*>();
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
        QTest::mouseClick(cancel, Qt::LeftButton);
        watch.stop();
    });
    watch.start();
    Commands().OpenProjectFile(big);
    watch.stop();

    EXPECT_GT(progressSeen, 0) << "no progress box while the frames were read";
    EXPECT_LT(progressSeen, Frames);
    EXPECT_TRUE(framesCounted) << "the box counts the file's frames";
    EXPECT_TRUE(boxModal);
    EXPECT_EQ(label, QStringLiteral("Opening project \"%1\"").arg(big));
    ExpectTheWorkStays();
    // Nothing the reading logged reaches the log: the file was not opened.
    EXPECT_EQ(LogEntries(log),
              (std::vector<TEntry>{{0, QStringLiteral("Opening of project \"%1\" cancelled").arg(big)}}));
    EXPECT_EQ(ShownBox(), nullptr);
}

TEST_F(ProjectOpenTest, AFileThatCannotBeReadIsReportedAndTheOpenProjectStays)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        QString error;
    };
    const QString path = TempPath(QStringLiteral("broken.lcwbp"));
    const QByteArray whole = ManyFrames(2, 3);
    const Case cases[] = {
        {"not a project", "not a project", QStringLiteral("File \"%1\" is not valid project file").arg(path)},
        // Cut inside the last frame: the reading ends in the stream's error.
        {"cut short", whole.left(whole.size() - 4), QString()},
    };
    for (const Case& c : cases) {
        WriteTempFile(QStringLiteral("broken.lcwbp"), c.bytes);
        const int log = LogCount();
        Commands().OpenProjectFile(path);
        ExpectTheWorkStays();
        const std::vector<TEntry> logged = LogEntries(log);
        ASSERT_EQ(logged.size(), 1u) << c.name;
        EXPECT_EQ(logged[0].first, 2) << c.name;
        if (!c.error.isEmpty()) {
            EXPECT_EQ(logged[0].second, c.error) << c.name;
        }
    }
    // The file that cannot be opened at all is reported as before.
    const QString missing = TempPath(QStringLiteral("missing.lcwbp"));
    const int log = LogCount();
    Commands().OpenProjectFile(missing);
    ExpectTheWorkStays();
    EXPECT_EQ(LogEntries(log), (std::vector<TEntry>{{2, "Unable to open file \"" + missing + "\""}}));
}

TEST_F(ProjectOpenTest, AnOpenedProjectJoinsTheWindowWithWhatItsReadingLogged)
{
    // Frames of three entries for a two-lamp layout: the reading warns, and
    // the warning comes after the line that names the file, as it always did.
    TProjectBuilder builder;
    builder.Pixel(26, 26, 0).Pixel(52, 26, 1);
    builder.Frame(5).Entry(0, 1, 2, 255, 0).Entry(1, 2, 3, 255, 0).Entry(2, 3, 4, 255, 0);
    const QString path = builder.WriteTo(FDir, QStringLiteral("other.lcwbp"));
    const int log = LogCount();
    Commands().OpenProjectFile(path);
    ASSERT_NE(Project(), FWork);
    EXPECT_EQ(Project()->FileName(), path);
    EXPECT_EQ(Project()->FrameCount(), 1);
    EXPECT_EQ(Project()->Frame(0)->Pixels().size(), 2u);
    EXPECT_FALSE(Document().Modified());
    EXPECT_EQ(Document().UndoStack().count(), 0);
    const std::vector<TEntry> logged = LogEntries(log);
    ASSERT_GE(logged.size(), 2u);
    EXPECT_EQ(logged[0], TEntry(0, "Open project file \"" + path + "\""));
    EXPECT_EQ(logged[1].first, 1);
    EXPECT_TRUE(logged[1].second.startsWith(QStringLiteral("Frame 1 of the file had"))) << logged[1].second.toStdString();
    // From now on it reaches the program through the window's host: a new
    // name shows in the title.
    EXPECT_EQ(&Project()->Host(), static_cast<TProjectHost*>(&Commands()));
    Project()->SetFileName(TempPath(QStringLiteral("renamed.lcwbp")));
    // Taking a new name marks the project modified, and the title says both.
    EXPECT_EQ(FWindows->LCW->windowTitle(), QStringLiteral("renamed.lcwbp* - Lumaweave Cuewright"));
}
