#pragma once

#include "platform/IpHelperRecords.h"

#include <QString>
#include <QStringList>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

struct Socket
{
    int fd = -1;
    explicit Socket(int descriptor) : fd(descriptor) {}
    ~Socket()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    sockaddr_in Local() const
    {
        sockaddr_in address{};
        socklen_t length = sizeof address;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        return address;
    }
    // Whether the connection was reset under this end.
    bool Aborted() const
    {
        char byte = 0;
        return ::recv(fd, &byte, 1, MSG_DONTWAIT) == -1 && errno == ECONNABORTED;
    }
};

// A client connected to a listener on loopback, and the server's end.
struct LoopbackConnection
{
    Socket listener{::socket(AF_INET, SOCK_STREAM, 0)};
    Socket client{::socket(AF_INET, SOCK_STREAM, 0)};
    Socket server{-1};

    bool Open()
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(listener.fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || ::listen(listener.fd, 1) != 0)
            return false;
        address = listener.Local();
        if (::connect(client.fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            return false;
        server.fd = ::accept(listener.fd, nullptr, nullptr);
        return server.fd >= 0;
    }
    // The client's end as the TCP page holds it.
    MIB_TCPROW Row() const
    {
        const sockaddr_in local = client.Local(), remote = listener.Local();
        return {MIB_TCP_STATE_ESTAB, local.sin_addr.s_addr, local.sin_port, remote.sin_addr.s_addr, remote.sin_port};
    }
    QStringList HelperArguments() const
    {
        return {QStringLiteral("destroy-tcp"), QStringLiteral("127.0.0.1"),
                QString::number(ntohs(client.Local().sin_port)), QStringLiteral("127.0.0.1"),
                QString::number(ntohs(listener.Local().sin_port))};
    }
};
