#include "singleinstance.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int ConnectTimeoutMs = 1000;
constexpr int WriteTimeoutMs = 3000;
constexpr int RetryMs = 20;
// A local socket's path must fit into sockaddr_un (108 bytes with its end).
constexpr qsizetype MaxSocketPath = 100;

// The identifier as a file name: anything but plain letters becomes "_".
QString SocketFileName(const QString& identifier)
{
    QString name = identifier;
    for (QChar& c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('.') && c != QLatin1Char('-'))
            c = QLatin1Char('_');
    return name.isEmpty() || name.startsWith(QLatin1Char('.')) ? QStringLiteral("_") + name : name;
}

QString NotPrivate(const QString& folder)
{
    return QStringLiteral("Other running copies are not looked for: \"%1\" is not a private folder").arg(folder);
}

struct THandOver {
    qint32 Count = 0;
    QStringList Parameters;
};

// The other copy's message: its parameter count, then its parameters as a
// string list. Read by hand, since QDataStream would make room for whatever
// count the message claims before it reads a single string.
std::optional<THandOver> ReadHandOver(const QByteArray& message)
{
    QDataStream in(message);
    THandOver result;
    quint32 listSize = 0;
    in >> result.Count >> listSize;
    if (in.status() != QDataStream::Ok || result.Count < 0 || listSize != quint32(result.Count) ||
        listSize > quint32(message.size() / 4))
        return {};
    for (quint32 i = 0; i < listSize; ++i) {
        QString parameter;
        in >> parameter;
        if (in.status() != QDataStream::Ok)
            return {};
        result.Parameters << parameter;
    }
    if (!in.atEnd())
        return {};
    return result;
}
} // namespace

TSingleInstance::TSingleInstance(const QString& identifier) : FUser(::getuid())
{
    Place(identifier, SocketFolder(qEnvironmentVariable("XDG_RUNTIME_DIR"), QDir::tempPath(), FUser, &FProblem));
}

TSingleInstance::TSingleInstance(const QString& identifier, const QString& folder, uid_t user) : FUser(user)
{
    if (!IsPrivateFolder(folder, user))
        FProblem = NotPrivate(folder);
    Place(identifier, FProblem.isEmpty() ? folder : QString());
}

TSingleInstance::~TSingleInstance()
{
    Release();
}

void TSingleInstance::Place(const QString& identifier, const QString& folder)
{
    // Once the event loop has ended nothing would take a hand-over any more.
    if (QCoreApplication* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &TSingleInstance::Release);
    // The socket file keeps only this user's processes out besides the folder.
    FServer.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&FServer, &QLocalServer::newConnection, this, &TSingleInstance::Accept);
    FListenCheck.setInterval(ListenCheckMs);
    connect(&FListenCheck, &QTimer::timeout, this, [this] {
        if (FLock >= 0 && !FServer.isListening())
            Listen();
    });
    if (folder.isEmpty())
        return;
    FName = folder + QLatin1Char('/') + SocketFileName(identifier);
    // A long identifier still gives a path that fits.
    if (QFile::encodeName(FName).size() > MaxSocketPath)
        FName = folder + QLatin1Char('/') +
                QString::fromLatin1(QCryptographicHash::hash(identifier.toUtf8(), QCryptographicHash::Sha1).toHex());
}

QString TSingleInstance::SocketFolder(const QString& runtimeDir, const QString& tempDir, uid_t user, QString* problem)
{
    if (QDir::isAbsolutePath(runtimeDir) && IsPrivateFolder(runtimeDir, user))
        return runtimeDir;
    const QString own = tempDir + QStringLiteral("/cuewright-%1").arg(user);
    const QByteArray path = QFile::encodeName(own);
    // A folder made here is ours; one that was there must prove it.
    if (::mkdir(path.constData(), 0700) == 0)
        ::chmod(path.constData(), 0700);
    if (IsPrivateFolder(own, user))
        return own;
    if (problem)
        *problem = NotPrivate(own);
    return {};
}

bool TSingleInstance::IsPrivateFolder(const QString& path, uid_t user)
{
    struct stat info {};
    // lstat: a link to a private folder may be replaced by its owner at any time.
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == user && (info.st_mode & 0777) == 0700;
}

qint64 TSingleInstance::PeerUser(qintptr descriptor)
{
    struct ucred credentials {};
    socklen_t size = sizeof(credentials);
    if (descriptor < 0 ||
        ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
        size != sizeof(credentials))
        return -1;
    return qint64(credentials.uid);
}

bool TSingleInstance::HandOver(const QStringList& arguments)
{
    // Without a private folder this copy runs on its own, unseen.
    if (FName.isEmpty() || FLock >= 0)
        return false;
    int lock = OpenLock();
    if (lock < 0)
        return false;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (::flock(lock, LOCK_EX | LOCK_NB) == 0) {
            if (IsLockFile(lock)) {
                Serve(lock);
                return false;
            }
            // The holder removed the file as it ended, after this copy had
            // opened it: the lock that counts is the file now at the name.
            ::close(lock);
            if ((lock = OpenLock()) < 0)
                return false;
            continue;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            FProblem = QStringLiteral("Other running copies are not looked for: \"%1\" cannot be locked: %2")
                           .arg(LockName(), QString::fromLocal8Bit(std::strerror(errno)));
            ::close(lock);
            return false;
        }
        // The holder lives. Until it listens a connection is refused; should
        // it end meanwhile, the lock is free on the next round.
        if (Send(arguments)) {
            ::close(lock);
            return true;
        }
        if (clock.elapsed() >= StartWaitMs)
            break;
        QThread::msleep(RetryMs);
    }
    ::close(lock);
    // Its socket is left alone: the copy may only be slow, and taking the
    // name from it would make it unreachable for good.
    FProblem = QStringLiteral("The running copy that holds \"%1\" does not answer: this copy runs on its own")
                   .arg(LockName());
    return false;
}

void TSingleInstance::Release()
{
    FListenCheck.stop();
    while (!FClients.empty())
        Drop(FClients.front());
    // In this order: the next holder of the lock makes a socket of its own
    // under the same name, which closing the server would remove.
    FServer.close();
    if (FLock >= 0) {
        // Removed while still held, so that no start takes a lock on a file
        // that is going; one that opened it already finds it gone.
        ::unlink(QFile::encodeName(LockName()).constData());
        ::close(FLock);
        FLock = -1;
    }
}

bool TSingleInstance::IsLockFile(int lock) const
{
    struct stat held {};
    struct stat named {};
    return ::fstat(lock, &held) == 0 && ::lstat(QFile::encodeName(LockName()).constData(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

int TSingleInstance::OpenLock()
{
    // The private folder keeps everybody but the user out, so the file is
    // the user's; it must only be a plain file, not a link to another.
    const int lock = ::open(QFile::encodeName(LockName()).constData(),
                            O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    struct stat info {};
    if (lock >= 0 && ::fstat(lock, &info) == 0 && S_ISREG(info.st_mode))
        return lock;
    FProblem = QStringLiteral("Other running copies are not looked for: \"%1\" cannot be used as a lock: %2")
                   .arg(LockName(),
                        lock < 0 ? QString::fromLocal8Bit(std::strerror(errno)) : QStringLiteral("not a file"));
    if (lock >= 0)
        ::close(lock);
    return -1;
}

void TSingleInstance::Serve(int lock)
{
    // Whoever listened here before ended without letting go of the name: a
    // crash leaves its socket behind. A socket that is not ours goes too.
    QLocalServer::removeServer(FName);
    if (!FServer.listen(FName)) {
        FProblem = QStringLiteral("Other running copies cannot find this one: %1").arg(FServer.errorString());
        // A later start may do better; this copy would only keep it waiting.
        ::close(lock);
        return;
    }
    FLock = lock;
    FListenCheck.start();
}

void TSingleInstance::Listen()
{
    // Only the lock's holder comes here: the name is ours to take again.
    QLocalServer::removeServer(FName);
    FServer.listen(FName);
}

void TSingleInstance::Accept()
{
    while (QLocalSocket* socket = FServer.nextPendingConnection()) {
        if (PeerUser(socket->socketDescriptor()) != qint64(FUser)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        if (FClients.size() >= size_t(MaxClients))
            Drop(FClients.front());
        FClients.push_back(socket);
        Receive(socket);
    }
}

void TSingleInstance::Drop(QLocalSocket* socket)
{
    const auto at = std::find(FClients.begin(), FClients.end(), socket);
    if (at == FClients.end())
        return;
    FClients.erase(at);
    // What it sent so far is no hand-over.
    socket->disconnect(this);
    socket->disconnect(socket);
    socket->abort();
    socket->deleteLater();
}

bool TSingleInstance::Send(const QStringList& arguments) const
{
    // Only a socket that this user made can belong to one of the user's copies.
    if (!SocketTrusted())
        return false;
    QLocalSocket socket;
    socket.connectToServer(FName);
    if (!socket.waitForConnected(ConnectTimeoutMs))
        return false;
    if (PeerUser(socket.socketDescriptor()) != qint64(FUser)) {
        socket.abort();
        return false;
    }
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    out << qint32(arguments.size()) << arguments;
    if (socket.write(message) != message.size())
        return false;
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(WriteTimeoutMs))
            return false;
    socket.disconnectFromServer();
    return true;
}

bool TSingleInstance::SocketTrusted() const
{
    // Made by this user and open to nobody else, as this program makes it.
    struct stat info {};
    return ::lstat(QFile::encodeName(FName).constData(), &info) == 0 && S_ISSOCK(info.st_mode) &&
           info.st_uid == FUser && (info.st_mode & 0077) == 0;
}

void TSingleInstance::Receive(QLocalSocket* socket)
{
    auto message = std::make_shared<QByteArray>();
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, message] {
        message->append(socket->readAll());
        if (message->size() > MaxMessageSize) {
            message->clear();
            message->squeeze();
            Drop(socket);
        }
    });
    // The whole message is there once the other copy has gone.
    connect(socket, &QLocalSocket::disconnected, this, [this, socket, message] {
        message->append(socket->readAll());
        const auto at = std::find(FClients.begin(), FClients.end(), socket);
        if (at != FClients.end())
            FClients.erase(at);
        socket->disconnect(this);
        socket->deleteLater();
        if (message->size() > MaxMessageSize)
            return;
        if (const std::optional<THandOver> handOver = ReadHandOver(*message))
            emit OtherInstance(handOver->Count, handOver->Parameters);
    });
    QTimer::singleShot(ClientTimeoutMs, socket, [this, socket] { Drop(socket); });
}
