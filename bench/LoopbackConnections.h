#pragma once

// Loopback TCP connections for the benchmarks, in a network namespace of
// their own when run as root, so that every tool measured sees exactly them.
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace LoopbackConnections {

// Call before any thread starts. False when this process stays in the
// machine's namespace (not root).
inline bool EnterOwnNamespace()
{
    if (::geteuid() != 0 || ::unshare(CLONE_NEWNET | CLONE_NEWNS) != 0)
        return false;
    // /sys shows the namespace that mounted it.
    ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
    ::umount2("/sys", MNT_DETACH);
    ::mount("sysfs", "/sys", "sysfs", 0, nullptr);
    return std::system("ip link set lo up") == 0;
}

// One process may hold at most 20,000 descriptors here (the hard limit, which
// root cannot raise in this sandbox): the sockets live in child processes,
// at most kPairsPerHolder connected pairs each, until Release.
inline constexpr int kPairsPerHolder = 5000;

namespace Detail {

inline void RaiseFileLimit()
{
    rlimit limit;
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

// One listener and `pairs` connections to it, both ends open, on 127.0.0.1
// or ::1 (an IPv6-only socket); the count of descriptors opened.
inline int Open(int pairs, int family)
{
    const int listener = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (family == AF_INET6) {
        const int only = 1;
        ::setsockopt(listener, IPPROTO_IPV6, IPV6_V6ONLY, &only, sizeof only);
        auto& v6 = reinterpret_cast<sockaddr_in6&>(address);
        v6.sin6_family = AF_INET6;
        v6.sin6_addr = in6addr_loopback;
        length = sizeof v6;
    } else {
        auto& v4 = reinterpret_cast<sockaddr_in&>(address);
        v4.sin_family = AF_INET;
        v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        length = sizeof v4;
    }
    const socklen_t size = length;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(listener, 128) != 0
        || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return 0;
    int opened = 1;
    for (int i = 0; i < pairs; ++i) {
        const int client = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (client < 0 || ::connect(client, reinterpret_cast<sockaddr*>(&address), size) != 0)
            break;
        opened += 1 + (::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC) >= 0);
    }
    return opened;
}

} // namespace Detail

struct Holders
{
    std::vector<pid_t> pids;
    int sockets = 0;
};

// Before any thread starts. `family` AF_INET or AF_INET6.
inline Holders Hold(int pairs, int family = AF_INET)
{
    Holders holders;
    for (int left = pairs; left > 0; left -= kPairsPerHolder) {
        int ready[2];
        if (::pipe(ready) != 0)
            break;
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(ready[0]);
            Detail::RaiseFileLimit();
            const int opened = Detail::Open(left < kPairsPerHolder ? left : kPairsPerHolder, family);
            (void)!::write(ready[1], &opened, sizeof opened);
            ::close(ready[1]);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        int opened = 0;
        if (pid > 0 && ::read(ready[0], &opened, sizeof opened) == sizeof opened) {
            holders.pids.push_back(pid);
            holders.sockets += opened;
        }
        ::close(ready[0]);
    }
    return holders;
}

inline void Release(const Holders& holders)
{
    for (pid_t pid : holders.pids) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
}

} // namespace LoopbackConnections
