#pragma once

#include "platform/IpHelperRecords.h"

// Whether a port of a host counts as open: 0 open, 1 closed, -1 when no
// socket could be made for it (also for a protocol other than 0 TCP and
// 1 UDP). Address and port in network byte order.
//
// TCP: a connect, given `timeout` ms to complete (0: the system's own
// connect time-out). UDP: open whenever the datagram socket connects, which
// sends nothing. Nothing is ever sent or received.
int ProbePort(DWORD address, WORD port, int protocol, DWORD timeout);
