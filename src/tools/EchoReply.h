#pragma once

#include "tools/EchoAddress.h"

#include <QString>

#include <vector>

class IpHelper;

// What one echo request gave: the reply record's fields, whether a reply (an
// echo or an ICMP error) arrived, and the system error when no ICMP handle
// could be opened (nothing was sent then, and the record says nothing).
struct EchoReply
{
    EchoAddress address;
    IP_STATUS status = IP_SUCCESS;
    DWORD roundTripTime = 0;
    // Finer, for statistics: the echo module's measure, else roundTripTime.
    quint32 roundTripMicros = 0;
    WORD dataSize = 0;
    BYTE ttl = 0; // the hop limit of an IPv6 reply
    bool answered = false;
    DWORD handleError = 0;
    bool cancelled = false; // by the run's stop: nothing to show

    // The one-cell text for a request without success: the status text, or
    // the system's text when nothing could be sent.
    QString FailureText() const;
};

// Sends echo requests of one size and time-out through the access layer,
// reusing one reply buffer. One per thread.
class EchoSender
{
public:
    // A readable `cancel` descriptor (a run's stop) ends a request at once.
    EchoSender(const IpHelper& ipHelper, DWORD timeout, DWORD size, int cancel = -1);

    // ttl 0 sends without IP options (the system's TTL or hop limit).
    EchoReply Send(const EchoAddress& destination, BYTE ttl = 0);

private:
    const IpHelper& m_ipHelper;
    DWORD m_timeout;
    DWORD m_size;
    int m_cancel;
    std::vector<char> m_buffer;
};
