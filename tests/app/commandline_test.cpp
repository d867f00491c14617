/*
 * Runs argument lists through the command line functions without starting the program.
 * ProcessCommandLine acts on a recording host that writes log lines and actions into one list, so
 * a test compares the whole sequence at once. The remaining tests look at ImmediateAnswer,
 * NamedFiles, AbsoluteFileArguments and ReadArguments, which return values and need no host.
 * Several tests pair two of these functions, because they must read the same arguments in the same
 * way.
 */
#include "app/commandline.h"
#include "version.h"
#include "project/logsink.h"

#include <gtest/gtest.h>

namespace {

// Records log lines and the host's actions as one sequence, so the order of
// effects is checked along with their text.
class TRecordingHost : public TCommandLineHost, public TLogSink {
public:
    // The text is put in last, so a percent sign in a file name is never taken for a placeholder.
    // Kind 1 with "Debug mode ON" gives "1 Debug mode ON".
    void Add(const QString& text, int kind) override { Events << QStringLiteral("%1 %2").arg(kind).arg(text); }
    // The host is its own log, which is what brings messages and actions into one order.
    TLogSink& Log() override { return *this; }
    bool HasProject() const override { return FProject; }
    void NewProject() override
    {
        // Only NewProject sets this, and HasProject reports it back. That is how a file named
        // after -N gets refused, while opening a file leaves the flag as it is.
        FProject = true;
        Events << QStringLiteral("new project");
    }
    void OpenProjectFile(const QString& fileName) override { Events << QStringLiteral("open ") + fileName; }
    void OpenScript(const QString& fileName) override { Events << QStringLiteral("script ") + fileName; }
    QString DefaultLayoutFileName() const override { return QStringLiteral("/opt/cw/cuewright.layout"); }

    // Public, so the tests compare it directly. Log lines start with a number and actions with a
    // word, which keeps the two apart.
    QStringList Events;

private:
    bool FProject = false;
};

// Has to match the message letter for letter, including its two blanks in a row. It is expected
// wherever no layout was given, after all other events.
const QString NoLayout = QStringLiteral("1 The layout file is not specified, will be used  default file.");
const QString DefaultLayout = QStringLiteral("/opt/cw/cuewright.layout");

// The expected events are the complete list, so an extra message fails a case just as a missing
// one does.
struct Case {
    const char* name;
    QStringList arguments;
    QStringList events;
    QString layout;
};

} // namespace

TEST(CommandLine, EffectsAndMessagesInOrder)
{
    // A project file is held back until all arguments are read, while scripts are opened as they
    // are met: "a.lcwbp", "show.SC", "b.sc" gives both scripts first and the project last. That
    // delay lets a later file replace an earlier one, and lets -N be refused once a file is named.
    // -S and -L take the next argument unseen, so "-L", "-N" makes "-N" the layout and creates no
    // project. At the very end, -S yields an empty script name and -L counts as no layout.
    const Case cases[] = {
        {"nothing", {}, {NoLayout}, DefaultLayout},
        {"one file", {"hall.lcwbp"}, {"open hall.lcwbp", NoLayout}, DefaultLayout},
        {"two files: the later wins",
         {"a.lcwbp", "b.lcwbp"},
         {"1 Previous file \"a.lcwbp\" replaced by \"b.lcwbp\"", "open b.lcwbp", NoLayout},
         DefaultLayout},
        {"new project, then a file",
         {"-N", "a.lcwbp"},
         {"new project", "2 File \"a.lcwbp\" not opened because specified option \"-N\"", NoLayout},
         DefaultLayout},
        {"file, then new project",
         {"a.lcwbp", "-N"},
         {"2 Option \"-N\" ignored because specified file to open", "open a.lcwbp", NoLayout},
         DefaultLayout},
        {"lower-case letters", {"-n", "-d"}, {"new project", "1 Debug mode ON", NoLayout}, DefaultLayout},
        {"unknown letter", {"-X"}, {"2 Invalid command string parameter \"X\"", NoLayout}, DefaultLayout},
        {"lone dash", {"-"}, {"2 Invalid command string parameter \"\"", NoLayout}, DefaultLayout},
        {"long options are not options",
         {"-layout", "--n"},
         {"2 Invalid command string parameter \"layout\"", "2 Invalid command string parameter \"-n\"", NoLayout},
         DefaultLayout},
        {"the value of -L is taken whatever it looks like", {"-L", "-N"}, {}, "-N"},
        {"lower-case -l", {"-l", "my.layout", "-D"}, {"1 Debug mode ON"}, "my.layout"},
        {"-L as the last argument", {"-L"}, {NoLayout}, DefaultLayout},
        {"empty argument replaces a file and opens nothing",
         {"a.lcwbp", ""},
         {"1 Previous file \"a.lcwbp\" replaced by \"\"", NoLayout},
         DefaultLayout},
        {"script", {"-s", "-x.sc", "-S"}, {"script -x.sc", "script ", NoLayout}, DefaultLayout},
        {"a script among the file names",
         {"a.lcwbp", "show.SC", "b.sc"},
         {"script show.SC", "script b.sc", "open a.lcwbp", NoLayout},
         DefaultLayout},
        {"percent signs stay as they are",
         {"%1.lcwbp", "%2.lcwbp"},
         {"1 Previous file \"%1.lcwbp\" replaced by \"%2.lcwbp\"", "open %2.lcwbp", NoLayout},
         DefaultLayout},
    };
    for (const Case& c : cases) {
        // A new host for each case, as both the events and the project flag carry over from call
        // to call.
        TRecordingHost host;
        const QString layout = ProcessCommandLine(c.arguments, host);
        EXPECT_EQ(host.Events, c.events) << c.name;
        EXPECT_EQ(layout, c.layout) << c.name;
    }
}

TEST(CommandLine, DebugMessagesCountOnlyAfterTheOption)
{
    TRecordingHost host;
    // Debug mode is still off, so this message must leave no trace in the events.
    host.AddDebug(QStringLiteral("before"));
    // A layout is given only to keep the message about the missing one out of the expected list.
    ProcessCommandLine({QStringLiteral("-D"), QStringLiteral("-L"), QStringLiteral("x")}, host);
    host.AddDebug(QStringLiteral("after"));
    // The second message arrives as kind 3, the kind of debug lines.
    EXPECT_EQ(host.Events, QStringList({"1 Debug mode ON", "3 after"}));
}

TEST(CommandLine, VersionAndHelpAreAnsweredWithoutAWindow)
{
    // An empty answer means that the program goes on to start normally.
    EXPECT_EQ(ImmediateAnswer({"show.lcwbp", "-S", "a.sc"}), QString());
    // The option stands behind a file name here, so it has to be found anywhere among the
    // arguments.
    const QString version = ImmediateAnswer({"show.lcwbp", "--version"});
    EXPECT_TRUE(version.startsWith(QStringLiteral("cuewright %1 (Qt ").arg(QLatin1String(CuewrightVersion))))
        << version.toStdString();
    EXPECT_TRUE(version.contains(QLatin1String(", QScintilla 2."))) << version.toStdString();
    for (const char* help : {"--help", "-h"}) {
        const QString text = ImmediateAnswer({help});
        EXPECT_TRUE(text.startsWith(QLatin1String("usage: cuewright "))) << help;
        // Checks only that each option is mentioned, which leaves the wording and layout of the
        // help free to change.
        for (const char* option : {"-N", "-S SCRIPT", "-L LAYOUT", "-D", "--version"})
            EXPECT_TRUE(text.contains(QLatin1String(option))) << option;
    }
}

// Keeps two readers of the command line in step. Expected values are not written down but derived
// from what ProcessCommandLine does with the same list, so a change to one reader alone fails
// here.
TEST(CommandLine, ALaterStartNamesTheFilesItsOwnStartWouldOpen)
{
    // Both readings of the same arguments: what a start opens itself, and
    // what it hands to a copy that runs already.
    const QList<QStringList> argumentLists = {
        {},
        {"hall.lcwbp"},
        {"a.lcwbp", "b.lcwbp"},
        {"a.lcwbp", "show.SC", "b.sc", "-D"},
        {"-S", "x.lcwbp", "-L", "y.sc", "other"},
        {"-L", "-N", "-s", "-x.sc"},
        {"a.lcwbp", ""},
        {"-S"},
        {"-X", "-N", "-l"},
    };
    for (const QStringList& arguments : argumentLists) {
        TRecordingHost host;
        ProcessCommandLine(arguments, host);
        QString opened;
        QStringList scripts;
        // Turns the events back into file names by cutting off "open " with its 5 characters or
        // "script " with its 7. A bare "script " comes from -S without a value and names no file,
        // so it is passed over. Log lines start with a digit and match neither.
        for (const QString& event : host.Events) {
            if (event.startsWith(QLatin1String("open ")))
                opened = event.mid(5);
            else if (event.startsWith(QLatin1String("script ")) && event.size() > 7)
                scripts << event.mid(7);
        }
        // For "-S", "x.lcwbp", "-L", "y.sc", "other" this has to give the script x.lcwbp and the
        // project other: the option before a name counts for more than its ending.
        const TNamedFiles named = NamedFiles(arguments);
        const QString which = arguments.join(QLatin1Char(' '));
        EXPECT_EQ(named.Project, opened) << which.toStdString();
        EXPECT_EQ(named.Scripts, scripts) << which.toStdString();
        EXPECT_EQ(named.IsEmpty(), opened.isEmpty() && scripts.isEmpty()) << which.toStdString();
    }
}

TEST(CommandLine, FileNamesAreHandedOverAbsoluteAndEverythingElseAsItWas)
{
    // Passed in explicitly, so the results do not depend on the folder the tests run in.
    const QString here = QStringLiteral("/home/user/shows");
    struct Case {
        const char* name;
        QStringList arguments;
        QStringList handed;
    };
    // What matters is the role of an argument and not its look: "-N" stays an option on its own
    // but becomes a path as the value of -L. An empty name stays empty, as a folder in its place
    // would name something to open.
    const Case cases[] = {
        {"a project", {"hall.lcwbp"}, {"/home/user/shows/hall.lcwbp"}},
        {"up and down", {"../old/./hall.lcwbp"}, {"/home/user/old/hall.lcwbp"}},
        {"already absolute", {"/srv/hall.lcwbp"}, {"/srv/hall.lcwbp"}},
        {"a script among the names", {"a.SC"}, {"/home/user/shows/a.SC"}},
        {"the values of -S and -L", {"-S", "x.sc", "-l", "my.layout"},
         {"-S", "/home/user/shows/x.sc", "-l", "/home/user/shows/my.layout"}},
        {"a value that looks like an option", {"-L", "-N"}, {"-L", "/home/user/shows/-N"}},
        {"options stay", {"-N", "-D", "-X", "-"}, {"-N", "-D", "-X", "-"}},
        {"an empty name stays empty", {"a.lcwbp", ""}, {"/home/user/shows/a.lcwbp", ""}},
        {"a missing value", {"-S"}, {"-S"}},
        {"a name with a blank", {"my show.lcwbp"}, {"/home/user/shows/my show.lcwbp"}},
    };
    for (const Case& c : cases) {
        const QStringList handed = AbsoluteFileArguments(c.arguments, here);
        EXPECT_EQ(handed, c.handed) << c.name;
        // The running copy reads the same kinds of arguments from them.
        QList<TArgument::TKind> before, after;
        // Rewriting names must not change how the list is read. The kinds are taken from both
        // lists and compared in order, so a name that turned into an option, or an argument gained
        // or lost, shows up here.
        for (const TArgument& a : ReadArguments(c.arguments))
            before << a.Kind;
        for (const TArgument& a : ReadArguments(handed))
            after << a.Kind;
        EXPECT_EQ(after, before) << c.name;
    }
}
