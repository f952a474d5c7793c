#pragma once

#include "platform/IpHelperRecords.h"

#include <QString>

// The text of an IPv6 address in the one recommended form (RFC 5952):
// lower-case hex without leading zeros, the longest run of two or more zero
// groups (the first of equal runs) as "::". An IPv4-mapped address shows as
// its IPv4 address. A non-zero scope id adds "%" and its interface's name
// (the number when the interface is gone).
class Ipv6Text
{
public:
    static QString Format(const IN6_ADDR& address, DWORD scopeId = 0);
    // A prefix length in the place of a mask: "/64".
    static QString PrefixLength(DWORD length);
    static bool IsV4Mapped(const IN6_ADDR& address);
    static bool IsUnspecified(const IN6_ADDR& address);
};
