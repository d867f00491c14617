#include "singleinstance.h"

#include <QDataStream>
#include <QLocalSocket>

namespace {
constexpr int ConnectTimeoutMs = 1000;
constexpr int WriteTimeoutMs = 3000;
} // namespace

TSingleInstance::TSingleInstance(const QString& identifier) : FName(ServerName(identifier))
{
    FServer.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&FServer, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = FServer.nextPendingConnection())
            Receive(socket);
    });
}

QString TSingleInstance::ServerName(const QString& identifier)
{
    // Local server names are shared by all users of the machine.
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("USERNAME");
    return identifier + QLatin1Char(' ') + user;
}

bool TSingleInstance::HandOver(const QStringList& arguments)
{
    QLocalSocket socket;
    socket.connectToServer(FName);
    if (socket.waitForConnected(ConnectTimeoutMs)) {
        QByteArray message;
        QDataStream out(&message, QIODevice::WriteOnly);
        out << qint32(arguments.size()) << arguments;
        socket.write(message);
        socket.waitForBytesWritten(WriteTimeoutMs);
        socket.disconnectFromServer();
        return true;
    }
    // Nobody answers: a copy that crashed may have left its socket behind.
    QLocalServer::removeServer(FName);
    FServer.listen(FName);
    return false;
}

void TSingleInstance::Receive(QLocalSocket* socket)
{
    auto* buffer = new QByteArray;
    connect(socket, &QLocalSocket::readyRead, socket, [socket, buffer] { buffer->append(socket->readAll()); });
    // The whole message is there once the other copy has gone.
    connect(socket, &QLocalSocket::disconnected, this, [this, socket, buffer] {
        buffer->append(socket->readAll());
        QDataStream in(*buffer);
        qint32 count = 0;
        QStringList parameters;
        in >> count >> parameters;
        delete buffer;
        socket->deleteLater();
        emit OtherInstance(count, parameters);
    });
}
