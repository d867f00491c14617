// The real program ended from outside: a signal closes it as its close
// command does, and a kill at any moment leaves a whole copy of the work for
// the next start. The program is installed as a user installs it, into a bin
// folder that takes files, with user folders of the test's own.

#include "app/recovery.h"
#include "document/document.h"
#include "support/projectbuilder.h"
#include "support/testhost.h"
#include "support/windowsfixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <csignal>
#include <random>

namespace {

// Runs the installed program as a separate process and afterwards reads the folders it wrote. The
// installed copy is shared by the tests, while the user's folders are new for each run.
class ProgramEndTest : public WindowsFixture {
protected:
    static void SetUpTestSuite()
    {
        // Done once for the whole suite. Since the copy is shared, a file left in its bin folder
        // by one run would still be there for the next.
        Installed = std::make_unique<QTemporaryDir>();
        QDir().mkpath(Installed->filePath(QStringLiteral("bin")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(CUEWRIGHT_PROGRAM), Program()));
    }
    // Deletes the folder at the end of the suite, not at the destruction of statics.
    static void TearDownTestSuite() { Installed.reset(); }
    static QString Program() { return Installed->filePath(QStringLiteral("bin/cuewright")); }

    // The user's folders of one run of the program.
    struct TUser {
        // The folder and its content go when this object is destroyed, so it must outlive the
        // process that uses it.
        QTemporaryDir Home;
        QString Config() const { return Home.filePath(QStringLiteral("config/Cuewright")); }
        QString Recovery() const { return Home.filePath(QStringLiteral("state/Cuewright/recovery")); }
        QString Read(const QString& name) const
        {
            QFile file(QDir(Config()).filePath(name));
            // A file that is missing or cannot be read gives an empty string, which then fails the
            // caller's check of the content.
            return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        }
    };

    // Starts the program for the user, and waits until its log has said line.
    bool Start(QProcess& program, const TUser& user, const QString& identifier, const QStringList& arguments,
               const QString& line)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // An inherited value must not reach the program: its folders are to come from the XDG
        // variables set below.
        environment.remove(QStringLiteral("CUEWRIGHT_CONFIG_DIR"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), user.Home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_STATE_HOME"), user.Home.filePath(QStringLiteral("state")));
        environment.insert(QStringLiteral("CUEWRIGHT_INSTANCE_ID"), identifier);
        environment.insert(QStringLiteral("CUEWRIGHT_RECOVERY_INTERVAL"), QString::number(Interval));
        // Lets the program run without a display.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(user.Home.path());
        program.start(Program(), arguments);
        FOutput.clear();
        QElapsedTimer clock;
        clock.start();
        // Ends on the line, on the program's end or after 20 seconds. Each read waits at most 100
        // ms, so the other two conditions are looked at again in time.
        while (!FOutput.contains(line) && program.state() != QProcess::NotRunning && clock.elapsed() < 20000) {
            program.waitForReadyRead(100);
            FOutput += QString::fromUtf8(program.readAllStandardError());
        }
        // Asked of the text once more, because the last read may have brought the line just as the
        // program ended.
        return FOutput.contains(line);
    }
    QString Identifier(const char* name) const
    {
        // The process number keeps test runs at the same time from sharing an identifier.
        return QStringLiteral("settings %1 %2").arg(QLatin1String(name)).arg(QCoreApplication::applicationPid());
    }
    static QStringList Copies(const QString& folder)
    {
        // A folder that does not exist yet gives an empty list, so this can be polled before the
        // program has made it.
        return QDir(folder).entryList({QStringLiteral("*.lcwbp")}, QDir::Files);
    }

    // In milliseconds, and short, so that a copy appears soon after the start.
    static constexpr int Interval = 50;
    static inline std::unique_ptr<QTemporaryDir> Installed;
    QString FOutput;
};

TEST_F(ProgramEndTest, SignalsCloseTheProgramAsItsCloseCommandDoes)
{
    const QString hall = TProjectBuilder().Pixel(26, 26, 0).WriteTo(FDir, "hall.lcwbp");
    const QString script = WriteTempFile(QStringLiteral("show.sc"), "PNT\r\n\r\n");
    struct Case {
        const char* name;
        int signal;
        QStringList arguments;
        // A new project is modified: it must reach the recovery copy.
        bool modified;
    };
    // The first case opens saved files and has nothing to recover; the second starts an unsaved
    // project and must leave a copy.
    const Case cases[] = {
        {"SIGTERM", SIGTERM, {hall, QStringLiteral("-S"), script}, false},
        {"SIGHUP", SIGHUP, {QStringLiteral("-N")}, true},
    };
    for (const Case& c : cases) {
        // Declared before the process and so destroyed after it: the folders are there for as long
        // as the program may write to them.
        TUser user;
        QProcess program;
        // Waits for a line that the program logs once its panel is shown, so the signal meets a
        // program that is up.
        ASSERT_TRUE(Start(program, user, Identifier(c.name), c.arguments, "0 Show Virtual Screen panel"))
            << c.name << FOutput.toStdString();
        ::kill(pid_t(program.processId()), c.signal);
        ASSERT_TRUE(program.waitForFinished(20000)) << c.name;
        // Start() stopped reading at its line; what the program said while ending is still in the
        // pipe.
        FOutput += QString::fromUtf8(program.readAllStandardError());
        // A signal that nobody handles would end the process too, but as a crash exit.
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << c.name;
        EXPECT_EQ(program.exitCode(), 0) << c.name;
        EXPECT_TRUE(FOutput.contains(QStringLiteral("1 Ending on signal %1").arg(c.name))) << FOutput.toStdString();

        // Settings and layout in the user's folder, none beside the program.
        const QString settings = user.Read(QStringLiteral("cuewright.ini"));
        EXPECT_TRUE(settings.contains("[Opt]")) << c.name << ": " << settings.toStdString();
        EXPECT_TRUE(user.Read(QStringLiteral("cuewright.layout")).startsWith("CuewrightLayout")) << c.name;
        // The folder takes files, so one written beside the program would show up in this list.
        EXPECT_EQ(QDir(Installed->filePath(QStringLiteral("bin"))).entryList(QDir::Files),
                  QStringList{QStringLiteral("cuewright")})
            << c.name;
        if (!c.modified) {
            EXPECT_TRUE(settings.contains("hall.lcwbp") && settings.contains("show.sc")) << settings.toStdString();
            EXPECT_TRUE(Copies(user.Recovery()).isEmpty()) << c.name;
            continue;
        }
        // The new project, kept as it was, for the next start.
        TDocument document;
        // A recovery object on the same folder and identifier finds what the next start of the
        // program would find.
        const QList<TKeptCopy> kept = TRecovery(document, user.Recovery(), Identifier(c.name), Interval).Kept();
        ASSERT_EQ(kept.size(), 1) << c.name;
        // An empty name stands for a project that was never saved.
        EXPECT_EQ(kept[0].FileName, QString());
        TTestHost host;
        const TOpenResult copy = TProject::Open(host, kept[0].Copy);
        EXPECT_TRUE(copy.Ok()) << copy.Error.toStdString();
        EXPECT_GT(copy.Project->PixelCount(), 0);
    }
}

TEST_F(ProgramEndTest, AKillAtAnyMomentLeavesAWholeCopyForTheNextStart)
{
    std::random_device device;
    // The seed goes into the failure messages, so the delays of a failed run can be drawn again.
    const unsigned seed = device();
    std::mt19937 random(seed);
    bool offered = false;
    for (int run = 0; run < 8; ++run) {
        TUser user;
        QProcess program;
        // Each run has its own identifier as well as its own folders.
        const QString identifier = Identifier("kill") + QString::number(run);
        ASSERT_TRUE(Start(program, user, identifier, {QStringLiteral("-N")}, "0 Created new project"))
            << FOutput.toStdString();
        // Half the runs are killed once the copy is there, the others at any
        // moment of their first intervals.
        const bool afterCopy = run % 2 == 1;
        if (afterCopy) {
            QElapsedTimer clock;
            clock.start();
            while (Copies(user.Recovery()).isEmpty() && clock.elapsed() < 20000)
                QTest::qWait(5);
        }
        // Between 0 and 200 ms, which is up to four intervals, so the kill may fall before, during
        // or after the writing of a copy.
        const int delay = std::uniform_int_distribution<int>(0, 4 * Interval)(random);
        QTest::qWait(delay);
        // On Unix this sends SIGKILL, which a program cannot catch, so nothing is tidied up on the
        // way out.
        program.kill();
        ASSERT_TRUE(program.waitForFinished(20000));
        const auto context = [&] { return QStringLiteral("seed %1, run %2, %3 ms").arg(seed).arg(run).arg(delay); };

        TDocument document;
        const QList<TKeptCopy> kept = TRecovery(document, user.Recovery(), identifier, Interval).Kept();
        // No copy is a fair result when the kill came before the first one was finished. The runs
        // that waited for a copy must still have it.
        ASSERT_LE(kept.size(), 1) << context().toStdString();
        if (afterCopy) {
            ASSERT_EQ(kept.size(), 1) << context().toStdString();
        }
        if (kept.isEmpty())
            continue;
        TTestHost host;
        // Opening the copy is the test of its being whole: a file cut short would report an error.
        const TOpenResult copy = TProject::Open(host, kept[0].Copy);
        EXPECT_TRUE(copy.Ok()) << context().toStdString() << ": " << copy.Error.toStdString();

        // The next start offers it and opens it as the work it was.
        if (offered)
            continue;
        // One pass through the windows is enough; later runs check just the files.
        offered = true;
        RestartWindows();
        FWindows->StartRecovery(user.Recovery(), identifier, Interval);
        FPrompter->Answers = {TPrompter::Yes};
        FWindows->Recovery()->Offer(FWindows->LCW->ProjectCommands(), FWindows->Prompter(), *FWindows->Log);
        EXPECT_EQ(FPrompter->Asked, QStringList{"Attention!|A newer copy of the unnamed project was kept when the "
                                                "program ended unexpectedly: open it?"});
        const TProject* restored = FWindows->Document().Project();
        ASSERT_NE(restored, nullptr);
        // The copy opened directly above gives the number to expect.
        EXPECT_EQ(restored->PixelCount(), copy.Project->PixelCount());
        // Restored work is not saved under a name yet, so it must count as modified.
        EXPECT_TRUE(restored->Modyfied());
        // Closes the windows while the user's folders still exist, as they go at the end of this
        // turn of the loop. Later turns do not use FWindows, because offered is now true.
        FWindows.reset();
    }
    EXPECT_TRUE(offered);
}

} // namespace
