#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// A receiving socket on 127.0.0.1 at a port the system picks, so that tests
// running side by side never meet on one port; or at a given one.
class TUdpSink {
public:
    explicit TUdpSink(quint16 port = 0)
    {
        FSocket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(FSocket, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(FSocket, reinterpret_cast<sockaddr*>(&address), &length);
        FPort = ntohs(address.sin_port);
        // A picture of many universes arrives as a burst.
        const int buffer = 4 << 20;
        ::setsockopt(FSocket, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    }
    ~TUdpSink() { ::close(FSocket); }
    TUdpSink(const TUdpSink&) = delete;
    TUdpSink& operator=(const TUdpSink&) = delete;

    quint16 Port() const { return FPort; }
    QString Destination() const { return QStringLiteral("127.0.0.1:%1").arg(FPort); }

    // The next packet, or nothing within the time.
    std::optional<QByteArray> Receive(int timeoutMs = 2000)
    {
        pollfd entry{FSocket, POLLIN, 0};
        if (::poll(&entry, 1, timeoutMs) <= 0)
            return std::nullopt;
        QByteArray packet(65536, Qt::Uninitialized);
        const ssize_t size = ::recv(FSocket, packet.data(), size_t(packet.size()), 0);
        if (size < 0)
            return std::nullopt;
        packet.truncate(size);
        return packet;
    }

private:
    int FSocket = -1;
    quint16 FPort = 0;
};
