// The "Recent projects" and "Recent scripts" submenus, driven through the
// main window's commands and menus with scripted answers.

#include "app/info.h"
#include "app/mainmenu.h"
#include "app/recentfiles.h"
#include "document/document.h"
#include "project/project.h"
#include "screen/workscreen.h"
#include "script/ui/scripteditor.h"
#include "script/ui/scriptpanel.h"
#include "support/projectbuilder.h"
#include "support/windowsfixture.h"

#include <QDir>
#include <QMenu>
#include <QSettings>
#include <QTest>

namespace {

// Fits a project that has no file name yet, as after "-N". For a named project the question quotes
// the file name, so tests that start from a file build their own text.
const QString ProjectQuestion = QStringLiteral("Attention!|Current project not saved!\rDo you want to save it?");

// Tests queue answers in FPrompter, run a command or choose an entry, then compare Texts() or
// Paths() with the whole expected list. The accessors go through FWindows on every call because
// tests replace the windows midway; a menu, project or script pointer fetched before that must not
// be used after it.
class RecentFilesTest : public WindowsFixture {
protected:
    TProject* Project() const { return FWindows->WorkScreen->Project(); }
    TScript& Script() const { return *FWindows->Script; }
    QMenu* Menu(TRecentFiles::TKind kind) const
    {
        const TMainMenus& menus = FWindows->LCW->Menus();
        return kind == TRecentFiles::Projects ? menus.RecentProjects : menus.RecentScripts;
    }
    QMenu* Projects() const { return Menu(TRecentFiles::Projects); }
    QMenu* Scripts() const { return Menu(TRecentFiles::Scripts); }

    // A project of one pixel in the test's folder (or below it).
    QString ProjectFile(const QString& name) const
    {
        return TProjectBuilder().Pixel(26, 26, 0).WriteTo(FDir, name);
    }
    // The text has no "WT=01" line, so a test that puts one into the editor both modifies the
    // script and can tell later whether the file was loaded over it.
    QString ScriptFile(const QString& name) const { return WriteTempFile(name, "PNT\r\n\r\n"); }

    // The submenu's entries as the user reads them; "-" for a separator.
    static QStringList Texts(const QMenu* menu)
    {
        QStringList texts;
        // Ampersands stay in the texts, so comparisons also cover which key chooses an entry.
        for (const QAction* action : menu->actions())
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return texts;
    }
    // The hints of the file entries: their full paths.
    static QStringList Paths(const QMenu* menu)
    {
        QStringList paths;
        // "Clear list" is left out by its text, whatever hint it carries. "(none)" is left out by
        // having no hint; given one, it would be counted as a file.
        for (const QAction* action : menu->actions())
            if (!action->isSeparator() && !action->statusTip().isEmpty() && action->text() != "Clear list")
                paths << action->statusTip();
        return paths;
    }
    // Matches the whole text, ampersands included, and returns the first hit. A miss is recorded
    // as a failure and gives null, which Choose() checks before going on.
    static QAction* Item(const QMenu* menu, const QString& text)
    {
        for (QAction* action : menu->actions())
            if (action->text() == text)
                return action;
        ADD_FAILURE() << "no entry " << text.toStdString();
        return nullptr;
    }
    // Chooses an entry as the user does, at an idle moment; a disabled one
    // fails the test.
    void Choose(const QMenu* menu, const QString& text)
    {
        // The entry is looked up after Idle(), so its enabled state is the one that holds once
        // pending updates have run.
        Idle();
        QAction* entry = Item(menu, text);
        // A failed ASSERT leaves this helper but not the calling test, which runs on with the
        // failure recorded.
        ASSERT_NE(entry, nullptr);
        ASSERT_TRUE(entry->isEnabled()) << text.toStdString();
        entry->trigger();
    }

    void OpenProject(const QString& path)
    {
        // The dialog's answer has to be in place before the command runs, since the command asks
        // for it at once. Assigning the list also drops names left from an earlier step.
        FPrompter->FileNames = {path};
        RunCommand("ActOpen");
    }
    // The pixel lies away from the one ProjectFile() writes at 26, 26, so it is a real change to
    // the project.
    void Modify() { FWindows->Document().AddPixel(13, 13); }
};

} // namespace

TEST_F(RecentFilesTest, ProjectsJoinWhenOpenedOrSavedMostRecentFirst)
{
    const QString a = ProjectFile(QStringLiteral("a.lcwbp"));
    // An ampersand in a menu text marks a key, so the one in this name must come out doubled in
    // the entry.
    const QString b = ProjectFile(QStringLiteral("rock&roll.lcwbp"));
    // Just paths: c and d have no file until a save dialog is answered with them.
    const QString c = TempPath(QStringLiteral("c.lcwbp"));
    const QString d = TempPath(QStringLiteral("d.lcwbp"));
    EXPECT_EQ(Texts(Projects()), (QStringList{"(none)", "-", "Clear list"}));

    StartWith({a});
    EXPECT_EQ(Paths(Projects()), QStringList{a}) << "opened from the command line";
    OpenProject(b);
    // Saving b under a new name adds c and leaves b listed: from b, a the list becomes c, b, a.
    FPrompter->FileNames = {c};
    RunCommand("ActSaveAs");
    EXPECT_EQ(Texts(Projects()), (QStringList{"&1 c.lcwbp", "&2 rock&&roll.lcwbp", "&3 a.lcwbp", "-", "Clear list"}));
    EXPECT_EQ(Paths(Projects()), (QStringList{c, b, a}));

    // b is already second; opening it moves the entry to the front instead of adding another.
    OpenProject(b);
    EXPECT_EQ(Paths(Projects()), (QStringList{b, c, a})) << "opened again";
    // With the list emptied while b is still open, b can return only through the save that
    // follows.
    Choose(Projects(), QStringLiteral("Clear list"));
    Modify();
    RunCommand("ActSave");
    EXPECT_EQ(Paths(Projects()), QStringList{b}) << "saved";

    // A new project gets its name when it is first saved; the question
    // before it goes saves it too.
    CreateWindows();
    StartWith({QStringLiteral("-N")});
    FPrompter->Answers = {TPrompter::Yes};
    // The names are used in the order of the dialogs: d answers the save, a the open. The save
    // comes first, so a ends up above d.
    FPrompter->FileNames = {d, a};
    RunCommand("ActOpen");
    EXPECT_EQ(FPrompter->Asked, (QStringList{ProjectQuestion, "save dialog 1", "open dialog 1"}));
    EXPECT_EQ(Paths(Projects()), (QStringList{a, d}));
}

TEST_F(RecentFilesTest, ScriptsJoinWhenOpenedOrSavedMostRecentFirst)
{
    const QString a = ScriptFile(QStringLiteral("a.sc"));
    const QString b = ScriptFile(QStringLiteral("b.sc"));
    const QString c = TempPath(QStringLiteral("c.sc"));
    const QString d = TempPath(QStringLiteral("d.sc"));
    StartWith({QStringLiteral("-S"), a});
    FWindows->LCW->ShowPanel(&Script());
    FPrompter->FileNames = {b};
    RunCommand("ActScriptOpen");
    FPrompter->FileNames = {c};
    RunCommand("ActScriptSaveAs");
    EXPECT_EQ(Texts(Scripts()), (QStringList{"&1 c.sc", "&2 b.sc", "&3 a.sc", "-", "Clear list"}));
    EXPECT_EQ(Paths(Scripts()), (QStringList{c, b, a}));

    // An unnamed script gets its name from the question before it goes.
    RunCommand("ActScriptNew");
    // Makes the new script differ from its empty start, so that opening another one has something
    // to ask about.
    Script().Editor()->setText(QStringLiteral("WT=01\r\n\r\n"));
    FPrompter->Answers = {TPrompter::Yes};
    FPrompter->FileNames = {d, a};
    RunCommand("ActScriptOpen");
    // From c, b, a the save puts d in front, then opening a moves it up from the end: a, d, c, b.
    EXPECT_EQ(Paths(Scripts()), (QStringList{a, d, c, b}));
    EXPECT_EQ(Paths(Projects()), QStringList()) << "each kind has its own list";
}

TEST_F(RecentFilesTest, TenAtMostAndTheSameFileUnderAnyNameMovesUp)
{
    QStringList files;
    for (int i = 0; i < 12; ++i)
        files << ProjectFile(QStringLiteral("p%1.lcwbp").arg(i));
    StartWith({});
    for (const QString& file : files)
        OpenProject(file);
    QStringList newest;
    // Opening p0 to p11 leaves the ten newest, p11 down to p2; p0 and p1 have dropped off the end.
    for (int i = 11; i > 1; --i)
        newest << files[i];
    EXPECT_EQ(Paths(Projects()), newest);
    const QStringList texts = Texts(Projects());
    EXPECT_EQ(texts.first(), "&1 p11.lcwbp");
    EXPECT_EQ(texts.value(8), "&9 p3.lcwbp");
    // The tenth entry is numbered 10 but marks its 0, so each of the ten entries has a single
    // digit key of its own.
    EXPECT_EQ(texts.value(9), "1&0 p2.lcwbp");

    // The folder must exist for the path "sub/../p5.lcwbp" to be opened on systems that look up
    // each part of a path.
    ASSERT_TRUE(QDir(FDir.path()).mkdir(QStringLiteral("sub")));
    ASSERT_TRUE(QFile::link(files[5], TempPath(QStringLiteral("link.lcwbp"))));
    struct Case {
        const char* name;
        QString path;
    };
    const Case cases[] = {
        {"opened again", files[5]},
        {"through a link", TempPath(QStringLiteral("link.lcwbp"))},
        {"through a detour", TempPath(QStringLiteral("sub/../p5.lcwbp"))},
    };
    // The first case moves p5 up from the seventh place. The later ones find it in front already,
    // so they check that another name for the file does not make an eleventh or second entry.
    for (const Case& c : cases) {
        OpenProject(c.path);
        const QStringList paths = Paths(Projects());
        ASSERT_EQ(paths.size(), 10) << c.name;
        // Canonical paths are compared because the entry may carry the link's name instead of the
        // file's own; either is accepted as long as it is absolute and has no "..".
        EXPECT_EQ(QFileInfo(paths[0]).canonicalFilePath(), QFileInfo(files[5]).canonicalFilePath()) << c.name;
        EXPECT_TRUE(QDir::isAbsolutePath(paths[0]) && !paths[0].contains(QLatin1String(".."))) << c.name;
        // p5 stood at index 6 of newest (11 - 5). Leaving it out gives p11 to p6 and then p4 to
        // p2, nine entries behind the first.
        EXPECT_EQ(paths.mid(1), newest.mid(0, 6) + newest.mid(7)) << c.name << ": the others keep their order";
    }
}

TEST_F(RecentFilesTest, TheListsSurviveARestart)
{
    const QString project = ProjectFile(QStringLiteral("hall.lcwbp"));
    const QString script = ScriptFile(QStringLiteral("show.sc"));
    StartWith({project, script});
    RestartWindows();
    EXPECT_EQ(Texts(Projects()), (QStringList{"&1 hall.lcwbp", "-", "Clear list"}));
    EXPECT_EQ(Paths(Projects()), QStringList{project});
    EXPECT_EQ(Paths(Scripts()), QStringList{script});
    {
        // The block limits the life of this QSettings object, so it is gone before the file is
        // edited below.
        QSettings stored(SettingsFile(), QSettings::IniFormat);
        EXPECT_EQ(stored.value(QStringLiteral("RecentFiles/Projects")).toStringList(), QStringList{project});
        EXPECT_EQ(stored.value(QStringLiteral("RecentFiles/Scripts")).toStringList(), QStringList{script});
    }
    // A list edited by hand keeps only what the program would have kept.
    FWindows.reset();
    // The empty and the relative entry must be dropped, and the detour must count as hall.lcwbp
    // again although no folder x exists.
    QStringList edited = {QString(), QStringLiteral("relative.lcwbp"), project, TempPath("x/../hall.lcwbp")};
    for (int i = 0; i < 12; ++i)
        edited << TempPath(QStringLiteral("gone%1.lcwbp").arg(i));
    {
        // QSettings writes its changes at the latest when it is destroyed, so the block has to end
        // before MakeWindows() reads the file.
        QSettings stored(SettingsFile(), QSettings::IniFormat);
        stored.setValue(QStringLiteral("RecentFiles/Projects"), edited);
        // An empty list has to be read back as no entries, not as one blank entry.
        stored.setValue(QStringLiteral("RecentFiles/Scripts"), QStringList());
    }
    MakeWindows();
    const QStringList paths = Paths(Projects());
    ASSERT_EQ(paths.size(), 10);
    EXPECT_EQ(paths.first(), project);
    // hall.lcwbp and gone0 to gone8 fill the ten places. Files that do not exist stay when the
    // list is loaded; they leave it when chosen.
    EXPECT_EQ(paths.last(), TempPath(QStringLiteral("gone8.lcwbp")));
    EXPECT_EQ(Texts(Scripts()), (QStringList{"(none)", "-", "Clear list"}));
}

TEST_F(RecentFilesTest, AFileThatIsGoneLeavesItsListWithALogLineAndNothingElse)
{
    const QString project = ProjectFile(QStringLiteral("gone.lcwbp"));
    const QString kept = ProjectFile(QStringLiteral("kept.lcwbp"));
    const QString script = ScriptFile(QStringLiteral("gone.sc"));
    StartWith({project, QStringLiteral("-S"), script});
    OpenProject(kept);
    FWindows->LCW->ShowPanel(&Script());
    // Project and script are both modified, so a save question asked before the check for the file
    // would show up in Asked.
    Modify();
    Script().Editor()->setText(QStringLiteral("WT=01\r\n\r\n"));
    // The files go only after they were opened, which is how they came to be in the lists.
    ASSERT_TRUE(QFile::remove(project));
    ASSERT_TRUE(QFile::remove(script));
    // Kept to show that the very same project object is still open afterwards, not one loaded
    // anew.
    const TProject* before = Project();
    FPrompter->Asked.clear();

    struct Case {
        QMenu* Menu;
        const char* Entry;
        QStringList Left;
        QString Line;
    };
    const Case cases[] = {
        {Projects(), "&2 gone.lcwbp", {"&1 kept.lcwbp", "-", "Clear list"},
         QStringLiteral("File \"%1\" no longer exists; removed from the recent projects").arg(project)},
        {Scripts(), "&1 gone.sc", {"(none)", "-", "Clear list"},
         QStringLiteral("File \"%1\" no longer exists; removed from the recent scripts").arg(script)},
    };
    for (const Case& c : cases) {
        // Taken before the choice, so that LogEntries() returns just what the choice logged:
        // exactly one line is expected.
        const int logged = LogCount();
        Choose(c.Menu, QLatin1String(c.Entry));
        EXPECT_EQ(Texts(c.Menu), c.Left) << c.Entry;
        EXPECT_EQ(LogEntries(logged), (std::vector<TEntry>{{2, c.Line}})) << c.Entry;
    }
    EXPECT_TRUE(FPrompter->Asked.isEmpty()) << "no question for a file that cannot be opened";
    EXPECT_EQ(Project(), before);
    EXPECT_TRUE(Project()->Modyfied());
    EXPECT_EQ(Project()->FileName(), kept);
    EXPECT_EQ(Script().Editor()->LineText(0), "WT=01");
    // The script keeps its text and its name although its file is gone; only the menu entry is
    // removed.
    EXPECT_EQ(Script().FileName(), script);
}

TEST_F(RecentFilesTest, AnEntryOpensAsOpenDoesAfterTheSameQuestion)
{
    const QString a = ProjectFile(QStringLiteral("a.lcwbp"));
    const QString b = ProjectFile(QStringLiteral("b.lcwbp"));
    const QString s = ScriptFile(QStringLiteral("s.sc"));
    const QString t = ScriptFile(QStringLiteral("t.sc"));
    using K = TRecentFiles;
    struct Case {
        K::TKind Kind;
        TPrompter::TAnswer Answer;
        QString Question;
        QString Opened;
    };
    const QString scriptQuestion =
        QStringLiteral("Attention!|Current script \"%1\" not saved!\rDo you want to save it?").arg(t);
    const QString projectQuestion =
        QStringLiteral("Attention!|Current project \"%1\" not saved!\rDo you want to save it?").arg(b);
    // Opened is the file that is current afterwards: on Cancel the one that was open (b or t), on
    // No the chosen one (a or s).
    const Case cases[] = {
        {K::Projects, TPrompter::Cancel, projectQuestion, b},
        {K::Projects, TPrompter::No, projectQuestion, a},
        {K::Scripts, TPrompter::Cancel, scriptQuestion, t},
        {K::Scripts, TPrompter::No, scriptQuestion, s},
    };
    for (const Case& c : cases) {
        const bool project = c.Kind == K::Projects;
        CreateWindows();
        // t is opened after s, and b after a, so in both menus the file to choose is second and
        // the current one first.
        StartWith({a, QStringLiteral("-S"), s, QStringLiteral("-S"), t});
        OpenProject(b);
        if (project)
            Modify();
        else
            Script().Editor()->setText(QStringLiteral("WT=01\r\n\r\n"));
        // Drops what was asked while the files were opened, so that the comparison below sees the
        // choice's question alone.
        FPrompter->Asked.clear();
        FPrompter->Answers = {c.Answer};
        Choose(Menu(c.Kind), project ? QStringLiteral("&2 a.lcwbp") : QStringLiteral("&2 s.sc"));
        EXPECT_EQ(FPrompter->Asked, QStringList{c.Question});
        EXPECT_EQ(project ? Project()->FileName() : Script().FileName(), c.Opened);
        // Cancel must leave the order alone as well: the chosen entry moves up only if it is
        // really opened.
        EXPECT_EQ(Paths(Menu(c.Kind)).value(0), c.Opened) << "the file opened last stands first";
        if (c.Answer == TPrompter::Cancel) {
            EXPECT_TRUE(project ? Project()->Modyfied() : Script().Modified()) << "kept as it was";
        }
    }
}

TEST_F(RecentFilesTest, EntriesAreOfferedWhenOpenIsAndTheListCanBeCleared)
{
    EXPECT_FALSE(Item(Projects(), "(none)")->isEnabled());
    EXPECT_FALSE(Item(Projects(), "Clear list")->isEnabled()) << "nothing to clear";
    EXPECT_EQ(Projects()->menuAction()->text(), "Recent projects");
    EXPECT_EQ(Scripts()->menuAction()->text(), "Recent scripts");
    EXPECT_FALSE(Projects()->menuAction()->statusTip().isEmpty());

    const QString project = ProjectFile(QStringLiteral("debug.lcwbp"));
    const QString script = WriteTempFile(QStringLiteral("debug.sc"), "PNT\r\nWT=01\r\n\r\n");
    StartWith({project, QStringLiteral("-S"), script});
    FWindows->LCW->ShowPanel(FWindows->WorkScreen);
    FWindows->LCW->ShowPanel(&Script());
    // The command toggles: this run starts debugging, the next one ends it. Idle() follows each
    // time, before the enabled states are read.
    RunCommand("ActDebug");
    Idle();
    for (QMenu* menu : {Projects(), Scripts()}) {
        EXPECT_FALSE(menu->actions().first()->isEnabled()) << "no opening while debugging";
        // Clearing opens nothing, so it remains available while the file entries are disabled.
        EXPECT_TRUE(Item(menu, "Clear list")->isEnabled());
    }
    RunCommand("ActDebug");
    Idle();
    for (QMenu* menu : {Projects(), Scripts()})
        EXPECT_TRUE(menu->actions().first()->isEnabled());

    Choose(Projects(), "Clear list");
    EXPECT_EQ(Texts(Projects()), (QStringList{"(none)", "-", "Clear list"}));
    EXPECT_EQ(Paths(Scripts()), QStringList{script}) << "the other list stays";
    // New windows read the lists from the settings, so an entry cleared just in the menu would
    // come back here.
    RestartWindows();
    EXPECT_EQ(Texts(Projects()), (QStringList{"(none)", "-", "Clear list"})) << "cleared for good";
}

TEST_F(RecentFilesTest, TheMenuKeysChooseAnEntry)
{
    const QString a = ProjectFile(QStringLiteral("a.lcwbp"));
    const QString b = ProjectFile(QStringLiteral("b.lcwbp"));
    StartWith({a});
    OpenProject(b);
    FWindows->LCW->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FWindows->LCW));
    Idle();

    // Project menu, down to "Recent projects", right into it, then "2".
    QMenu* project = FWindows->LCW->Menus().Project;
    // popup() returns at once, unlike exec(), so the test can go on and send keys to the open
    // menu.
    project->popup(FWindows->LCW->mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(project));
    // The right arrow opens the submenu of the active entry, so that entry has to be set first.
    project->setActiveAction(Projects()->menuAction());
    QTest::keyClick(project, Qt::Key_Right);
    ASSERT_TRUE(RunUntil([this] { return Projects()->isVisible(); }));
    // The mouse rests on the first entry, b, while the key pressed below is for the second;
    // opening a therefore shows that the key chose it, not the highlighted entry.
    QTest::mouseMove(Projects(), Projects()->actionGeometry(Projects()->actions().first()).center());
    EXPECT_TRUE(RunUntil([this, b] { return FWindows->Info->HintText() == b; }))
        << "the hint is the full path: " << FWindows->Info->HintText().toStdString();
    QTest::keyClick(Projects(), Qt::Key_2);
    EXPECT_TRUE(RunUntil([this, a] { return Project()->FileName() == a; }));
    EXPECT_FALSE(project->isVisible());
    EXPECT_EQ(Paths(Projects()), (QStringList{a, b}));
}
