#pragma once

#include "platform/IpHelperRecords.h"

#include <QString>

// What a scan asks of the network, one blocking question at a time. A scan
// asks from many threads at once. Addresses and ports in network byte order.
class ScanProbes
{
public:
    enum class Echo
    {
        Alive,    // an echo reply arrived in time
        Silent,   // no reply: a time-out, an error message or an unroutable address
        Failed,   // no echo could be sent at all (already reported)
        NoSocket, // not sent: out of sockets or buffers for now; ask again later
    };

    virtual ~ScanProbes() = default;

    // One echo request of 8 bytes, waiting `timeout` ms for the reply.
    virtual Echo EchoHost(DWORD address, DWORD timeout) = 0;
    // The host name, or the dotted address when none is found.
    virtual QString HostName(DWORD address) = 0;
    // kPortOpen, kPortClosed, kPortError or kPortNoSocket (see ProbePort).
    virtual int Port(DWORD address, WORD port, int protocol, DWORD timeout) = 0;
};
