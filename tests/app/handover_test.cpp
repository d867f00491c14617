// A later start of the program hands its files over to the copy that runs:
// through the single-instance channel, in this process and from a real
// second process.

#include "app/commandline.h"
#include "app/handover.h"
#include "app/mainmenu.h"
#include "app/recentfiles.h"
#include "app/singleinstance.h"
#include "document/document.h"
#include "project/nativename.h"
#include "project/project.h"
#include "screen/workscreen.h"
#include "script/ui/scripteditor.h"
#include "script/ui/scriptpanel.h"
#include "support/nativefiles.h"
#include "support/projectbuilder.h"
#include "support/windowsfixture.h"

#include <QCoreApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMenu>
#include <QDir>
#include <QProcess>
#include <QSettings>

#include <algorithm>
#include <memory>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Plays a running copy of the program and the later starts that report to it, then looks at what
// the windows made of the names they received. The fixture's TSingleInstance listens, counts each
// arrival in FHeard and passes it to the main window's UniqueInstanceOtherInstance. StartAgain
// plays a later start inside this process, while two tests launch the built program and give it
// the same identifier through its environment. The windows must have been started with StartWith
// before a hand-over is sent. Outcomes are read from the open project and script, the recent
// lists, the log and the questions the scripted prompter recorded.
const QString Warning = QStringLiteral("Running more than one application do not allowed!");

// The running copy listens under a name of the test's own, so that a program
// running beside the tests is neither disturbed nor taken for it.
class HandOverTest : public WindowsFixture {
protected:
    // The base SetUp goes first because the hand-overs are forwarded to the windows it provides.
    // HandOver returning false means that no copy answered, so FRunning is now the one later
    // starts will find. A failed assertion here ends SetUp before the signal is connected, and the
    // test body is then not run.
    void SetUp() override
    {
        WindowsFixture::SetUp();
        FRunning = std::make_unique<TSingleInstance>(Identifier);
        ASSERT_FALSE(FRunning->HandOver({})) << "nothing runs under this name yet";
        // Through the fixture: a test may make its windows anew.
        QObject::connect(FRunning.get(), &TSingleInstance::OtherInstance, FRunning.get(),
                         [this](int count, const QStringList& parameters) {
                             // Counts arrivals, not opened files: the number rises before the
                             // window has done anything with the names.
                             ++FHeard;
                             FWindows->LCW->UniqueInstanceOtherInstance(count, parameters);
                         });
    }

    // A later start in the test's folder: it hands over and ends, and the
    // running copy takes what it heard.
    void StartAgain(const QStringList& arguments)
    {
        // FHeard keeps growing through a test, so the wait below compares with the count from
        // before this start.
        const int heard = FHeard;
        TSingleInstance second(Identifier);
        // Relative names are resolved against the test's folder before they are sent, so
        // "other.lcwbp" arrives as the same full path that ProjectFile returned. A failed
        // assertion here leaves this helper, not the test that called it.
        ASSERT_TRUE(second.HandOver(AbsoluteFileArguments(arguments, FDir.path())));
        ASSERT_TRUE(RunUntil([&] { return FHeard > heard; }));
        Idle();
    }

    // Asked anew at each call, because opening another file can put a different project object in
    // place. A pointer kept from before serves to tell whether the project was replaced.
    TProject* Project() const { return FWindows->WorkScreen->Project(); }
    TScript& Script() const { return *FWindows->Script; }
    // Returns the full path, which the tests compare directly with FileName and the recent lists.
    QString ProjectFile(const QString& name) const { return TProjectBuilder().Pixel(26, 26, 0).WriteTo(FDir, name); }
    QString ScriptFile(const QString& name) const { return WriteTempFile(name, "PNT\r\nWT=01\r\n\r\n"); }
    // The newest file comes first, so value(0) is the one opened last.
    QStringList Recent(TRecentFiles::TKind kind) const { return FWindows->LCW->RecentFiles().List(kind).Files(); }
    // How often the log told of a start that named no file.
    long Warned(int from) const
    {
        // An entry counts when both its level, 1, and its whole text match. Refusals and missing
        // files are logged with level 2 and are not counted.
        const std::vector<TEntry> entries = LogEntries(from);
        return std::count(entries.begin(), entries.end(), TEntry{1, Warning});
    }

    // The process id keeps test processes that run at the same time from hearing one another.
    const QString Identifier = QStringLiteral("cuewright handover %1").arg(QCoreApplication::applicationPid());
    std::unique_ptr<TSingleInstance> FRunning;
    int FHeard = 0;
};

} // namespace

// Each case begins with the same project and script open, sends one later start and compares what
// is open afterwards with the table.
TEST_F(HandOverTest, TheNamedFilesOpenHereAfterTheQuestionsAndANameLessStartIsWarned)
{
    const QString current = ProjectFile(QStringLiteral("current.lcwbp"));
    const QString other = ProjectFile(QStringLiteral("other.lcwbp"));
    const QString script = ScriptFile(QStringLiteral("current.sc"));
    const QString x = ScriptFile(QStringLiteral("x.sc"));
    // The question names the open file by its full path, not the file that is about to replace it.
    const QString projectQuestion =
        QStringLiteral("Attention!|Current project \"%1\" not saved!\rDo you want to save it?").arg(current);
    const QString scriptQuestion =
        QStringLiteral("Attention!|Current script \"%1\" not saved!\rDo you want to save it?").arg(script);
    // The fields project and script are the files expected to be open at the end, and asked lists
    // the questions in the order they must come.
    struct Case {
        const char* name;
        QStringList arguments;
        bool modified;
        std::deque<TPrompter::TAnswer> answers;
        QStringList asked;
        QString project;
        QString script;
    };
    // The script's question comes before the project's even where the project is named first. Of
    // two projects the last one counts: "x.lcwbp" is never written to disk, yet that case opens
    // other.lcwbp. The last case is modified but expects no question, so a missing file has to be
    // noticed before the user is asked about unsaved work.
    const Case cases[] = {
        {"no file at all", {"-N", "-D"}, false, {}, {}, current, script},
        {"a project", {"other.lcwbp"}, false, {}, {}, other, script},
        {"a script", {"x.sc"}, false, {}, {}, current, x},
        {"a script and a project", {"other.lcwbp", "-S", "x.sc"}, false, {}, {}, other, x},
        {"the last project named", {"x.lcwbp", "other.lcwbp"}, false, {}, {}, other, script},
        {"modified: cancel keeps both", {"other.lcwbp", "x.sc"}, true, {TPrompter::Cancel, TPrompter::Cancel},
         {scriptQuestion, projectQuestion}, current, script},
        {"modified: no drops both", {"other.lcwbp", "x.sc"}, true, {TPrompter::No, TPrompter::No},
         {scriptQuestion, projectQuestion}, other, x},
        {"a project that is not there", {"missing.lcwbp"}, true, {}, {}, current, script},
    };
    for (const Case& c : cases) {
        // New windows for each case keep the project, the script and their unsaved changes from
        // leaking into the next one.
        CreateWindows();
        StartWith({current, QStringLiteral("-S"), script});
        // Both files are changed, so that replacing either of them has to ask.
        if (c.modified) {
            FWindows->Document().AddPixel(13, 13);
            Script().Editor()->setText(QStringLiteral("WT=02\r\n\r\n"));
        }
        // Taken after the start and compared by address below: a project loaded again from the
        // same file would have the same name but be another object.
        const TProject* before = Project();
        const int logged = LogCount();
        // Set after StartWith, so that the answers are left for the questions of the hand-over.
        FPrompter->Answers = c.answers;
        StartAgain(c.arguments);
        EXPECT_EQ(FPrompter->Asked, c.asked) << c.name;
        // The first case is the one whose arguments hold options and no file name. The other cases
        // must log no such warning.
        EXPECT_EQ(Warned(logged), c.arguments == QStringList({"-N", "-D"}) ? 1 : 0) << c.name;
        EXPECT_TRUE(FWindows->LCW->isVisible()) << c.name << ": the window came to the front";
        EXPECT_EQ(Project()->FileName(), c.project) << c.name;
        EXPECT_EQ(Script().FileName(), c.script) << c.name;
        if (c.project == current) {
            EXPECT_EQ(Project(), before) << c.name << ": the project was kept";
        }
        if (c.script != script) {
            EXPECT_TRUE(Script().isVisible()) << c.name << ": the script is shown";
        }
        // Where the open file was kept it must also still head its list, so a cancelled or missing
        // file has not pushed in front of it.
        EXPECT_EQ(Recent(TRecentFiles::Projects).value(0), c.project) << c.name;
        EXPECT_EQ(Recent(TRecentFiles::Scripts).value(0), c.script) << c.name;
        // The log since the start is compared as a whole: one entry of level 2 with the full path,
        // and nothing beside it.
        if (c.arguments == QStringList{"missing.lcwbp"}) {
            EXPECT_EQ(LogEntries(logged),
                      (std::vector<TEntry>{{2, QStringLiteral("Unable to open file \"%1\"")
                                                   .arg(TempPath(QStringLiteral("missing.lcwbp")))}}));
        }
    }
}

TEST_F(HandOverTest, AHandOverThatComesDuringAQuestionWaitsForIt)
{
    // Answers the first question only once the next start has handed over,
    // as a real question box would let it in while it is open.
    class TArrivingPrompter : public TScriptedPrompter {
    public:
        // Runs once, inside the next question, before that question is answered.
        std::function<void()> DuringQuestion;
        TAnswer AskYesNoCancel(QMessageBox::Icon icon, const QString& caption, const QString& text) override
        {
            // The exchange empties the member before the call. A question asked from within the
            // call would otherwise run the same function again and never come to an end.
            if (DuringQuestion)
                std::exchange(DuringQuestion, nullptr)();
            return TScriptedPrompter::AskYesNoCancel(icon, caption, text);
        }
    };
    // The window takes ownership of the prompter, so a plain pointer is kept for the test. The
    // fixture's FPrompter has to follow it, as it would otherwise still point to the prompter that
    // was replaced.
    auto owned = std::make_unique<TArrivingPrompter>();
    TArrivingPrompter* prompter = owned.get();
    FWindows->SetPrompter(std::move(owned));
    FPrompter = prompter;

    const QString first = ProjectFile(QStringLiteral("first.lcwbp"));
    const QString second = ProjectFile(QStringLiteral("second.lcwbp"));
    StartWith({QStringLiteral("-N")});
    prompter->Answers = {TPrompter::No};
    // Calls the window directly, without the channel, so the second hand-over arrives while the
    // first is still inside AskYesNoCancel.
    prompter->DuringQuestion = [&] { FWindows->LCW->UniqueInstanceOtherInstance(1, {second}); };
    FWindows->LCW->UniqueInstanceOtherInstance(1, {first});
    // The single question is about what the start with -N had left open. The first project is
    // unmodified once loaded, so the second replaces it without asking.
    EXPECT_EQ(prompter->Asked.size(), 1) << "the first start's project had been dropped already";
    EXPECT_EQ(Project()->FileName(), second) << "the later start came second";
    // The order proves the sequence: had the second project been opened from within the question,
    // the first would have come later and would head the list.
    EXPECT_EQ(Recent(TRecentFiles::Projects), (QStringList{second, first}));
}

TEST_F(HandOverTest, NothingOpensUnderAModalWindowOrWhileDebugging)
{
    const QString project = ProjectFile(QStringLiteral("debug.lcwbp"));
    const QString script = ScriptFile(QStringLiteral("debug.sc"));
    const QString other = ProjectFile(QStringLiteral("other.lcwbp"));
    const QString x = ScriptFile(QStringLiteral("x.sc"));
    StartWith({project, QStringLiteral("-S"), script});

    // The options are open: the hand-over waits until they close.
    QDialog options(FWindows->LCW);
    // Shown with show and not exec, which would run its own event loop and hold the test here
    // until the dialog closed.
    options.setModal(true);
    options.show();
    StartAgain({QStringLiteral("other.lcwbp")});
    // The number of rounds follows the retry interval: for an interval of 100 it is 100 / 10 * 2 =
    // 20. The check after the loop then covers retries made while the dialog is open.
    for (int i = 0; i < THandOver::RetryInterval / 10 * 2; ++i)
        Idle();
    EXPECT_EQ(Project()->FileName(), project);
    // Nothing is sent again after this. The names that waited must open by themselves, at a later
    // retry, hence RunUntil.
    options.hide();
    EXPECT_TRUE(RunUntil([&] { return Project()->FileName() == other; }));

    // Debugging holds the project and the script.
    StartAgain({QStringLiteral("debug.lcwbp")});
    FWindows->LCW->ShowPanel(FWindows->WorkScreen);
    FWindows->LCW->ShowPanel(&Script());
    RunCommand("ActDebug");
    // Must hold before the next start is sent, or the refusals below would prove nothing about
    // debugging.
    ASSERT_TRUE(Project()->DebugMode());
    const TProject* before = Project();
    const int logged = LogCount();
    StartAgain({QStringLiteral("other.lcwbp"), QStringLiteral("x.sc")});
    const QString refused = QStringLiteral("File \"%1\" not opened: files cannot be opened while debugging");
    // Each file gets its own entry with its full path, the script's before the project's although
    // the project was named first. Calling arg returns a new string, so the pattern can be used
    // twice.
    EXPECT_EQ(LogEntries(logged), (std::vector<TEntry>{{2, refused.arg(x)}, {2, refused.arg(other)}}));
    EXPECT_EQ(Project(), before);
    EXPECT_EQ(Script().FileName(), script);
    EXPECT_TRUE(FPrompter->Asked.isEmpty());
}

// The files lie in a folder that is the child's working folder and not this process's. A bare
// "x.sc" passed on unchanged would not be found here.
TEST_F(HandOverTest, ARealSecondStartHandsOverItsFilesAsItsOwnFolderNamesThem)
{
    StartWith({});
    const QString folder = TempPath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString project = TProjectBuilder().Pixel(26, 26, 0).WriteTo(folder + QStringLiteral("/other.lcwbp"));
    const QString script = WriteTestFile(folder + QStringLiteral("/x.sc"), "PNT\r\n\r\n");

    for (const QString& name : {QStringLiteral("other.lcwbp"), QStringLiteral("x.sc")}) {
        const int heard = FHeard;
        QProcess second;
        // Starts from this process's environment and overrides two entries: the identifier leads
        // the child to FRunning and not to a copy the user has open, and the offscreen platform
        // lets it run without a display.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("CUEWRIGHT_INSTANCE_ID"), Identifier);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        second.setProcessEnvironment(environment);
        second.setWorkingDirectory(folder);
        second.start(QStringLiteral(CUEWRIGHT_PROGRAM), {name});
        QElapsedTimer clock;
        clock.start();
        // The listener lives in this thread, so events must be handled while the child runs.
        // Blocking in waitForFinished right away would keep the message from being taken.
        while (FHeard == heard && clock.elapsed() < 10000)
            Idle();
        // The state is looked at first because waitForFinished returns false for a process that
        // has already ended.
        ASSERT_TRUE(second.state() == QProcess::NotRunning || second.waitForFinished(10000));
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0);
        Idle();
    }
    EXPECT_TRUE(FPrompter->Asked.isEmpty());
    ASSERT_NE(Project(), nullptr);
    // The second round named only a script, so the project from the first round must still be
    // open.
    EXPECT_EQ(Project()->FileName(), project);
    EXPECT_EQ(Script().FileName(), script);
    EXPECT_EQ(Recent(TRecentFiles::Projects), QStringList{project});
    EXPECT_EQ(Recent(TRecentFiles::Scripts), QStringList{script});
}

TEST_F(HandOverTest, EveryNameLessStartBringsTheWindowForwardAndTellsTheLogOnce)
{
    StartWith({});
    FWindows->LCW->show();
    // The user works elsewhere meanwhile, or has put the program away.
    QMainWindow elsewhere;
    elsewhere.show();
    const int logged = LogCount();
    // The second round minimizes the window first, so coming forward must also restore it.
    for (int start = 1; start <= 3; ++start) {
        if (start == 2)
            FWindows->LCW->showMinimized();
        GiveKeyboard(elsewhere);
        // If the other window were not active here, finding the main window active afterwards
        // would show nothing.
        ASSERT_EQ(QApplication::activeWindow(), &elsewhere);
        StartAgain({});
        // Activation may come after the hand-over has been handled, so it is waited for.
        EXPECT_TRUE(RunUntil([&] { return QApplication::activeWindow() == FWindows->LCW; })) << start;
        EXPECT_FALSE(FWindows->LCW->isMinimized()) << start;
        EXPECT_TRUE(FWindows->LCW->isVisible()) << start;
        // The count runs from before the loop, so after the second round it must be exactly 2.
        EXPECT_EQ(Warned(logged), start);
    }
    EXPECT_TRUE(FPrompter->Asked.isEmpty())
        << "no box waits to be clicked away: " << FPrompter->Asked.join('\n').toStdString();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Names of Latin-1 bytes, as a desktop hands them over, beside the files Qt
// would take them for: the command line and a real second start (whose
// arguments QProcess could not even pass) open the named files.
TEST_F(HandOverTest, NamesThatAreNotUtf8OpenTheirOwnFiles)
{
    // The name holds an é in valid UTF-8 followed by a lone byte E9. Reading it wholly as UTF-8 or
    // wholly as Latin-1 would spoil one of the two.
    const QByteArray folder = QFile::encodeName(TempPath(QStringLiteral("caf\u00e9"))) + "\xe9";
    // Stands before the first such name is created, so its destructor runs even when a later
    // assertion leaves the test early.
    const TNativeCleanup cleanup(QFile::encodeName(FDir.path()));
    ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
    // Two pixels here against one in the file whose name holds U+FFFD (EF BF BD in UTF-8): the
    // pixel count tells which file was really opened.
    TProjectBuilder two;
    two.Pixel(26, 26, 0).Pixel(78, 26, 1);
    WriteNative(folder + "/p\xe9.lcwbp", two.Bytes());
    WriteNative(folder + "/p\xef\xbf\xbd.lcwbp", TProjectBuilder().Pixel(26, 26, 0).Bytes());
    WriteNative(folder + "/s\xe9.sc", "PNT\r\n\r\n");
    // Decode must give a string that Encode turns back into the same bytes; the test sends the
    // project's name through both before it starts the windows.
    const QString project = NativeName::Decode(folder + "/p\xe9.lcwbp");
    const QString script = NativeName::Decode(folder + "/s\xe9.sc");

    const QByteArray projectBytes = NativeName::Encode(project);
    const char* argv[] = {"cuewright", projectBytes.constData()};
    StartWith(NativeName::Arguments(2, argv));
    ASSERT_NE(Project(), nullptr);
    EXPECT_EQ(Project()->FileName(), project);
    EXPECT_EQ(Project()->PixelCount(), 2);

    // The second start runs in the folder and names the script relative to it.
    const int heard = FHeard;
    QByteArray identifier = "CUEWRIGHT_INSTANCE_ID=" + Identifier.toUtf8();
    std::vector<QByteArray> environment = {identifier, "QT_QPA_PLATFORM=offscreen"};
    for (const QString& entry : QProcessEnvironment::systemEnvironment().toStringList())
        if (!entry.startsWith(QStringLiteral("CUEWRIGHT_INSTANCE_ID=")) && !entry.startsWith(QStringLiteral("QT_QPA_PLATFORM=")))
            environment.push_back(entry.toLocal8Bit());
    // The pointers lead into the byte arrays, so they are collected once the list is complete, and
    // the arrays stay untouched until execve.
    std::vector<char*> envp;
    for (QByteArray& entry : environment)
        envp.push_back(entry.data());
    // execve finds the end of the environment by this null pointer.
    envp.push_back(nullptr);
    // The environment is prepared before the fork, so the child needs little more than chdir and
    // execve and does not rely on locks another thread may have held.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        char program[] = CUEWRIGHT_PROGRAM;
        char name[] = "s\xe9.sc";
        char* const childArgv[] = {program, name, nullptr};
        // execve returns only when it fails. _exit then leaves without running the parent's exit
        // handlers in the child, and 127 makes the status check below fail.
        if (::chdir(folder.constData()) == 0)
            ::execve(program, childArgv, envp.data());
        ::_exit(127);
    }
    // Waited for before waitpid, which blocks this thread and with it the handling of the child's
    // message.
    EXPECT_TRUE(RunUntil([&] { return FHeard > heard; }));
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The status packs several facts; the exit code may be read only after WIFEXITED has confirmed
    // a normal end.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    Idle();
    EXPECT_EQ(Script().FileName(), script);
}

// A project under such a name is saved, saved as, shown and remembered by
// the window under its own bytes, and shown with U+FFFD for the byte.
TEST_F(HandOverTest, NamesThatAreNotUtf8AreSavedShownAndRemembered)
{
    const QByteArray folder = QFile::encodeName(FDir.path()) + "/f\xe9";
    const TNativeCleanup cleanup(QFile::encodeName(FDir.path()));
    ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
    TProjectBuilder two;
    two.Pixel(26, 26, 0).Pixel(78, 26, 1);
    WriteNative(folder + "/p\xe9.lcwbp", two.Bytes());
    // These bytes serve twice: as the neighbour that must stay untouched, and as what another
    // program writes over the open project.
    const QByteArray other = TProjectBuilder().Pixel(26, 26, 0).Bytes();
    WriteNative(folder + "/q\xef\xbf\xbd.lcwbp", other);
    const QString project = NativeName::Decode(folder + "/p\xe9.lcwbp");
    const QString copy = NativeName::Decode(folder + "/q\xe9.lcwbp");

    StartWith({project});
    ASSERT_EQ(Project()->FileName(), project);
    // The third pixel gives the save something to write, so the saved bytes must differ from the
    // builder's.
    Project()->AddPixel(0, 0);
    const int logged = LogCount();
    RunCommand("ActSave");
    EXPECT_FALSE(Project()->Modyfied());
    const QByteArray saved = ReadNative(folder + "/p\xe9.lcwbp");
    EXPECT_NE(saved, two.Bytes());

    // Another program writes the file: the next save asks first.
    WriteNative(folder + "/p\xe9.lcwbp", other);
    // The fourth pixel stays in memory: the answer No leaves the other program's bytes on the
    // disk.
    Project()->AddPixel(0, 26);
    FPrompter->Answers = {TPrompter::No};
    RunCommand("ActSave");
    EXPECT_EQ(FPrompter->Asked.size(), 1);
    EXPECT_TRUE(FPrompter->Asked.value(0).contains(QStringLiteral("was changed by another program")))
        << FPrompter->Asked.join('|').toStdString();
    EXPECT_EQ(ReadNative(folder + "/p\xe9.lcwbp"), other);

    // Stands in for the file dialog's answer. No file of this name exists yet, unlike the
    // neighbour with U+FFFD.
    FPrompter->FileNames = {copy};
    RunCommand("ActSaveAs");
    EXPECT_EQ(Project()->FileName(), copy);
    // The length is given because the text holds zero bytes, at which the constructor would
    // otherwise stop: 4 bytes and the 11 characters of "LCW project" make 15.
    EXPECT_TRUE(ReadNative(folder + "/q\xe9.lcwbp").startsWith(QByteArray("\x0b\0\0\0LCW project", 15)));
    EXPECT_EQ(ReadNative(folder + "/q\xef\xbf\xbd.lcwbp"), other) << "the file Qt would take it for is untouched";
    for (const TEntry& entry : LogEntries(logged)) {
        EXPECT_NE(entry.first, 2) << entry.second.toStdString();
        EXPECT_TRUE(NativeName::QtSpells(entry.second)) << "the log shows the byte readably";
    }
    EXPECT_TRUE(FWindows->LCW->windowTitle().startsWith(QStringLiteral("q\ufffd.lcwbp - ")))
        << FWindows->LCW->windowTitle().toStdString();

    // The recent list keeps the bytes through the settings file, shows the
    // name readably and opens the file of those bytes.
    ASSERT_EQ(Recent(TRecentFiles::Projects).value(0), copy);
    // The windows are made anew, so the list must be restored and not merely still be in memory.
    // The newer copy stays in front of the project.
    RestartWindows();
    ASSERT_EQ(Recent(TRecentFiles::Projects), (QStringList{copy, project}));
    // This process keeps what it wrote in memory; a copy of the file is read
    // from the disk, as the next start reads it.
    const QString stored = TempPath(QStringLiteral("stored.ini"));
    ASSERT_TRUE(QFile::copy(SettingsFile(), stored));
    {
        QSettings fresh(stored, QSettings::IniFormat);
        // Restore reads from the group that is open, so it has to be opened here.
        fresh.beginGroup(QStringLiteral("RecentFiles"));
        TRecentFiles read;
        read.Restore(fresh);
        EXPECT_EQ(read.List(TRecentFiles::Projects).Files(), (QStringList{copy, project}));
    }
    QMenu* menu = FWindows->LCW->Menus().RecentProjects;
    ASSERT_NE(menu, nullptr);
    // value(0) gives a null pointer for an empty menu, which the assertion then reports.
    QAction* entry = menu->actions().value(0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), QStringLiteral("&1 q\ufffd.lcwbp"));
    Idle();
    entry->trigger();
    // Project() is tested first because there may be no project yet after the restart.
    EXPECT_TRUE(RunUntil([&] { return Project() && Project()->FileName() == copy; }));
    // Two pixels from the builder and the two added at (0, 0) and (0, 26) make 4. The neighbour
    // holds one, so opening it by mistake would show.
    EXPECT_EQ(Project()->PixelCount(), 4);
}
