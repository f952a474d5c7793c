#pragma once

#include "platform/IpHelperRecords.h"

// Whether a port of a host counts as open. Address and port in network byte
// order.
//
// TCP: a connect, given `timeout` ms to complete (0: the system's own
// connect time-out); accepted is open, anything else closed.
// UDP: one empty datagram, then `timeout` ms of waiting. An ICMP port
// unreachable is closed; an answer is open, and so is silence or any other
// message, since the port is then not known to be closed.
//
// kPortNoSocket means the question was never put: the process or the system
// is out of sockets or buffers for now, and the probe should be tried again.
inline constexpr int kPortOpen = 0;
inline constexpr int kPortClosed = 1;
inline constexpr int kPortError = -1; // a protocol other than 0 TCP and 1 UDP
inline constexpr int kPortNoSocket = -2;

int ProbePort(DWORD address, WORD port, int protocol, DWORD timeout);
