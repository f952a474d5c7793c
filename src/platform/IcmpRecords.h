#pragma once

#include "platform/IpHelperRecords.h"

#include <cstdint>

// The echo module's records. They keep the 32-bit layout the callers size
// their buffers by (one reply record is 28 bytes), so the two pointers of the
// original layout are 32-bit offsets here.

using HANDLE = void*;
inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(~std::uintptr_t(0));

constexpr BYTE IP_FLAG_DF = 0x02;

struct IP_OPTION_INFORMATION
{
    BYTE Ttl;
    BYTE Tos;
    BYTE Flags;
    BYTE OptionsSize;
    // Offset of the option bytes; IP options are not sent, so always 0.
    std::uint32_t OptionsData;
};

struct ICMP_ECHO_REPLY
{
    IPAddr Address;
    ULONG Status;
    ULONG RoundTripTime;
    WORD DataSize;
    WORD Reserved;
    // Offset of the echoed data from the start of this record.
    std::uint32_t Data;
    IP_OPTION_INFORMATION Options;
};
static_assert(sizeof(ICMP_ECHO_REPLY) == 28);

// The reply record of an IPv6 echo: the answering address with its scope
// (the interface index for a link-local one, else 0), the IPv4 record's
// status, time and size, and the reply's hop limit where IPv4 has the TTL.
// The echoed data follows the record.
struct ICMPV6_ECHO_REPLY
{
    IN6_ADDR Address;
    ULONG ScopeId;
    ULONG Status;
    ULONG RoundTripTime;
    WORD DataSize;
    BYTE HopLimit;
    BYTE Reserved;
};
static_assert(sizeof(ICMPV6_ECHO_REPLY) == 32);

// IP_STATUS values.
using IP_STATUS = ULONG;
constexpr IP_STATUS IP_SUCCESS = 0;
constexpr IP_STATUS IP_STATUS_BASE = 11000;
constexpr IP_STATUS IP_BUF_TOO_SMALL = 11001;
constexpr IP_STATUS IP_DEST_NET_UNREACHABLE = 11002;
constexpr IP_STATUS IP_DEST_HOST_UNREACHABLE = 11003;
constexpr IP_STATUS IP_DEST_PROT_UNREACHABLE = 11004;
constexpr IP_STATUS IP_DEST_PORT_UNREACHABLE = 11005;
constexpr IP_STATUS IP_NO_RESOURCES = 11006;
constexpr IP_STATUS IP_BAD_OPTION = 11007;
constexpr IP_STATUS IP_HW_ERROR = 11008;
constexpr IP_STATUS IP_PACKET_TOO_BIG = 11009;
constexpr IP_STATUS IP_REQ_TIMED_OUT = 11010;
constexpr IP_STATUS IP_BAD_REQ = 11011;
constexpr IP_STATUS IP_BAD_ROUTE = 11012;
constexpr IP_STATUS IP_TTL_EXPIRED_TRANSIT = 11013;
constexpr IP_STATUS IP_TTL_EXPIRED_REASSEM = 11014;
constexpr IP_STATUS IP_PARAM_PROBLEM = 11015;
constexpr IP_STATUS IP_SOURCE_QUENCH = 11016;
constexpr IP_STATUS IP_BAD_DESTINATION = 11018;
constexpr IP_STATUS IP_GENERAL_FAILURE = 11050;
constexpr IP_STATUS IP_PENDING = 11255;
