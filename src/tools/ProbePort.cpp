#include "tools/ProbePort.h"

#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Local shortages, not answers from the host: the probe has to wait for a
// socket, a buffer or a local port and be made again.
bool IsShortage(int error)
{
    return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM || error == EAGAIN
        || error == EADDRNOTAVAIL;
}

} // namespace

ProbePort::~ProbePort()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

int ProbePort::Start(const ScanAddress& address, quint16 port, int protocol)
{
    if (protocol != 0 && protocol != 1)
        return kPortError;
    m_udp = protocol == 1;
    m_fd = ::socket(address.IsV6() ? AF_INET6 : AF_INET,
                    (m_udp ? SOCK_DGRAM : SOCK_STREAM) | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        return IsShortage(errno) ? kPortNoSocket : kPortError;
    sockaddr_storage target{};
    const socklen_t size = address.SocketAddress(target, port);
    if (::connect(m_fd, reinterpret_cast<const sockaddr*>(&target), size) == 0) {
        if (!m_udp)
            return kPortOpen;
    } else if (!m_udp && errno == EINPROGRESS) {
        return kPortPending;
    } else if (IsShortage(errno)) {
        return kPortNoSocket; // EAGAIN here means no local port was free, not the host
    } else {
        return m_udp ? kPortError : kPortClosed;
    }
    // A connected datagram socket is told of the ICMP errors its datagrams
    // cause, as a pending error on the next receive.
    if (::send(m_fd, nullptr, 0, MSG_NOSIGNAL | MSG_DONTWAIT) < 0)
        return IsShortage(errno) ? kPortNoSocket : kPortError;
    return kPortPending;
}

std::uint32_t ProbePort::Events() const
{
    return m_udp ? EPOLLIN : EPOLLOUT;
}

int ProbePort::OnReady()
{
    if (m_udp) {
        char answer = 0;
        if (::recv(m_fd, &answer, sizeof answer, MSG_DONTWAIT | MSG_TRUNC) >= 0)
            return kPortOpen;
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
            return kPortPending;
        // Only a port unreachable says closed; other unreachable messages come
        // from a filter or a router and say nothing of the port.
        return errno == ECONNREFUSED ? kPortClosed : kPortOpen;
    }
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        return kPortClosed;
    return error == 0 ? kPortOpen : kPortClosed;
}

int ProbePort::OnTimeOut()
{
    // A datagram's silence is not known to be closed.
    if (!m_udp)
        return kPortClosed;
    const int result = OnReady();
    return result == kPortPending ? kPortOpen : result;
}
