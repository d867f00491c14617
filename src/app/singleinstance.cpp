#include "singleinstance.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLocalSocket>

#include <memory>
#include <optional>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int ConnectTimeoutMs = 1000;
constexpr int WriteTimeoutMs = 3000;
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

void TSingleInstance::Place(const QString& identifier, const QString& folder)
{
    // The socket file keeps only this user's processes out besides the folder.
    FServer.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&FServer, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = FServer.nextPendingConnection()) {
            if (PeerUser(socket->socketDescriptor()) != qint64(FUser)) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            Receive(socket);
        }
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

bool TSingleInstance::SocketTrusted() const
{
    // Only a socket that this user made, open to nobody else, can belong to
    // one of the user's copies.
    struct stat info {};
    return ::lstat(QFile::encodeName(FName).constData(), &info) == 0 && S_ISSOCK(info.st_mode) &&
           info.st_uid == FUser && (info.st_mode & 0077) == 0;
}

bool TSingleInstance::HandOver(const QStringList& arguments)
{
    // Without a private folder this copy runs on its own, unseen.
    if (FName.isEmpty())
        return false;
    if (SocketTrusted()) {
        QLocalSocket socket;
        socket.connectToServer(FName);
        if (socket.waitForConnected(ConnectTimeoutMs)) {
            if (PeerUser(socket.socketDescriptor()) == qint64(FUser)) {
                QByteArray message;
                QDataStream out(&message, QIODevice::WriteOnly);
                out << qint32(arguments.size()) << arguments;
                socket.write(message);
                socket.waitForBytesWritten(WriteTimeoutMs);
                socket.disconnectFromServer();
                return true;
            }
            socket.abort();
        }
    }
    // Nobody of ours answers: a copy that crashed may have left its socket
    // behind, and a socket that is not ours is not used.
    QLocalServer::removeServer(FName);
    if (!FServer.listen(FName))
        FProblem = QStringLiteral("Other running copies cannot find this one: %1").arg(FServer.errorString());
    return false;
}

void TSingleInstance::Receive(QLocalSocket* socket)
{
    auto message = std::make_shared<QByteArray>();
    connect(socket, &QLocalSocket::readyRead, socket, [socket, message] {
        message->append(socket->readAll());
        if (message->size() > MaxMessageSize) {
            message->clear();
            message->squeeze();
            socket->disconnect();
            socket->abort();
            socket->deleteLater();
        }
    });
    // The whole message is there once the other copy has gone.
    connect(socket, &QLocalSocket::disconnected, this, [this, socket, message] {
        message->append(socket->readAll());
        socket->deleteLater();
        if (message->size() > MaxMessageSize)
            return;
        if (const std::optional<THandOver> handOver = ReadHandOver(*message))
            emit OtherInstance(handOver->Count, handOver->Parameters);
    });
}
