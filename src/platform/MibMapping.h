#pragma once

#include "platform/IpHelperRecords.h"
#include "platform/NetlinkRecords.h"

#include <QByteArray>

#include <optional>

// How Linux's values read as the interface, route, neighbour and TCP values
// of the records.
class MibMapping
{
public:
    // MIB-II ifType from the ARPHRD type and the link kind: Ethernet 6,
    // loopback 24, PPP 23, the nearest type for others, 1 when none fits.
    static DWORD InterfaceType(std::uint16_t hardwareType, const QByteArray& kind, bool wireless);
    // 1 up, 2 down.
    static DWORD AdminStatus(std::uint32_t flags);
    // 0 non-operational ... 5 operational, from IF_OPER_* and the flags.
    static DWORD OperStatus(std::uint8_t operState, std::uint32_t flags);
    // bits per second from the Mb/s of sysfs; unknown (negative) gives 0 and
    // a speed past 32 bits the highest value, as ifSpeed does.
    static DWORD Speed(long long megabitsPerSecond);

    // Routing protocol from rtm_protocol.
    static DWORD RouteProtocol(std::uint8_t protocol);
    // 2 invalid (blackhole, unreachable, prohibit), 4 remote via a router
    // (of either family), 3 local.
    static DWORD RouteType(const RouteRecord& route);
    // The IPv4 router; for a local route the address it leaves from. The
    // record holds no IPv6 router: one that maps an IPv4 address shows that
    // address, any other 0.0.0.0 (with the route still remote).
    static DWORD NextHop(const RouteRecord& route);
    // The same for an IPv6 route's next hop.
    static DWORD RouteType(const Route6Record& route, const Route6Record::Hop& hop);
    // 4 static, 3 dynamic, 2 invalid, 1 other, from NUD_*.
    static DWORD NeighbourType(std::uint16_t state);
    // MIB TCP state (1 to 12) from the kernel's TCP_* state.
    static DWORD TcpState(std::uint8_t state);

    // The IPv4 endpoints of a socket: its own for AF_INET, the mapped ones
    // of a dual-stack AF_INET6 socket; nothing for IPv6-only endpoints. An
    // unbound dual-stack socket counts as bound to 0.0.0.0.
    struct Ipv4Endpoints
    {
        DWORD localAddress;
        DWORD remoteAddress;
    };
    static std::optional<Ipv4Endpoints> Ipv4(const SocketRecord& socket);
};
