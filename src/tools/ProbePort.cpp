#include "tools/ProbePort.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

int ProbePort(DWORD address, WORD port, int protocol, DWORD timeout)
{
    int type = 0;
    if (protocol == 0)
        type = SOCK_STREAM;
    else if (protocol == 1)
        type = SOCK_DGRAM;
    else
        return -1;
    const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // Linux applies the send time-out to connect itself, so a silent host
    // costs one time-out, not the kernel's minutes of SYN retries.
    const timeval limit{time_t(timeout / 1000), suseconds_t(timeout % 1000) * 1000};
    if (::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit) != 0
        || ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit) != 0) {
        ::close(fd);
        return -1;
    }
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = port;
    target.sin_addr.s_addr = address;
    const int result = ::connect(fd, reinterpret_cast<const sockaddr*>(&target), sizeof target);
    ::close(fd);
    return result == 0 ? 0 : 1;
}
