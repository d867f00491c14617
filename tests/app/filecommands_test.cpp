// The project file commands and the import of the animation into the script,
// run through the main window's commands with scripted answers.

#include "app/opt.h"
#include "project/project.h"
#include "screen/workscreen.h"
#include "app/mainmenu.h"
#include "script/core/interpreter.h"
#include "script/ui/scripteditor.h"
#include "script/ui/scriptpanel.h"
#include "scriptgen/exporter.h"
#include "support/windowsfixture.h"

#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTest>

#include <algorithm>
#include <sys/stat.h>

namespace {

// The prompter records a question as its title, a bar and the text, so these must match the
// program's wording exactly, the carriage return included.
const QString ProjectQuestion = QStringLiteral("Attention!|Current project not saved!\rDo you want to save it?");
const QString ScriptQuestion = QStringLiteral("Attention!|Current script not saved!\rDo you want to save it?");

class FileCommandsTest : public WindowsFixture {
protected:
    // Null when the windows were started without a project, as in the second half of the save-all
    // test.
    TProject* Project() const { return FWindows->WorkScreen->Project(); }
    TScript& Script() const { return *FWindows->Script; }
    TScriptEditor& Editor() const { return *Script().Editor(); }

    // A saved project file of two pixels, for opening.
    QString SavedProject(const QString& name)
    {
        // The project also stays open in the window, which the save test relies on; callers that
        // need a fresh start create new windows.
        TProject* project = StartWithEmptyProject();
        project->AddPixel(0, 0)->StorePosition(40, 40);
        project->AddPixel(0, 0)->StorePosition(80, 40);
        const QString path = TempPath(name);
        project->SetFileName(path);
        // Save returns an error text, so an empty string means success.
        EXPECT_EQ(project->Save(project->FileName()), QString());
        return path;
    }
    void SetOptions(const std::function<void(TOptionValues&)>& change)
    {
        // Reads all options, changes some and writes them all back, so that those a test does not
        // mention keep their values.
        TOptionValues values = FWindows->Opt->Values();
        change(values);
        FWindows->Opt->SetValues(values);
    }
    static qint64 SizeOf(const QString& path) { return QFileInfo(path).size(); }
};

} // namespace

TEST_F(FileCommandsTest, OpenAsksAboutTheModifiedProjectBeforeTheDialog)
{
    const QString other = SavedProject(QStringLiteral("other.lcwbp"));
    struct Case {
        const char* Name;
        // Answers and file names are queues used up in the order of the dialogs; Asked lists the
        // questions and dialogs expected, in the same order.
        std::deque<TPrompter::TAnswer> Answers;
        std::deque<QString> Files;
        QStringList Asked;
        bool Opened;
    };
    const Case cases[] = {
        {"cancel shows no dialog", {TPrompter::Cancel}, {}, {ProjectQuestion}, false},
        {"a cancelled dialog changes nothing", {TPrompter::No}, {QString()}, {ProjectQuestion, "open dialog 1"}, false},
        {"no drops the changes and opens", {TPrompter::No}, {other}, {ProjectQuestion, "open dialog 1"}, true},
    };
    for (const Case& c : cases) {
        // Fresh windows for each case keep the opened project and the recorded questions of one
        // case out of the next.
        CreateWindows();
        StartWith({QStringLiteral("-N")});
        TProject* before = Project();
        // A project started with -N counts as modified from the beginning, which is what brings up
        // the question.
        ASSERT_TRUE(before->Modyfied());
        FPrompter->Answers = c.Answers;
        FPrompter->FileNames = c.Files;
        RunCommand("ActOpen");
        EXPECT_EQ(FPrompter->Asked, c.Asked) << c.Name;
        // value(0) gives a default when nothing was asked, so a missing question fails the
        // comparison and does not crash the test.
        EXPECT_EQ(FPrompter->Icons.value(0), QMessageBox::Warning) << c.Name;
        if (c.Opened) {
            EXPECT_EQ(Project()->FileName(), other) << c.Name;
            EXPECT_EQ(Project()->PixelCount(), 2) << c.Name;
        } else {
            // The same pointer means that the project was not closed and opened again, which equal
            // contents alone would not show.
            EXPECT_EQ(Project(), before) << c.Name;
            EXPECT_TRUE(Project()->Modyfied()) << c.Name;
        }
    }
}

TEST_F(FileCommandsTest, SaveWritesOnlyAModifiedProjectAndSaveAsAlways)
{
    const QString path = SavedProject(QStringLiteral("kept.lcwbp"));
    // With the file gone, any write by the save handler shows up as the file being there again.
    QFile::remove(path);
    const int logged = LogCount();
    // Not modified: the command is offered only for a modified project, and
    // its handler writes nothing either (the autosave timer calls it directly).
    ASSERT_FALSE(Project()->Modyfied());
    FWindows->LCW->ProjectCommands().ActSaveExecute();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(LogCount(), logged);

    // Adding a pixel sets the modified flag, which makes the save command available.
    Project()->AddPixel(0, 0);
    RunCommand("ActSave");
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_FALSE(Project()->Modyfied());
    EXPECT_TRUE(FPrompter->Asked.isEmpty()) << "a named project is saved without a dialog";

    const QString copy = TempPath(QStringLiteral("copy.lcwbp"));
    FPrompter->FileNames = {QString()};
    RunCommand("ActSaveAs");
    EXPECT_EQ(Project()->FileName(), path) << "a cancelled dialog changes nothing";
    FPrompter->FileNames = {copy};
    RunCommand("ActSaveAs");
    EXPECT_EQ(FPrompter->Asked, (QStringList{"save dialog 1", "save dialog 1"}));
    EXPECT_EQ(Project()->FileName(), copy);
    // The project was saved just before and not changed since, so both files hold the same data
    // and have equal sizes.
    EXPECT_EQ(SizeOf(copy), SizeOf(path)) << "an unmodified project is written under the new name";
    EXPECT_FALSE(Project()->Modyfied());
}

TEST_F(FileCommandsTest, SaveOfANewProjectAsksForAName)
{
    StartWith({QStringLiteral("-N")});
    FPrompter->FileNames = {QString()};
    RunCommand("ActSave");
    EXPECT_EQ(FPrompter->Asked, QStringList{"save dialog 1"});
    // Cancelling the name dialog must leave the flag set, or the unsaved project could later be
    // closed without a question.
    EXPECT_TRUE(Project()->Modyfied());
    const QString path = TempPath(QStringLiteral("named.lcwbp"));
    FPrompter->FileNames = {path};
    RunCommand("ActSave");
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_FALSE(Project()->Modyfied());
}

TEST_F(FileCommandsTest, SaveAllSavesTheModifiedProjectThenTheScript)
{
    const QString project = TempPath(QStringLiteral("all.lcwbp"));
    const QString script = TempPath(QStringLiteral("all.sc"));
    StartWith({QStringLiteral("-N")});
    Editor().setText(QStringLiteral("PNT"));
    // The names are used up in the order of saving: the project's dialog takes the first and the
    // script's the second. The wrong order would show in Asked.
    FPrompter->FileNames = {project, script};
    RunCommand("ActSaveAll");
    EXPECT_EQ(FPrompter->Asked, (QStringList{"save dialog 1", "save dialog 2"}));
    EXPECT_TRUE(QFile::exists(project));
    EXPECT_TRUE(QFile::exists(script));
    EXPECT_FALSE(Script().Modified());

    // Without a project only the script is saved.
    CreateWindows();
    StartWith({});
    ASSERT_EQ(Project(), nullptr);
    // Opening the saved script gives it a file name, so the save that follows needs no dialog.
    Script().OpenScript(script);
    Editor().setText(QStringLiteral("WT=01"));
    RunCommand("ActSaveAll");
    EXPECT_TRUE(FPrompter->Asked.isEmpty());
    EXPECT_FALSE(Script().Modified());
}

TEST_F(FileCommandsTest, SpecialFilesOnTheCommandLineAreRefusedAtOnce)
{
    const QString project = TempPath(QStringLiteral("project.lcwbp"));
    const QString script = TempPath(QStringLiteral("script.sc"));
    for (const QString& fifo : {project, script})
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    StartWith({project, QStringLiteral("-S"), script});
    const auto log = LogEntries();
    for (const QString& fifo : {project, script}) {
        const TEntry refused{2, "Unable to open file \"" + fifo + "\": not a regular file"};
        EXPECT_NE(std::find(log.begin(), log.end(), refused), log.end()) << fifo.toStdString();
    }
    // Both outcomes are accepted, no project or an unnamed one, as long as the refused path did
    // not become a project's name.
    EXPECT_TRUE(!Project() || Project()->FileName().isEmpty());
    EXPECT_EQ(Script().Caption(), "Script [noname]");
}

namespace {

// A project with two frames, for the import.
class ImportTest : public FileCommandsTest {
protected:
    void SetUp() override
    {
        FileCommandsTest::SetUp();
        TProject* project = StartWithEmptyProject();
        project->AddPixel(0, 0)->StorePosition(40, 40);
        project->AddPixel(0, 0)->StorePosition(80, 40);
        project->AddFrame();
        // Recoloured between the two AddFrame calls, so the second frame differs from the first
        // and the script has a change to show.
        project->Template().Pixels()[0]->SetColor(0x0000FF);
        project->AddFrame();
        // The expected text comes from the exporter itself, so the tests check how the lines reach
        // the editor and not the wording of the script.
        ExportToScript(*project, FGenerated);
        ASSERT_FALSE(FGenerated.isEmpty());
    }
    QStringList FGenerated;
};

} // namespace

TEST_F(ImportTest, InsertPutsTheLinesAtTheCaretWithOrWithoutMarkers)
{
    struct Case {
        bool Comment;
        QStringList Before;
        int CaretLine;
    };
    const Case cases[] = {{true, {QString()}, 0}, {false, {"CLR", "END"}, 1}};
    for (const Case& c : cases) {
        SetOptions([&c](TOptionValues& v) {
            v.InsertScript = true;
            v.Comment = c.Comment;
        });
        // Generated again because the options have just changed, and the expected lines must be
        // made under the same ones as the command's.
        ExportToScript(*Project(), FGenerated);
        Editor().SetLines(c.Before);
        Editor().setCursorPosition(c.CaretLine, 0);
        RunCommand("ActExportToScript");

        QStringList inserted = FGenerated;
        if (c.Comment)
            inserted = QStringList{" begin of generated script"} + inserted + QStringList{" end of generated script"};
        QStringList expected = c.Before;
        // Each line goes one place further down, so the block keeps its order and the lines after
        // the caret follow it: CLR, the script, END.
        for (int i = 0; i < inserted.size(); ++i)
            expected.insert(c.CaretLine + i, inserted[i]);
        EXPECT_EQ(Editor().Lines(), expected) << c.Comment;
        EXPECT_EQ(Script().CaretLine(), c.CaretLine + int(inserted.size()) + 1) << "the caret follows the text";
        EXPECT_TRUE(Script().Modified());
        EXPECT_TRUE(FPrompter->Asked.isEmpty()) << "inserting asks nothing";
    }
}

TEST_F(ImportTest, ReplaceAsksAboutAModifiedScriptAndKeepsItsFileName)
{
    const QString path = WriteTempFile(QStringLiteral("show.sc"), "CLR\r\n");
    Script().OpenScript(path);
    Editor().setText(QStringLiteral("changed"));
    // With inserting switched off the import replaces the whole text, which is why unsaved changes
    // now need a question.
    SetOptions([](TOptionValues& v) { v.InsertScript = false; });

    FPrompter->Answers = {TPrompter::Cancel};
    RunCommand("ActExportToScript");
    EXPECT_EQ(FPrompter->Asked, QStringList{"Attention!|Current script \"" + path + "\" not saved!\rDo you want to save it?"});
    EXPECT_EQ(FPrompter->Icons.value(0), QMessageBox::Question);
    EXPECT_EQ(Editor().Lines(), QStringList{"changed"});

    // No gives up the edited text but goes on with the import, while Cancel above stopped it.
    FPrompter->Answers = {TPrompter::No};
    RunCommand("ActExportToScript");
    EXPECT_EQ(Editor().Lines(), FGenerated + QStringList{QString()}) << "the lines and one empty line";
    // The imported text takes over the script's file, so it counts as modified and can be saved
    // under the kept name.
    EXPECT_EQ(Script().FileName(), path);
    EXPECT_TRUE(Script().Modified());
    EXPECT_TRUE(Script().SaveScript());
}

TEST_F(ImportTest, AScriptShowingOtherPicturesIsReportedAndStillImported)
{
    SetOptions([](TOptionValues& v) {
        v.Optimize = true;
        v.InsertScript = false;
    });
    // What one import logs; the replaced script is not saved.
    const auto import = [this] {
        FPrompter->Answers = {TPrompter::No};
        const int before = LogCount();
        RunCommand("ActExportToScript");
        return LogEntries(before);
    };
    // Frames whose entries carry the numbers 16 and 17, which the two-pixel
    // screen does not have: the script names lamps the controller may not
    // have, in every frame, whether what they show could be seen or not.
    TProject* project = Project();
    // Two frames of two entries each get a number without a lamp, which gives the 4 differing
    // pixels in the message.
    for (int f = 0; f < project->FrameCount(); ++f)
        for (size_t i = 0; i < 2; ++i)
            project->Frame(f)->Pixels()[i].SetId(16 + qint32(i));
    EXPECT_EQ(import(), (std::vector<TEntry>{
                            {1, "The generated script does not show the animation exactly: in frame 1, pixel 16 is "
                                "no lamp of the project (differing pixels in all: 4)"}}));

    // Numbered as their places, they show right.
    project->ClearFrames();
    project->Template().Pixels()[0]->SetId(0);
    project->Template().Pixels()[1]->SetId(1);
    project->AddFrame();
    EXPECT_TRUE(import().empty());

    // Pixels that trade numbers light each the other's lamp.
    project->Template().Pixels()[0]->SetId(1);
    project->Template().Pixels()[1]->SetId(0);
    // Just one of the swapped pixels gets the new colour, so the exchange makes a visible
    // difference in the second frame.
    project->Template().Pixels()[1]->SetColor(0x00FF00);
    project->AddFrame();
    const std::vector<TEntry> entries = import();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].first, 1);
    EXPECT_TRUE(entries[0].second.contains("in frame 2, pixel 1 shows colour 00FF00, ")) << entries[0].second.toStdString();
    // The script still reaches the editor.
    EXPECT_EQ(Editor().Lines().count("WT=" + QString::asprintf("%02X", project->Frame(1)->Time())), 2);
}

TEST_F(ImportTest, NothingHappensForAnEmptyResult)
{
    // One frame only, but no frame chosen: the generator warns and gives nothing.
    SetOptions([](TOptionValues& v) { v.OneFrame = true; v.InsertScript = true; });
    Project()->SetFrameIndex(-1);
    Editor().SetLines({"CLR"});
    RunCommand("ActExportToScript");
    // The text must stay as it was: an empty result may neither clear the script nor insert empty
    // markers, even with inserting switched on.
    EXPECT_EQ(Editor().Lines(), QStringList{"CLR"});
    EXPECT_FALSE(Script().Modified());
    EXPECT_EQ(LogEntries().back().first, 1) << "the generator's warning";
}

// A wipe of fading lamps, imported with optimisation, once played as a chase
// with a tail: lamps lit earlier were left out as unchanged although the
// controller had faded them, and the import's check let it pass.
TEST_F(FileCommandsTest, AnOptimizedImportOfFadingLampsShowsWhatThePlainOneShows)
{
    TProject* project = StartWithEmptyProject();
    constexpr int lamps = 8;
    std::vector<QPoint> centres;
    for (int i = 0; i < lamps; ++i) {
        centres.push_back({40 + 30 * i, 40});
        TPixel* pixel = project->AddPixel(0, 0);
        pixel->StorePosition(centres.back().x(), centres.back().y());
        // Numbered as their places, whatever was deleted before.
        pixel->SetId(i);
    }
    // Frame f lights the lamps up to f, red, fading by 20 per wait step.
    for (int f = 0; f < lamps; ++f) {
        // The template keeps its colours from one round to the next, so frame 3 holds lamps 1 to 3
        // lit. In this colour value the low byte is red.
        TPixel* lit = project->Template().Pixels()[f];
        lit->SetColor(0x0000FF);
        lit->SetFade(20);
        project->AddFrame()->SetTime(5);
    }
    // The pictures below are taken from the virtual screen while the script panel runs the script,
    // so both panels are shown first.
    FWindows->LCW->ShowPanel(FWindows->WorkScreen);
    FWindows->LCW->ShowPanel(&Script());
    TInterpreter& interpreter = Script().Interpreter();

    // What the virtual screen shows at each wait of the imported script.
    const auto play = [&](bool optimize) {
        SetOptions([optimize](TOptionValues& v) {
            v.Optimize = optimize;
            v.InsertScript = false;
        });
        // The second run finds the script of the first one unsaved; No lets the import replace it.
        FPrompter->Answers = {TPrompter::No};
        const int logged = LogCount();
        Idle();
        QMenu* menu = FWindows->LCW->Menus().Script;
        // Chosen by a click in the open menu and not by triggering the action, so the import
        // starts the way a user starts it.
        menu->popup(QPoint(0, 0));
        QTest::mouseClick(menu, Qt::LeftButton, {},
                          menu->actionGeometry(FWindows->LCW->Actions()["ActExportToScript"]).center());
        // Level 1 is a warning, such as the import's own report of pictures that differ; neither
        // way of importing may give one.
        for (const TEntry& entry : LogEntries(logged))
            EXPECT_NE(entry.first, 1) << entry.second.toStdString();
        const QStringList lines = Editor().Lines();
        std::vector<std::vector<QColor>> pictures;
        RunCommand("ActDebug");
        while (interpreter.Debug()) {
            // Read before the step, which moves NextLine on. NextLine counts from 1 and the list
            // from 0; value() gives an empty string outside the list.
            const bool wait = lines.value(interpreter.NextLine() - 1).startsWith(QStringLiteral("WT="));
            RunCommand("ActDebugStep");
            if (!wait)
                continue;
            // Grabbed after the wait has been carried out, so the picture includes the fading
            // during that wait as well as the colours set before it.
            const QImage screen = FWindows->WorkScreen->PB()->grab().toImage();
            std::vector<QColor> picture;
            for (const QPoint& at : centres)
                picture.push_back(screen.pixelColor(at));
            pictures.push_back(picture);
        }
        return pictures;
    };
    const std::vector<std::vector<QColor>> plain = play(false);
    // Each frame ends in one wait, so eight frames must give eight pictures; the loop below
    // indexes them by frame.
    ASSERT_EQ(plain.size(), size_t(lamps));
    // Checks the lamp newly lit in each frame, which must be pure red. Without this, two equally
    // dark runs would pass the comparison at the end.
    for (int f = 0; f < lamps; ++f)
        EXPECT_EQ(plain[size_t(f)][size_t(f)], QColor(255, 0, 0)) << "frame " << f + 1 << " lights its lamp";
    const std::vector<std::vector<QColor>> optimized = play(true);
    // Compares every lamp at every wait, so a lamp lit earlier and wrongly left to fade in the
    // optimised script shows up as a difference.
    EXPECT_EQ(optimized, plain);
}
