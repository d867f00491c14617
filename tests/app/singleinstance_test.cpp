/*
 * Checks how TSingleInstance lets a starting copy hand its arguments to the copy that runs, or
 * become the one that listens. HandOver is the hinge: it returns true when another copy took the
 * arguments and false when this one serves or runs alone, and Listening, ServerName and Problem
 * tell those two apart. The tests go from a real second process to the choice of folder, the
 * socket's mode, the messages accepted, the lock file and the descriptor limits.
 * SingleInstancePlaceTest supplies temporary folders, and SingleInstanceServerTest adds a
 * listening copy whose signals collect in FHeard. Server and client often share one thread here,
 * so waiting has to run the event loop through Idle or WaitFor.
 */
#include "app/singleinstance.h"
#include "screen/workscreen.h"
#include "support/windowsfixture.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using SingleInstanceTest = WindowsFixture;

TEST_F(SingleInstanceTest, ASecondCopyEndsAndTheRunningOneComesForwardWithTheWarning)
{
    // A name of this test's own, so that a program running beside the tests
    // is neither disturbed nor taken for the first copy.
    const QString identifier = QStringLiteral("cuewright test %1").arg(QCoreApplication::applicationPid());
    TSingleInstance running(identifier);
    // The call does more than answer: with nobody to hand over to, it leaves this object
    // listening, which the second process needs.
    ASSERT_FALSE(running.HandOver({})) << "nothing runs under this name yet";
    QObject::connect(&running, &TSingleInstance::OtherInstance, FWindows->LCW, &TLCW::UniqueInstanceOtherInstance);

    const QString project = TempPath(QStringLiteral("second.lcwbp"));
    const QString layout = TempPath(QStringLiteral("second.layout"));
    QProcess second;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child has to look under the same name as `running`; under another it would find nobody
    // and start in full. The rest of the environment is inherited, so that both choose their
    // folder from the same settings.
    environment.insert(QStringLiteral("CUEWRIGHT_INSTANCE_ID"), identifier);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    second.setProcessEnvironment(environment);
    second.start(QStringLiteral(CUEWRIGHT_PROGRAM), {QStringLiteral("-N"), QStringLiteral("-L"), layout});

    const TEntry warning{1, QStringLiteral("Running more than one application do not allowed!")};
    // Counts the entries instead of stopping at the first, so that a warning logged twice fails
    // the check for exactly one below.
    const auto warned = [&] {
        const std::vector<TEntry> entries = LogEntries();
        return std::count(entries.begin(), entries.end(), warning);
    };
    QElapsedTimer clock;
    clock.start();
    // The hand-over is received in this very process, so the loop must keep turning while the
    // child runs; blocking on the child first would leave its message unread.
    while (warned() == 0 && clock.elapsed() < 10000)
        Idle();
    // The idle moments may have seen the second copy end already; waiting
    // for a process that has finished reports failure.
    ASSERT_TRUE(second.state() == QProcess::NotRunning || second.waitForFinished(10000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    const QString output = QString::fromUtf8(second.readAllStandardError());
    // This check and the next look for traces of a full start: the second copy has to end before
    // it acts on -N or -L.
    EXPECT_FALSE(output.contains(QStringLiteral("Created new project"))) << output.toStdString();
    EXPECT_FALSE(QFile::exists(layout)) << "the second copy writes no layout";

    EXPECT_EQ(warned(), 1);
    EXPECT_TRUE(FPrompter->Asked.isEmpty()) << FPrompter->Asked.join('\n').toStdString();
    EXPECT_TRUE(FWindows->LCW->isVisible()) << "the running copy came to the front";
    EXPECT_EQ(FWindows->WorkScreen->Project(), nullptr) << "a start that names no file opens nothing here";
}

namespace {

// Lets the event loop run once for a moment.
void Idle()
{
    // A nested loop that quits after ten milliseconds serves sockets and timers of this thread
    // meanwhile; a plain sleep would leave a server living here deaf.
    QEventLoop loop;
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    loop.exec();
}

// Handed to TSingleInstance explicitly, which lets a test ask on behalf of somebody else with Me()
// + 1 and without changing the user of the process.
uid_t Me()
{
    return ::getuid();
}

// Gives the permission bits with setuid, setgid and sticky. It uses lstat, so a link reports its
// own mode and not its target's. A path that cannot be examined gives 0, the same as a file
// without any permissions.
mode_t ModeOf(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Folders of the test's own, made with the mode asked for.
class SingleInstancePlaceTest : public ::testing::Test {
protected:
    // The umask trims the mode of a new folder, for instance 0777 to 0755 under 022, so chmod sets
    // the wanted bits afterwards. A name with a slash works too, and a parent made earlier keeps
    // its mode.
    QString Folder(const QString& name, mode_t mode) const
    {
        const QString path = FDir.filePath(name);
        EXPECT_TRUE(QDir().mkpath(path)) << path.toStdString();
        ::chmod(QFile::encodeName(path).constData(), mode);
        return path;
    }
    // Leaves an empty file behind: the QFile closes on return, and the caller gets the full path.
    QString File(const QString& name) const
    {
        QFile file(FDir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return file.fileName();
    }
    // Spells out the name SocketFolder is expected to build, so that tests can occupy it
    // beforehand: temp "/tmp" and user 1000 give "/tmp/cuewright-1000".
    static QString OwnFolderIn(const QString& temp, uid_t user)
    {
        return temp + QStringLiteral("/cuewright-%1").arg(user);
    }
    // Lets the event loop run until the condition holds or ten seconds pass.
    static bool WaitFor(const std::function<bool()>& condition)
    {
        QElapsedTimer clock;
        clock.start();
        while (!condition() && clock.elapsed() < 10000)
            Idle();
        // Asks once more, so that a condition met during the last Idle still counts. It also means
        // that the condition runs again after it has held, so one with side effects must bear
        // repeated calls.
        return condition();
    }

    // Removed with its contents when the fixture goes. Each test gets a new fixture, so fixed
    // names such as "run" or "tmp" do not collide between tests.
    QTemporaryDir FDir;
};

TEST_F(SingleInstancePlaceTest, OnlyARealFolderOfTheUserThatNobodyElseEntersIsPrivate)
{
    const QString own = Folder("own", 0700);
    // The target passes the check itself, so the link can be refused just because the name is
    // judged without following it.
    ASSERT_TRUE(QFile::link(own, FDir.filePath("link")));
    struct Case {
        const char* name;
        QString path;
        uid_t user;
        bool isPrivate;
    };
    // Each refused folder differs from the good one in one respect. 0750 and 0777 let others in;
    // 0500 keeps them out but denies the owner the write permission needed to make a socket; and
    // the user's own folder fails when asked about for Me() + 1.
    const Case cases[] = {
        {"the user's folder with mode 0700", own, Me(), true},
        {"open to the group", Folder("group", 0750), Me(), false},
        {"open to everyone", Folder("everyone", 0777), Me(), false},
        {"shared like /tmp", Folder("sticky", 01777), Me(), false},
        {"closed to its owner", Folder("closed", 0500), Me(), false},
        {"another user's", own, Me() + 1, false},
        {"a link to the user's folder", FDir.filePath("link"), Me(), false},
        {"a file", File("file"), Me(), false},
        {"missing", FDir.filePath("missing"), Me(), false},
        {"no name", QString(), Me(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TSingleInstance::IsPrivateFolder(c.path, c.user), c.isPrivate) << c.name;
}

TEST_F(SingleInstancePlaceTest, TheRuntimeFolderWhenItIsPrivateElseAFolderOfOurOwn)
{
    const QString runtime = Folder("runtime", 0700);
    const QString temp = Folder("tmp", 01777);
    const QString own = OwnFolderIn(temp, Me());
    QString problem;
    EXPECT_EQ(TSingleInstance::SocketFolder(runtime, temp, Me(), &problem), runtime);
    EXPECT_FALSE(QFileInfo::exists(own)) << "nothing is made while the runtime folder serves";

    // The second entry is a bare relative name, not the full path of the private folder made
    // above. The first round makes our own folder, and the other four find it already there, so
    // making and reusing it are both covered.
    const QString unusable[] = {QString(), QStringLiteral("runtime"), Folder("open", 0777), Folder("group", 0770),
                                FDir.filePath("missing")};
    for (const QString& candidate : unusable) {
        EXPECT_EQ(TSingleInstance::SocketFolder(candidate, temp, Me(), &problem), own) << candidate.toStdString();
        EXPECT_EQ(ModeOf(own), mode_t(0700)) << candidate.toStdString();
        EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
    }
}

TEST_F(SingleInstancePlaceTest, AFolderOfOursThatSomebodyMadeFirstIsNotUsed)
{
    struct Case {
        const char* name;
        // Occupies the path before SocketFolder is asked, as somebody who guessed the name could
        // do in a shared temporary folder.
        std::function<void(const QString& path)> squat;
        uid_t user;
    };
    const QString elsewhere = Folder("elsewhere", 0700);
    const Case cases[] = {
        {"made open to everyone",
         [](const QString& path) {
             QDir().mkdir(path);
             ::chmod(QFile::encodeName(path).constData(), 0777);
         },
         Me()},
        {"a link to a private folder", [&](const QString& path) { QFile::link(elsewhere, path); }, Me()},
        {"a file", [](const QString& path) { QFile(path).open(QIODevice::WriteOnly); }, Me()},
        // The folder is this test's; for the user asked about it is another's.
        {"another user's", [](const QString& path) { QDir().mkdir(path); }, Me() + 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A temporary folder per case, tmp0 to tmp3, keeps what one case put there from standing
        // in the way of the next.
        const QString temp = Folder(QStringLiteral("tmp%1").arg(n++), 01777);
        // The name carries the id asked about, so the last case occupies the one that ends in Me()
        // + 1, although this user makes it.
        const QString own = OwnFolderIn(temp, c.user);
        c.squat(own);
        // SocketFolder has to refuse such a folder, not repair it. If it tightened 0777 to 0700
        // and went on, the comparison with this value would show it.
        const mode_t before = ModeOf(own);
        QString problem;
        // The empty runtime folder forces the choice onto our own folder; as that one is taken,
        // the answer is an empty path and a problem that names it.
        EXPECT_EQ(TSingleInstance::SocketFolder(QString(), temp, c.user, &problem), QString()) << c.name;
        EXPECT_TRUE(problem.contains(own)) << c.name << ": " << problem.toStdString();
        EXPECT_EQ(ModeOf(own), before) << c.name << ": left as it was found";
    }
}

TEST_F(SingleInstancePlaceTest, ACopyWithoutAPrivateFolderRunsAloneAndSaysWhy)
{
    const QString open = Folder("open", 0777);
    TSingleInstance instance(QStringLiteral("cuewright test"), open, Me());
    // False means here that the copy runs alone, not that it serves. The empty server name and the
    // problem text below make the difference.
    EXPECT_FALSE(instance.HandOver({QStringLiteral("a.lcwbp")}));
    EXPECT_TRUE(instance.ServerName().isEmpty());
    EXPECT_TRUE(instance.Problem().contains(open)) << instance.Problem().toStdString();
    EXPECT_TRUE(QDir(open).isEmpty()) << "no socket was made there";
}

TEST_F(SingleInstancePlaceTest, ASocketOpenToOthersIsNotTalkedTo)
{
    // Each of these modes has a bit set for the group or for others. 0702 is the narrowest: it
    // gives others write permission alone, which is what connecting to a socket takes on Linux.
    for (const mode_t mode : {mode_t(0777), mode_t(0770), mode_t(0702)}) {
        // Written in octal, the mode yields the folders run777, run770 and run702. The folder
        // itself stays private, so that the socket's mode is the one thing wrong.
        const QString folder = Folder(QStringLiteral("run%1").arg(mode, 0, 8), 0700);
        TSingleInstance instance(QStringLiteral("cuewright test"), folder, Me());
        // The name is fixed by the constructor, before HandOver, which lets the squatter bind to
        // the very path the copy is going to use.
        ASSERT_FALSE(instance.ServerName().isEmpty());
        // Whoever listens there did not make the socket as this program does.
        QLocalServer squatter;
        ASSERT_TRUE(squatter.listen(instance.ServerName()));
        ::chmod(QFile::encodeName(instance.ServerName()).constData(), mode);

        EXPECT_FALSE(instance.HandOver({QStringLiteral("secret.lcwbp")})) << mode;
        // A timeout of 0 just polls: a connection attempted during HandOver would already be
        // queued on the squatter's socket.
        EXPECT_FALSE(squatter.waitForNewConnection(0)) << mode << ": nobody connected to it";
        // The squatter holds no lock, so its socket may be replaced. The bits for group and others
        // are gone because the name now leads to the copy's own socket.
        EXPECT_EQ(ModeOf(instance.ServerName()) & 077, mode_t(0)) << mode << ": the copy listens there itself";
        EXPECT_TRUE(instance.Problem().isEmpty()) << instance.Problem().toStdString();
    }
}

// A copy that listens in a private folder of the test, and what it heard.
class SingleInstanceServerTest : public SingleInstancePlaceTest {
protected:
    void SetUp() override
    {
        FFolder = Folder(QStringLiteral("run"), 0700);
        Listen(Me());
    }
    void Listen(uid_t user)
    {
        FServer = std::make_unique<TSingleInstance>(Identifier, FFolder, user);
        // This first call turns the object into the listener. Were another copy already there, it
        // would return true and the tests would have no server of their own.
        ASSERT_FALSE(FServer->HandOver({})) << "nothing listens there yet";
        QObject::connect(FServer.get(), &TSingleInstance::OtherInstance, FServer.get(),
                         [this](int count, const QStringList& parameters) { FHeard.emplace_back(count, parameters); });
    }
    // A client that sends the bytes and goes.
    static void Send(const QString& name, const QByteArray& message)
    {
        QLocalSocket client;
        // Connecting and writing succeed without the server's event loop: the kernel queues the
        // connection and holds the bytes until a later Idle or WaitFor lets the server read them.
        client.connectToServer(name);
        ASSERT_TRUE(client.waitForConnected(1000));
        client.write(message);
        ASSERT_TRUE(client.waitForBytesWritten(1000));
        client.disconnectFromServer();
    }

    const QString Identifier = QStringLiteral("cuewright test");
    QString FFolder;
    std::unique_ptr<TSingleInstance> FServer;
    std::vector<std::pair<int, QStringList>> FHeard;
};

TEST_F(SingleInstanceServerTest, TheNextCopyHandsOverAndNothingElseGetsThrough)
{
    // Writes its fields one after the other in QDataStream form, so a case can claim lengths and
    // counts that a real copy would not send.
    const auto message = [](const auto&... fields) {
        QByteArray data;
        QDataStream out(&data, QIODevice::WriteOnly);
        (out << ... << fields);
        return data;
    };
    struct Case {
        const char* name;
        QByteArray message;
    };
    // A valid message is a count, a list of just that many strings, and then its end. The first
    // case claims 4294967295 strings in eight bytes, so memory must not be reserved on its word.
    // "hello" gives four bytes to the count and leaves one for the list.
    const Case cases[] = {
        {"a list of four thousand million", message(qint32(3), quint32(0xffffffff))},
        {"a count that is not the list's", message(qint32(5), QStringList{QStringLiteral("a")})},
        {"a negative count", message(qint32(-1), QStringList())},
        {"a list and more", message(qint32(1), QStringList{QStringLiteral("a")}, qint32(7))},
        {"something else", QByteArray("hello")},
    };
    for (const Case& c : cases)
        Send(FServer->ServerName(), c.message);

    // Far more than a hand-over: the copy is cut off while it still sends.
    QLocalSocket flood;
    flood.connectToServer(FServer->ServerName());
    ASSERT_TRUE(flood.waitForConnected(1000));
    // The write merely queues the bytes in the client. WaitFor then runs both ends, so the server
    // can pass its limit and hang up while much is still unsent.
    flood.write(QByteArray(16 * TSingleInstance::MaxMessageSize, 'x'));
    EXPECT_TRUE(WaitFor([&] { return flood.state() == QLocalSocket::UnconnectedState; }))
        << "the flood was not cut off";

    TSingleInstance next(Identifier, FFolder, Me());
    // The good hand-over comes last, after the bad ones are queued, so anything wrongly accepted
    // would appear beside it in FHeard. The blank second argument must keep its place: the count
    // is 2.
    EXPECT_TRUE(next.HandOver({QStringLiteral("a.lcwbp"), QString()}));
    EXPECT_TRUE(WaitFor([&] { return !FHeard.empty(); }));
    // Some fifty milliseconds more for a signal that should not come; stopping at the first one
    // heard would miss it.
    for (int i = 0; i < 5; ++i)
        Idle();
    ASSERT_EQ(FHeard.size(), 1u);
    EXPECT_EQ(FHeard[0].first, 2);
    EXPECT_EQ(FHeard[0].second, QStringList({QStringLiteral("a.lcwbp"), QString()}));
}

// The folder keeps other users out; root can still come in, and a folder can
// still change hands. Neither side talks to a process of another user.
TEST_F(SingleInstanceServerTest, NoCopyTalksToAProcessOfAnotherUser)
{
    // The effective id counts here, since that is what the kernel checks when a file is given
    // away.
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a folder to another user needs root";
    const uid_t other = 65534;

    // This copy runs as root, but folder and socket now belong to the other
    // user, whose copy must not send to it.
    for (const QString& path : {FFolder, FServer->ServerName()})
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), other, other), 0);
    // Folder and socket both belong to `other`, so checks on the files find nothing amiss. The
    // process listening there still runs as root, and that is what has to make this copy keep its
    // arguments.
    TSingleInstance theirs(Identifier, FFolder, other);
    EXPECT_FALSE(theirs.HandOver({QStringLiteral("secret.lcwbp")}));

    // A copy of the other user, in its own folder, does not hear root.
    const QString folder = Folder(QStringLiteral("theirs"), 0700);
    // The owner must change before the instance looks at the folder, as it would not count as
    // private to `other` otherwise.
    ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), other, other), 0);
    TSingleInstance listening(Identifier, folder, other);
    ASSERT_FALSE(listening.HandOver({}));
    bool heard = false;
    QObject::connect(&listening, &TSingleInstance::OtherInstance, &listening, [&] { heard = true; });
    QLocalSocket client;
    client.connectToServer(listening.ServerName());
    ASSERT_TRUE(client.waitForConnected(1000));
    QByteArray data;
    // Built by hand, because a TSingleInstance for root would turn down a folder owned by somebody
    // else. The message is well formed, so the sender is the one reason left to drop it.
    QDataStream(&data, QIODevice::WriteOnly) << qint32(1) << QStringList{QStringLiteral("secret.lcwbp")};
    client.write(data);
    EXPECT_TRUE(WaitFor([&] { return client.state() == QLocalSocket::UnconnectedState; })) << "root was not dropped";

    for (int i = 0; i < 5; ++i)
        Idle();
    EXPECT_FALSE(heard);
    EXPECT_TRUE(FHeard.empty());
}

} // namespace

namespace {

TEST_F(SingleInstanceServerTest, ALongIdentifierStillGivesASocketThatFits)
{
    // A Unix socket path has room for about a hundred bytes, so 300 characters cannot go into it
    // as they are. The shortened name must also come out the same for both copies, or the second
    // would not find the first.
    const QString identifier(300, QLatin1Char('x'));
    TSingleInstance first(identifier, FFolder, Me());
    ASSERT_FALSE(first.HandOver({}));
    EXPECT_TRUE(first.Problem().isEmpty()) << first.Problem().toStdString();
    bool heard = false;
    QObject::connect(&first, &TSingleInstance::OtherInstance, &first, [&] { heard = true; });
    TSingleInstance second(identifier, FFolder, Me());
    EXPECT_TRUE(second.HandOver({}));
    EXPECT_TRUE(WaitFor([&] { return heard; }));
}

// The program itself, started where every folder it could use was taken by
// somebody else: it runs on its own and says why.
TEST_F(SingleInstancePlaceTest, TheProgramInTakenFoldersRunsAloneAndSaysWhy)
{
    const QString runtime = Folder(QStringLiteral("runtime"), 0777);
    const QString temp = Folder(QStringLiteral("tmp"), 01777);
    // The same name as OwnFolderIn gives, made in advance and open to everyone. With the runtime
    // folder open as well, neither place is left to the program.
    const QString squatted = Folder(QStringLiteral("tmp/cuewright-%1").arg(Me()), 0777);
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CUEWRIGHT_INSTANCE_ID"),
                       QStringLiteral("cuewright taken %1").arg(QCoreApplication::applicationPid()));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    // Qt takes its temporary folder from TMPDIR on Unix, so this leads the program to the squatted
    // folder and away from the real one.
    environment.insert(QStringLiteral("TMPDIR"), temp);
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(CUEWRIGHT_PROGRAM), {QStringLiteral("-L"), FDir.filePath(QStringLiteral("t.layout"))});
    ASSERT_TRUE(program.waitForStarted(10000));

    QString output;
    const QString warning =
        QStringLiteral("1 Other running copies are not looked for: \"%1\" is not a private folder").arg(squatted);
    EXPECT_TRUE(WaitFor([&] {
        // Appended, since the warning may arrive in pieces over several reads; repeated calls by
        // WaitFor do no harm.
        output += QString::fromUtf8(program.readAllStandardError());
        // An early end of the program also stops the wait, and the checks that follow then fail at
        // once instead of after ten seconds.
        return output.contains(warning) || program.state() == QProcess::NotRunning;
    })) << output.toStdString();
    EXPECT_TRUE(output.contains(warning)) << output.toStdString();
    EXPECT_EQ(program.state(), QProcess::Running) << "it runs all the same";
    program.kill();
    program.waitForFinished(10000);
    EXPECT_TRUE(QDir(runtime).isEmpty());
    EXPECT_TRUE(QDir(squatted).isEmpty()) << "nothing of it was left where others may look";
}

} // namespace

namespace {

// A copy that holds the lock as the program takes it, without listening yet:
// as a copy on its way from the lock to its server, or one that hangs.
class TLockHolder {
public:
    // An flock belongs to the opened file, not to the process, so this one blocks a
    // TSingleInstance in the same process just as a foreign copy would. LOCK_NB makes a lock
    // already taken fail the test instead of hanging it, and a failed open shows up there too.
    explicit TLockHolder(const QString& lockName)
        : FLock(::open(QFile::encodeName(lockName).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        EXPECT_EQ(::flock(FLock, LOCK_EX | LOCK_NB), 0) << lockName.toStdString();
    }
    // Closing the sole descriptor releases the lock. O_CLOEXEC matters for that, since a child
    // that inherited the descriptor would keep the lock alive.
    ~TLockHolder() { ::close(FLock); }
    TLockHolder(const TLockHolder&) = delete;
    TLockHolder& operator=(const TLockHolder&) = delete;

private:
    int FLock;
};

// The bytes a real copy is expected to send: the number of arguments, then the list itself, so
// that the count agrees with the list.
QByteArray HandOverMessage(const QStringList& arguments)
{
    QByteArray message;
    QDataStream(&message, QIODevice::WriteOnly) << qint32(arguments.size()) << arguments;
    return message;
}

// Tells whether a name still leads to the same file, which a check for existence cannot: a socket
// removed and made anew has the same path. A missing file gives 0.
ino_t InodeOf(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// A later copy finds the lock held and nobody listening yet. Meanwhile the
// holder comes up, or it ends and a third copy takes the lock and serves:
// either way the later copy hands over to the one that serves.
TEST_F(SingleInstancePlaceTest, ALaterCopyHandsOverToTheCopyThatHoldsTheLockOnceItListens)
{
    for (const bool replaced : {false, true}) {
        const QString folder = Folder(QStringLiteral("run%1").arg(replaced), 0700);
        TSingleInstance later(QStringLiteral("cuewright test"), folder, Me());
        // The lock is held before HandOver starts, so `later` cannot become the server itself.
        auto holder = std::make_unique<TLockHolder>(later.LockName());
        QByteArray heard;
        // The names are copied here, before the thread runs, so that it does not touch `later`
        // while HandOver is at work in the main thread.
        std::thread serving([&, name = later.ServerName(), lockName = later.LockName()] {
            // Gives `later` time to find the lock held and nobody listening, so that it has to
            // wait and try again.
            QThread::msleep(300);
            std::unique_ptr<TLockHolder> third;
            if (replaced) {
                // At once, so that the later copy cannot come between: the
                // file at the name is the third's, and the holder's is gone.
                third = std::make_unique<TLockHolder>(lockName + QStringLiteral(".new"));
                ::rename(QFile::encodeName(lockName + QStringLiteral(".new")).constData(),
                         QFile::encodeName(lockName).constData());
                // The holder lets go after the rename. The file it had locked no longer has the
                // name, so a copy that now gets that lock has gained nothing: it must look at the
                // name again, where the third's file is locked.
                holder.reset();
            }
            QLocalServer server;
            // Set before listening, as it shapes the socket when that is made. A socket open to
            // others would be refused by `later`, as ASocketOpenToOthersIsNotTalkedTo shows.
            server.setSocketOptions(QLocalServer::UserAccessOption);
            if (!server.listen(name) || !server.waitForNewConnection(10000))
                return;
            QLocalSocket* socket = server.nextPendingConnection();
            // This thread runs no event loop, so it uses the blocking calls. The wait fails once
            // the sender disconnects, and the read after the loop collects what is still buffered.
            while (socket->waitForReadyRead(10000))
                heard += socket->readAll();
            heard += socket->readAll();
        });
        const bool handedOver = later.HandOver({QStringLiteral("a.lcwbp")});
        // Joining comes before `heard` is read, because the thread writes to it without a lock.
        serving.join();
        EXPECT_TRUE(handedOver) << replaced;
        EXPECT_FALSE(later.Listening()) << replaced;
        EXPECT_EQ(heard, HandOverMessage({QStringLiteral("a.lcwbp")})) << replaced;
    }
}

TEST_F(SingleInstancePlaceTest, TheSocketOfALiveHolderIsNeverTakenEvenWhenItDoesNotAnswer)
{
    const QString folder = Folder(QStringLiteral("run"), 0700);
    TSingleInstance later(QStringLiteral("cuewright test"), folder, Me());
    const TLockHolder holder(later.LockName());
    // A socket of the holder's that refuses every connection.
    const int bound = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(later.ServerName());
    // Needs a path shorter than sun_path. The zeroed address supplies the terminating null.
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    // Bound but never listening, the socket refuses connections exactly as one left by a dead copy
    // does. The held lock alone says that its owner is alive. Its mode is then set to 0700, so
    // that openness to others is no reason to replace it.
    ASSERT_EQ(::bind(bound, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    ::chmod(path.constData(), 0700);
    const ino_t inode = InodeOf(later.ServerName());

    EXPECT_FALSE(later.HandOver({QStringLiteral("a.lcwbp")})) << "nobody took the hand-over";
    EXPECT_FALSE(later.Listening()) << "this copy runs on its own";
    EXPECT_EQ(InodeOf(later.ServerName()), inode) << "the holder's socket is still there";
    EXPECT_TRUE(later.Problem().contains(later.LockName())) << later.Problem().toStdString();
    ::close(bound);
}

TEST_F(SingleInstanceServerTest, ACopyWhoseEventLoopEndedLetsTheNextStartRunInstead)
{
    ASSERT_TRUE(FServer->Listening());
    // Quitting has to be queued, since a call before exec begins would have no effect.
    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();

    TSingleInstance next(Identifier, FFolder, Me());
    EXPECT_FALSE(next.HandOver({QStringLiteral("a.lcwbp")})) << "nothing would take it in the ending copy";
    EXPECT_TRUE(next.Listening());
    // The object still exists at this point, so the end of the event loop, not the destructor, has
    // made it give up its place to the next copy.
    EXPECT_FALSE(FServer->Listening());
    for (int i = 0; i < 5; ++i)
        Idle();
    EXPECT_TRUE(FHeard.empty());
}

// Two real copies started at the same moment, as a double click or two
// "Open with" do, again and again under one name. Every pair but the first
// also finds the socket and the lock file of the copy killed before it.
TEST_F(SingleInstancePlaceTest, OfTwoCopiesStartedAtTheSameMomentOneRunsAndTheOtherHandsOver)
{
    const QString runtime = Folder(QStringLiteral("runtime"), 0700);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // One name for all twenty pairs, so that each meets what the pair before it left behind.
    environment.insert(QStringLiteral("CUEWRIGHT_INSTANCE_ID"),
                       QStringLiteral("cuewright pair %1").arg(QCoreApplication::applicationPid()));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    const QString started = QStringLiteral(" 0 Application started");
    const QString warned = QStringLiteral(" 1 Running more than one application do not allowed!");

    for (int pair = 0; pair < 20; ++pair) {
        if (pair > 0) {
            // Sockets are listed under QDir::System; without that filter the leftover would not
            // show.
            ASSERT_FALSE(QDir(runtime).entryList(QDir::System).isEmpty()) << "the killed copy left its socket";
        }
        struct TCopy {
            QProcess Process;
            QString Output;
            bool Ended() const { return Process.state() == QProcess::NotRunning; }
        };
        std::array<TCopy, 2> copies;
        for (int i = 0; i < 2; ++i) {
            copies[i].Process.setProcessEnvironment(environment);
            // A layout of its own for each copy, such as 3-1.layout, keeps the two from meeting
            // anywhere but at the lock and the socket.
            const QString layout = FDir.filePath(QStringLiteral("%1-%2.layout").arg(pair).arg(i));
            copies[i].Process.start(QStringLiteral(CUEWRIGHT_PROGRAM), {QStringLiteral("-L"), layout});
        }
        // Collects new output and says whether the race is decided. The good end is one copy gone
        // and the other warned. Both started or both gone are failures, recognised here so that
        // they do not cost the full ten seconds.
        const auto settled = [&] {
            for (TCopy& copy : copies)
                copy.Output += QString::fromUtf8(copy.Process.readAllStandardError());
            const auto handedOver = [&](int gone) {
                return copies[gone].Ended() && copies[1 - gone].Output.contains(warned);
            };
            const bool bothStarted = copies[0].Output.contains(started) && copies[1].Output.contains(started);
            return handedOver(0) || handedOver(1) || bothStarted || (copies[0].Ended() && copies[1].Ended());
        };
        WaitFor(settled);
        // Picks up what was written since the last look, before the outcome is judged.
        settled();

        ASSERT_NE(copies[0].Ended(), copies[1].Ended())
            << "pair " << pair << ": exactly one keeps running\n"
            << copies[0].Output.toStdString() << "\n"
            << copies[1].Output.toStdString();
        // Exactly one copy has ended, so the two opposite choices name different copies. If copy 0
        // ended, `gone` is 0 and `kept` is 1.
        TCopy& gone = copies[copies[0].Ended() ? 0 : 1];
        TCopy& kept = copies[copies[0].Ended() ? 1 : 0];
        EXPECT_EQ(gone.Process.exitStatus(), QProcess::NormalExit) << pair;
        EXPECT_EQ(gone.Process.exitCode(), 0) << pair;
        EXPECT_FALSE(gone.Output.contains(started)) << pair << ": the copy that handed over made no window";
        EXPECT_TRUE(kept.Output.contains(warned)) << pair << ": the hand-over reached the copy that runs\n"
                                                  << kept.Output.toStdString();
        // As a crash ends it: nothing of it is tidied away.
        kept.Process.kill();
        // The killed process must be really gone before the next pair starts, or its lock could
        // still be held and the new copies would wait for a dying one.
        for (TCopy& copy : copies)
            copy.Process.waitForFinished(10000);
    }
}

} // namespace

namespace {

// A client that connects and then says nothing, without waiting for the
// server to take it.
int SilentClient(const QString& name)
{
    // Non-blocking, because the server may live in the calling thread: with its queue full, a
    // blocking connect would wait for a server that cannot run.
    const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(name);
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    if (client >= 0 && ::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(client);
        // Lets the caller run the event loop and try again, with no descriptor lost to the failed
        // attempt.
        return -1;
    }
    return client;
}

// The server has closed the connection.
bool HungUp(int client)
{
    char byte = 0;
    const ssize_t got = ::recv(client, &byte, 1, MSG_DONTWAIT);
    // A read of 0 bytes is an orderly close. No data yet means that the connection still stands,
    // and any other error, such as a reset, counts as closed.
    return got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

// The descriptors this process may open, lowered for a test and put back after.
class TDescriptorLimit {
public:
    explicit TDescriptorLimit(rlim_t limit)
    {
        ::getrlimit(RLIMIT_NOFILE, &FOld);
        rlimit lowered = FOld;
        // Just the soft limit changes, and never upwards. The hard limit stays, so the destructor
        // can restore the old value without special rights.
        lowered.rlim_cur = std::min(limit, FOld.rlim_cur);
        EXPECT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    }
    ~TDescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &FOld); }
    TDescriptorLimit(const TDescriptorLimit&) = delete;
    TDescriptorLimit& operator=(const TDescriptorLimit&) = delete;

private:
    rlimit FOld {};
};

int OpenDescriptors()
{
    // The entries are links, and those of sockets and pipes point to no real file; QDir::System
    // keeps them in the count.
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

} // namespace

// Silent connections of the user's own, far more than the copy's descriptors
// could hold, made as fast as the copy takes them: each is dropped, and the
// next start still hands over to the copy.
TEST_F(SingleInstanceServerTest, SilentClientsAreDroppedAndNeverShutOutTheNextStart)
{
    constexpr int Clients = 400;
    // Room for the silent clients' own ends, not for the copy's as well.
    const TDescriptorLimit limit(rlim_t(OpenDescriptors() + Clients + 100));
    std::vector<int> clients;
    for (int i = 0; i < Clients; ++i) {
        int client = SilentClient(FServer->ServerName());
        // A full queue makes the connect fail at once, so each retry first lets the server take
        // some connections, for about a second at the longest.
        for (int round = 0; client < 0 && round < 100; ++round) {
            Idle();
            client = SilentClient(FServer->ServerName());
        }
        ASSERT_GE(client, 0) << "client " << i << " could not connect";
        clients.push_back(client);
        // Lets the server work between batches, so that connections are dropped while others still
        // arrive.
        if (i % 20 == 0)
            Idle();
    }
    Idle();
    EXPECT_TRUE(FServer->Listening());

    TSingleInstance next(Identifier, FFolder, Me());
    EXPECT_TRUE(next.HandOver({QStringLiteral("a.lcwbp")}));
    EXPECT_TRUE(WaitFor([&] { return !FHeard.empty(); }));
    ASSERT_EQ(FHeard.size(), 1u);
    EXPECT_EQ(FHeard[0].second, QStringList({QStringLiteral("a.lcwbp")}));

    // The clients' ends are still open here, so a hang-up can come from nowhere but the server.
    EXPECT_TRUE(WaitFor([&] { return std::all_of(clients.begin(), clients.end(), HungUp); }))
        << "silent clients are still connected";
    for (const int client : clients)
        ::close(client);
}

// Out of descriptors the server cannot take a connection and stops; the copy
// that holds the lock listens again once there are descriptors to spare.
TEST_F(SingleInstanceServerTest, ACopyThatRanOutOfDescriptorsListensAgain)
{
    // Connected before the shortage and not yet taken by the server, so a connection is already
    // waiting when no descriptor is left for it. It also serves as the one to duplicate.
    const int client = SilentClient(FServer->ServerName());
    ASSERT_GE(client, 0);
    std::vector<int> spent;
    {
        const TDescriptorLimit limit(rlim_t(OpenDescriptors() + 20));
        // Uses up what is left, some twenty descriptors, until dup fails; those opened are kept so
        // that they can be closed again.
        for (int fd; (fd = ::dup(client)) >= 0;)
            spent.push_back(fd);
        // The server meets the waiting connection during these rounds, while the shortage lasts;
        // without them it would not notice anything.
        for (int i = 0; i < 10; ++i)
            Idle();
        for (const int fd : spent)
            ::close(fd);
    }
    ::close(client);
    // Listening alone could still be the state from before, so the name must lead to a socket too.
    // The hand-over that follows proves that the socket is served.
    EXPECT_TRUE(WaitFor([&] {
        struct stat info {};
        return FServer->Listening() && ::lstat(QFile::encodeName(FServer->ServerName()).constData(), &info) == 0 &&
               S_ISSOCK(info.st_mode);
    }));
    TSingleInstance next(Identifier, FFolder, Me());
    EXPECT_TRUE(next.HandOver({QStringLiteral("b.lcwbp")}));
    EXPECT_TRUE(WaitFor([&] { return !FHeard.empty(); }));
}
