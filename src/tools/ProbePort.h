#pragma once

#include "tools/ScanAddress.h"

#include <cstdint>

// Whether a port of a host counts as open, asked without waiting on a
// non-blocking socket that the caller watches.
//
// TCP: a connect, given the time-out to complete (0: the system's own
// connect time-out); accepted is open, anything else closed.
// UDP: one empty datagram, then the time-out's wait. An ICMP port
// unreachable is closed; an answer is open, and so is silence or any other
// message, since the port is then not known to be closed.
//
// kPortNoSocket means the question was never put: the process or the system
// is out of sockets, buffers or local ports for now; try again.
inline constexpr int kPortOpen = 0;
inline constexpr int kPortClosed = 1;
inline constexpr int kPortError = -1; // a protocol other than 0 TCP and 1 UDP
inline constexpr int kPortNoSocket = -2;
inline constexpr int kPortPending = -3; // under way: wait for the descriptor

class ProbePort
{
public:
    ProbePort() = default;
    ~ProbePort();
    ProbePort(const ProbePort&) = delete;
    ProbePort& operator=(const ProbePort&) = delete;

    // Puts the question; kPortPending when the answer is still to come.
    int Start(const ScanAddress& address, quint16 port, int protocol);
    int Descriptor() const { return m_fd; }
    // What to watch the descriptor for.
    std::uint32_t Events() const;
    // The descriptor is ready: the answer, or kPortPending.
    int OnReady();
    // The time-out has passed: the answer, an answer not yet read included.
    int OnTimeOut();

private:
    int m_fd = -1;
    bool m_udp = false;
};
