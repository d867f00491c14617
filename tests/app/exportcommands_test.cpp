// "Export animation as GIF..." and "Export animation as PNG sequence...",
// run through the main window's commands with the dialogs answered.

#include "app/exportcommands.h"
#include "document/document.h"
#include "project/project.h"
#include "screen/workscreen.h"
#include "support/gifreading.h"
#include "support/projectbuilder.h"
#include "support/scriptedprompter.h"
#include "support/testhost.h"
#include "support/windowsfixture.h"
#include "ui/actiontable.h"

#include <QDir>
#include <QTabBar>
#include <QTemporaryDir>
#include <QUndoStack>

#include <string>
#include <vector>

namespace {

// These points are both the lamps' positions in the project file and the pixels sampled in the
// exported pictures, which works because an exported picture has the project's own size and
// coordinates.
const QPoint First(26, 26);
const QPoint Second(78, 26);

// Everything of the open project that an export could disturb.
struct TProjectState {
    // Compared as an address, so replacing the project by an equal copy would also count as a
    // disturbance.
    TProject* Project = nullptr;
    std::vector<quint64> Colours;
    QImage Picture;
    TProjectMode Mode = modeTemplateEdit;
    bool Modified = false;
    int FrameIndex = -1;
    int UndoCount = 0;
    int UndoIndex = 0;
    bool UndoClean = false;
    qint32 NextId = 0;
    // The defaulted comparison covers every member, QImage by its content, so a field added here
    // joins the check as soon as State() fills it.
    bool operator==(const TProjectState&) const = default;
};

class ExportCommandsTest : public WindowsFixture {
protected:
    // Two lamps and two frames of 100 ms, opened in the window; then the
    // user chose design mode, painted a lamp and changed the first frame's
    // time: the project is modified and has a history.
    void SetUp() override
    {
        WindowsFixture::SetUp();
        // Entry takes the pixel's number, three colour bytes and the brightness, so the first
        // frame is red and green and the second blue and yellow. Times are in units of 10 ms,
        // hence 10 for 100 ms.
        const QString path = TProjectBuilder()
                                 .Pixel(First.x(), First.y(), 0)
                                 .Pixel(Second.x(), Second.y(), 1)
                                 .Frame(10).Entry(0, 255, 0, 0, 255).Entry(1, 0, 255, 0, 255)
                                 .Frame(10).Entry(0, 0, 0, 255, 255).Entry(1, 255, 255, 0, 255)
                                 .WriteTo(TempPath(QStringLiteral("show.lcwbp")));
        StartWith({path});
        // A fatal failure in SetUp makes the test framework skip the test body, so no test goes on
        // with a null project.
        ASSERT_NE(Project(), nullptr);
        // The tab index and the project mode share their numbers, so the enumerator serves as the
        // index here and in the check after the GIF export.
        FWindows->WorkScreen->Tabs()->setCurrentIndex(modeAnimationEdit);
        TPixel* lamp = Project()->Template().Pixels()[0];
        // Both changes go through the document, not straight to the project, so each leaves an
        // undo step: the history the tests compare then holds 2.
        FWindows->Document().ChangeColors(QStringLiteral("Paint"), {lamp}, [lamp] { lamp->SetColor(0x00FFFF); });
        FWindows->Document().SetFrameTime(0, 25);
        Idle();
    }

    TProject* Project() const { return FWindows->WorkScreen->Project(); }
    TProjectState State() const
    {
        TProjectState state;
        TProject* project = Project();
        state.Project = project;
        // Packs a pixel into one number: the colour from bit 16 up, the brightness in bits 8 to 15
        // and the fade in the low byte. The cast to one byte keeps the fade out of the brightness
        // bits.
        for (const TPixel* pixel : project->Template().Pixels())
            state.Colours.push_back(quint64(pixel->PlainColor()) << 16 | quint64(pixel->Bright()) << 8
                                    | quint8(pixel->Fade()));
        // copy() makes a deep copy, so later drawing on the project's bitmap cannot change the
        // snapshot.
        state.Picture = project->Bitmap().copy();
        state.Mode = project->Mode();
        state.Modified = project->Modyfied();
        state.FrameIndex = project->FrameIndex();
        const QUndoStack& undo = FWindows->Document().UndoStack();
        state.UndoCount = undo.count();
        state.UndoIndex = undo.index();
        state.UndoClean = undo.isClean();
        state.NextId = project->NextPixelId();
        return state;
    }
};

} // namespace

TEST_F(ExportCommandsTest, TheGifShowsThePreviewAndTheProjectStaysAsItWas)
{
    const TProjectState before = State();
    // Without a modified project and a history, the comparison at the end could not show that the
    // export leaves the flag and the undo steps alone.
    ASSERT_TRUE(before.Modified);
    ASSERT_EQ(before.UndoCount, 2);
    const QString gif = TempPath(QStringLiteral("show.gif"));
    // Remembers where the log stands, so that the entries of opening and editing the project are
    // not mixed with those of the command.
    const int logged = LogCount();
    FPrompter->FileNames = {gif};
    RunCommand("ActExportGif");
    EXPECT_EQ(FPrompter->Asked, QStringList{"save dialog 4"});
    EXPECT_EQ(LogEntries(logged),
              (std::vector<TEntry>{{0, QStringLiteral("Export animation to \"%1\" (2 frames)").arg(gif)}}));

    // The frames as stored, the changed time included; the painted colour
    // is the screen's, not the animation's.
    const TGifShown shown = ReadGifAsShown(gif);
    ASSERT_TRUE(shown.Read);
    EXPECT_EQ(shown.LoopCount, -1);
    // The first frame's time was changed to 25 units, so its delay is 250 ms; the second keeps 10
    // units, or 100 ms.
    EXPECT_EQ(shown.Delays, (std::vector<int>{250, 100}));
    ASSERT_EQ(shown.Pictures.size(), 2u);
    EXPECT_EQ(shown.Pictures[0].size(), QSize(Project()->Width(), Project()->Height()));
    // Red is the stored colour of frame 1. The lamp was painted in another colour afterwards, so
    // an export taken from the screen would fail here.
    EXPECT_EQ(Hex(shown.Pictures[0].pixel(First)), Hex(qRgb(255, 0, 0)));
    EXPECT_EQ(Hex(shown.Pictures[0].pixel(Second)), Hex(qRgb(0, 255, 0)));
    EXPECT_EQ(Hex(shown.Pictures[1].pixel(First)), Hex(qRgb(0, 0, 255)));
    EXPECT_EQ(Hex(shown.Pictures[1].pixel(Second)), Hex(qRgb(255, 255, 0)));

    // Queued updates run first, so a change that arrives late is caught as well.
    Idle();
    EXPECT_TRUE(State() == before) << "colours, picture, mode, modified flag, history and numbering";
    EXPECT_EQ(FWindows->WorkScreen->Tabs()->currentIndex(), int(modeAnimationEdit));
}

TEST_F(ExportCommandsTest, APngSequenceGoesIntoTheChosenFolder)
{
    const TProjectState before = State();
    const QString folder = TempPath(QStringLiteral("frames"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const int logged = LogCount();
    FPrompter->FileNames = {folder};
    RunCommand("ActExportPngs");
    EXPECT_EQ(FPrompter->Asked, QStringList{"folder dialog 5"});
    EXPECT_EQ(LogEntries(logged),
              (std::vector<TEntry>{{0, QStringLiteral("Export animation to \"%1\" (2 frames)").arg(folder)}}));
    // One picture for each frame, numbered from 1, and a list file beside them; nothing else may
    // be left in the folder.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name),
              (QStringList{"frame-0001.png", "frame-0002.png", "frames.ffconcat"}));
    const QImage first(folder + QStringLiteral("/frame-0001.png"), "PNG");
    EXPECT_EQ(Hex(first.pixel(First)), Hex(qRgb(255, 0, 0)));
    Idle();
    EXPECT_TRUE(State() == before);
}

TEST_F(ExportCommandsTest, ACancelledDialogDoesNothingAndAFailureIsAnErrorLine)
{
    const TProjectState before = State();
    const int logged = LogCount();
    // An empty name is how the scripted prompter plays a cancelled dialog; there is one for each
    // of the two commands.
    FPrompter->FileNames = {QString(), QString()};
    RunCommand("ActExportGif");
    RunCommand("ActExportPngs");
    EXPECT_EQ(FPrompter->Asked, (QStringList{"save dialog 4", "folder dialog 5"}));
    // A cancelled export must not even log its start.
    EXPECT_EQ(LogCount(), logged);

    const QString used = TempPath(QStringLiteral("used"));
    ASSERT_TRUE(QDir().mkdir(used));
    // A file that no export wrote makes the folder unfit as a target, and it must still be there
    // afterwards.
    WriteTempFile(QStringLiteral("used/notes.txt"), "mine");
    // The parent folders do not exist, so the file cannot be created; the command is expected to
    // report this and not to make them.
    const QString nowhere = TempPath(QStringLiteral("no/such/show.gif"));
    FPrompter->FileNames = {used, nowhere};
    RunCommand("ActExportPngs");
    RunCommand("ActExportGif");
    const std::vector<TEntry> expected = {
        {2, QStringLiteral("The folder \"%1\" is not empty").arg(used)},
        {2, QStringLiteral("Unable to create file \"%1\"").arg(nowhere)},
    };
    // An error shows the log panel, which the log notes first.
    std::vector<TEntry> errors;
    // Entries are pairs of level and text, and level 2 is an error. Filtering leaves out the note
    // about the log panel, which would upset an exact comparison.
    for (const TEntry& entry : LogEntries(logged))
        if (entry.first == 2)
            errors.push_back(entry);
    EXPECT_EQ(errors, expected);
    EXPECT_EQ(QDir(used).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"notes.txt"});
    EXPECT_FALSE(QFile::exists(nowhere));
    Idle();
    EXPECT_TRUE(State() == before);
}

TEST_F(ExportCommandsTest, AFolderOfAnEarlierExportIsOfferedForReplacing)
{
    const QString folder = TempPath(QStringLiteral("frames"));
    const QString question =
        QStringLiteral("Attention!|The folder \"%1\" holds the pictures of an earlier export. Replace them?").arg(folder);
    const QString exported = QStringLiteral("Export animation to \"%1\" (2 frames)").arg(folder);
    // Takes the log position to start from, so each round looks at its own errors only.
    const auto errors = [this](int from) {
        std::vector<TEntry> found;
        for (const TEntry& entry : LogEntries(from))
            if (entry.first == 2)
                found.push_back(entry);
        return found;
    };
    // Three frames exported before, then the export of a longer animation
    // stopped half-way: a picture cut off and no list.
    ASSERT_TRUE(QDir().mkdir(folder));
    FPrompter->FileNames = {folder};
    RunCommand("ActExportPngs");
    // With the list gone and frame-0003.png broken off after three bytes, the folder must still be
    // recognised as an export's, so neither the list nor whole pictures can be required for that.
    ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/frames.ffconcat")));
    WriteTempFile(QStringLiteral("frames/frame-0003.png"), "\x89PN");
    const QStringList earlier = QDir(folder).entryList(QDir::Files, QDir::Name);

    struct Case {
        const char* Name;
        TPrompter::TAnswer Answer;
    };
    // Both answers must have the same effect: one question, no log entry and the same files as
    // before.
    for (const Case& c : {Case{"no", TPrompter::No}, Case{"cancel", TPrompter::Cancel}}) {
        FPrompter->Asked.clear();
        FPrompter->FileNames = {folder};
        FPrompter->Answers = {c.Answer};
        const int logged = LogCount();
        RunCommand("ActExportPngs");
        EXPECT_EQ(FPrompter->Asked, (QStringList{"folder dialog 5", question})) << c.Name;
        EXPECT_EQ(LogCount(), logged) << c.Name;
        EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), earlier) << c.Name;
    }

    FPrompter->Asked.clear();
    FPrompter->FileNames = {folder};
    FPrompter->Answers = {TPrompter::Yes};
    int logged = LogCount();
    RunCommand("ActExportPngs");
    EXPECT_EQ(FPrompter->Asked, (QStringList{"folder dialog 5", question}));
    EXPECT_EQ(LogEntries(logged), (std::vector<TEntry>{{0, exported}}));
    // frame-0003.png has to go. Writing two new frames over the old ones would leave it behind as
    // a stray third picture.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name),
              (QStringList{"frame-0001.png", "frame-0002.png", "frames.ffconcat"}));

    // A file of the user's among the pictures: not offered, refused as before.
    const std::pair<const char*, QByteArray> spoilers[] = {{"notes.txt", "mine"}, {"frame-0009.png", "not a picture"}};
    // The second file has a name an export would use but the wrong content, so the name alone must
    // not make it replaceable.
    for (const auto& [name, content] : spoilers) {
        const QString path = folder + QLatin1Char('/') + QLatin1String(name);
        WriteTempFile(QStringLiteral("frames/") + QLatin1String(name), content);
        FPrompter->Asked.clear();
        FPrompter->FileNames = {folder};
        logged = LogCount();
        RunCommand("ActExportPngs");
        // The question is missing here: the folder is refused without offering to replace
        // anything.
        EXPECT_EQ(FPrompter->Asked, QStringList{"folder dialog 5"}) << name;
        EXPECT_EQ(errors(logged), (std::vector<TEntry>{{2, QStringLiteral("The folder \"%1\" is not empty").arg(folder)}}))
            << name;
        EXPECT_TRUE(QFile::exists(path)) << name;
        // Removed so that the next round starts from a plain export folder and fails for its own
        // file alone.
        QFile::remove(path);
    }
}

TEST_F(ExportCommandsTest, OfferedOnlyWithFrames)
{
    // Idle comes first because the enabled state is brought up to date by the event loop, not at
    // the moment the frames change.
    const auto enabled = [this](const char* name) {
        Idle();
        return FWindows->LCW->Actions()[name]->isEnabled();
    };
    EXPECT_TRUE(enabled("ActExportGif"));
    EXPECT_TRUE(enabled("ActExportPngs"));
    FWindows->Document().ClearFrames();
    EXPECT_FALSE(enabled("ActExportGif"));
    EXPECT_FALSE(enabled("ActExportPngs"));
}

// The commands work with what the composition root hands them: a document,
// a prompter and a log of a test's own serve, with no window set at all.
TEST(ExportCommandsHanded, ExportWithNothingButTheirOwnDocumentPrompterAndLog)
{
    // If a window set were still alive, the commands could reach it unnoticed and the test would
    // prove nothing.
    ASSERT_FALSE(WindowsExist());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TTestHost host;
    const QString path = TProjectBuilder()
                             .Pixel(First.x(), First.y(), 0)
                             .Frame(10).Entry(0, 255, 0, 0, 255)
                             .Frame(20).Entry(0, 0, 0, 255, 255)
                             .WriteTo(dir.filePath(QStringLiteral("two.lcwbp")));
    // Locals are destroyed in reverse order, so the commands, declared last, go before the
    // document, prompter and log they were handed.
    TDocument document;
    document.SetProject(TProject::Open(host, path).Project);
    ASSERT_NE(document.Project(), nullptr);
    TScriptedPrompter prompter;
    TTestLog log;
    QObject owner;
    TActions actions(&owner);
    // The prompter is handed over as a function returning a reference, so the commands ask for it
    // when they need one; document and log are given directly.
    TExportCommands commands({.Document = document, .Prompter = [&prompter]() -> TPrompter& { return prompter; },
                              .Log = log});
    commands.Wire(actions);

    const QString gif = dir.filePath(QStringLiteral("two.gif"));
    prompter.FileNames = {gif};
    actions["ActExportGif"]->trigger();
    EXPECT_EQ(prompter.Asked, QStringList{"save dialog 4"});
    EXPECT_EQ(log.Entries,
              (std::vector<TTestLog::TEntry>{{0, QStringLiteral("Export animation to \"%1\" (2 frames)").arg(gif)}}));
    const TGifShown shown = ReadGifAsShown(gif);
    ASSERT_TRUE(shown.Read);
    // Times 10 and 20 in units of 10 ms give delays of 100 and 200 ms.
    EXPECT_EQ(shown.Delays, (std::vector<int>{100, 200}));
    document.Close();
}
