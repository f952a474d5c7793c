#pragma once

#include "platform/NetlinkRecords.h"

#include <QByteArray>

#include <vector>

// Dumps of the kernel's IPv4 tables over netlink. Each returns 0 or an errno
// value and opens its own socket, so any thread may call it.
class KernelTables
{
public:
    static int Links(std::vector<LinkRecord>& links);
    static int Addresses(std::vector<AddressRecord>& addresses);
    static int Addresses6(std::vector<Address6Record>& addresses);
    // The main routing table only (the dump also returns the local table).
    static int Routes(std::vector<RouteRecord>& routes);
    static int Neighbours(std::vector<NeighbourRecord>& neighbours);
    // The IPv6 tables, the routes again of the main table only.
    static int Routes6(std::vector<Route6Record>& routes);
    static int Neighbours6(std::vector<Neighbour6Record>& neighbours);
    // TCP or UDP sockets of both families (dual-stack sockets and their IPv4
    // peers appear only in the IPv6 dump); TCP sockets in the states a
    // connection can be in, not those only bound.
    static int Sockets(int protocol, std::vector<SocketRecord>& sockets);

    // The raw answers, for recording fixtures and for the parsers' callers.
    static int DumpRoute(int messageType, int family, QByteArray& messages);
    static int DumpSockets(int family, int protocol, QByteArray& messages);

    // Closes the TCP connection with these endpoints (network order), the
    // way an administrator resets it: 0, or EPERM without CAP_NET_ADMIN.
    static int DestroyTcp(std::uint32_t localAddress, std::uint16_t localPort, std::uint32_t remoteAddress,
                          std::uint16_t remotePort);
    // The same for a connection with IPv6 ends.
    static int DestroyTcp6(const Ipv6Bytes& localAddress, std::uint16_t localPort, const Ipv6Bytes& remoteAddress,
                           std::uint16_t remotePort, int boundInterface);
};
