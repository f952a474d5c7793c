#pragma once

#include "platform/IcmpRecords.h"

#include <QString>

// Where an echo goes or an answer comes from: an IPv4 address (network byte
// order), or an IPv6 one with its scope (an interface index, 0 for none).
struct EchoAddress
{
    bool ipv6 = false;
    IPAddr v4 = 0;
    IN6_ADDR v6{};
    ULONG scope = 0;

    EchoAddress() = default;
    // Implicit: an IPv4 address is an echo address.
    EchoAddress(IPAddr address)
        : v4(address)
    {
    }
    static EchoAddress Ipv6(const IN6_ADDR& address, ULONG scope = 0);

    // Dotted for IPv4; the recommended IPv6 text, with "%" and the
    // interface for a scoped address.
    QString Text() const;

    bool operator==(const EchoAddress& other) const;
};
