#include "tools/ProbePort.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

namespace {

// Local shortages, not answers from the host: the probe has to wait for a
// socket, a buffer or a local port and be made again.
bool IsShortage(int error)
{
    return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM || error == EAGAIN
        || error == EADDRNOTAVAIL;
}

class Socket
{
public:
    explicit Socket(int fd) : m_fd(fd) {}
    ~Socket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int Fd() const { return m_fd; }

private:
    int m_fd;
};

int ProbeTcp(const Socket& socket, const sockaddr_in& target, DWORD timeout)
{
    // Linux applies the send time-out to connect itself, so a silent host
    // costs one time-out, not the kernel's minutes of SYN retries.
    const timeval limit{time_t(timeout / 1000), suseconds_t(timeout % 1000) * 1000};
    if (::setsockopt(socket.Fd(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit) != 0
        || ::setsockopt(socket.Fd(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit) != 0)
        return kPortError;
    if (::connect(socket.Fd(), reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0)
        return kPortOpen;
    // A connect the send time-out cut short reads EINPROGRESS: silence, so
    // closed. EAGAIN here means no local port was free, not the host.
    return IsShortage(errno) ? kPortNoSocket : kPortClosed;
}

int ProbeUdp(const Socket& socket, const sockaddr_in& target, DWORD timeout)
{
    // A connected datagram socket is told of the ICMP errors its datagrams
    // cause, as a pending error on the next receive.
    if (::connect(socket.Fd(), reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0)
        return IsShortage(errno) ? kPortNoSocket : kPortError;
    if (::send(socket.Fd(), nullptr, 0, MSG_NOSIGNAL) < 0)
        return IsShortage(errno) ? kPortNoSocket : kPortError;
    // poll, not a receive time-out: a time-out of 0 must not wait for ever.
    pollfd poller{socket.Fd(), POLLIN, 0};
    const int wait = int(std::min<DWORD>(timeout, INT_MAX));
    int ready = 0;
    do
        ready = ::poll(&poller, 1, wait);
    while (ready < 0 && errno == EINTR);
    if (ready <= 0)
        return kPortOpen; // silence: not known to be closed
    char answer = 0;
    if (::recv(socket.Fd(), &answer, sizeof answer, MSG_DONTWAIT | MSG_TRUNC) >= 0)
        return kPortOpen;
    // Only a port unreachable says closed; other unreachable messages come
    // from a filter or a router and say nothing of the port.
    return errno == ECONNREFUSED ? kPortClosed : kPortOpen;
}

} // namespace

int ProbePort(DWORD address, WORD port, int protocol, DWORD timeout)
{
    int type = 0;
    if (protocol == 0)
        type = SOCK_STREAM;
    else if (protocol == 1)
        type = SOCK_DGRAM;
    else
        return kPortError;
    const Socket socket(::socket(AF_INET, type | SOCK_CLOEXEC, 0));
    if (socket.Fd() < 0)
        return IsShortage(errno) ? kPortNoSocket : kPortError;
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = port;
    target.sin_addr.s_addr = address;
    return protocol == 0 ? ProbeTcp(socket, target, timeout) : ProbeUdp(socket, target, timeout);
}
