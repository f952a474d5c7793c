#include "platform/KernelTables.h"

#include "platform/NetlinkParser.h"
#include "platform/NetlinkSocket.h"

#include <linux/if_addr.h>
#include <linux/inet_diag.h>
#include <linux/neighbour.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <netinet/tcp.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace {

constexpr std::uint32_t StateMask(std::initializer_list<int> states)
{
    std::uint32_t mask = 0;
    for (int state : states)
        mask |= 1u << state;
    return mask;
}

// The TCP states the connections page shows: not CLOSE, which the kernel
// also gives the sockets that are only bound (and dumps them when asked for
// every state). SYN-RECV brings the half-open request sockets too.
constexpr std::uint32_t kShownTcpStates =
    StateMask({TCP_ESTABLISHED, TCP_SYN_SENT, TCP_SYN_RECV, TCP_FIN_WAIT1, TCP_FIN_WAIT2, TCP_TIME_WAIT,
               TCP_CLOSE_WAIT, TCP_LAST_ACK, TCP_LISTEN, TCP_CLOSING});

template <typename Body>
QByteArray Message(std::uint16_t type, const Body& body)
{
    QByteArray message(int(NLMSG_SPACE(sizeof(Body))), '\0');
    auto* header = reinterpret_cast<nlmsghdr*>(message.data());
    header->nlmsg_type = type;
    std::memcpy(message.data() + NLMSG_HDRLEN, &body, sizeof body);
    return message;
}

inet_diag_req_v2 SocketRequest(int family, int protocol)
{
    inet_diag_req_v2 request{};
    request.sdiag_family = std::uint8_t(family);
    request.sdiag_protocol = std::uint8_t(protocol);
    request.idiag_states = ~0u;
    return request;
}

void MapV4(std::uint32_t address, __be32 (&out)[4])
{
    out[0] = 0;
    out[1] = 0;
    out[2] = htonl(0xffff);
    out[3] = address;
}

} // namespace

int KernelTables::DumpRoute(int messageType, int family, QByteArray& messages)
{
    NetlinkSocket socket(NETLINK_ROUTE);
    const auto type = std::uint16_t(messageType);
    const auto af = std::uint8_t(family);
    switch (messageType) {
    case RTM_GETLINK: {
        ifinfomsg info{};
        info.ifi_family = af;
        return socket.Dump(Message(type, info), messages);
    }
    case RTM_GETADDR: {
        ifaddrmsg info{};
        info.ifa_family = af;
        return socket.Dump(Message(type, info), messages);
    }
    case RTM_GETROUTE: {
        rtmsg info{};
        info.rtm_family = af;
        return socket.Dump(Message(type, info), messages);
    }
    case RTM_GETNEIGH: {
        ndmsg info{};
        info.ndm_family = af;
        return socket.Dump(Message(type, info), messages);
    }
    default: return EINVAL;
    }
}

int KernelTables::DumpSockets(int family, int protocol, QByteArray& messages)
{
    NetlinkSocket socket(NETLINK_SOCK_DIAG);
    return socket.Dump(Message(SOCK_DIAG_BY_FAMILY, SocketRequest(family, protocol)), messages);
}

int KernelTables::Links(std::vector<LinkRecord>& links)
{
    QByteArray messages;
    if (const int error = DumpRoute(RTM_GETLINK, AF_UNSPEC, messages))
        return error;
    links = NetlinkParser::Links(messages);
    return 0;
}

int KernelTables::Addresses(std::vector<AddressRecord>& addresses)
{
    QByteArray messages;
    if (const int error = DumpRoute(RTM_GETADDR, AF_INET, messages))
        return error;
    addresses = NetlinkParser::Addresses(messages);
    return 0;
}

int KernelTables::Addresses6(std::vector<Address6Record>& addresses)
{
    QByteArray messages;
    if (const int error = DumpRoute(RTM_GETADDR, AF_INET6, messages))
        return error;
    addresses = NetlinkParser::Addresses6(messages);
    return 0;
}

int KernelTables::Routes(std::vector<RouteRecord>& routes)
{
    QByteArray messages;
    if (const int error = DumpRoute(RTM_GETROUTE, AF_INET, messages))
        return error;
    routes = NetlinkParser::Routes(messages);
    std::erase_if(routes, [](const RouteRecord& route) {
        return route.table != RT_TABLE_MAIN || (route.flags & RTM_F_CLONED);
    });
    return 0;
}

int KernelTables::Neighbours(std::vector<NeighbourRecord>& neighbours)
{
    QByteArray messages;
    if (const int error = DumpRoute(RTM_GETNEIGH, AF_INET, messages))
        return error;
    neighbours = NetlinkParser::Neighbours(messages);
    return 0;
}

int KernelTables::Routes6(std::vector<Route6Record>& routes)
{
    QByteArray messages;
    if (const int error = DumpRoute(RTM_GETROUTE, AF_INET6, messages))
        return error;
    routes = NetlinkParser::Routes6(messages);
    std::erase_if(routes, [](const Route6Record& route) {
        return route.table != RT_TABLE_MAIN || (route.flags & RTM_F_CLONED);
    });
    return 0;
}

int KernelTables::Neighbours6(std::vector<Neighbour6Record>& neighbours)
{
    QByteArray messages;
    if (const int error = DumpRoute(RTM_GETNEIGH, AF_INET6, messages))
        return error;
    neighbours = NetlinkParser::Neighbours6(messages);
    return 0;
}

int KernelTables::Sockets(int protocol, std::vector<SocketRecord>& sockets)
{
    NetlinkSocket socket(NETLINK_SOCK_DIAG);
    // Parsed as the answers arrive: a large table is never held twice, and
    // sized as the last one was, it is not copied as it grows either.
    thread_local std::size_t lastCounts[2] = {};
    std::size_t& lastCount = lastCounts[protocol == IPPROTO_TCP ? 0 : 1];
    sockets.clear();
    sockets.reserve(lastCount + lastCount / 8);
    const auto each = [&sockets](QByteArrayView message) { NetlinkParser::AppendSockets(message, sockets); };
    const auto dump = [&](const QByteArray& request) {
        const std::size_t start = sockets.size();
        return socket.Dump(request, each, [&sockets, start] { sockets.resize(start); });
    };
    int error = 0;
    if (protocol == IPPROTO_TCP) {
        // The older TCP request walks the kernel's tables once for both
        // families; one request per family walks them twice.
        inet_diag_req request{};
        request.idiag_family = AF_INET;
        request.idiag_states = kShownTcpStates;
        error = dump(Message(TCPDIAG_GETSOCK, request));
    } else {
        for (int family : {AF_INET, AF_INET6}) {
            if ((error = dump(Message(SOCK_DIAG_BY_FAMILY, SocketRequest(family, protocol)))))
                break;
        }
    }
    if (error) {
        sockets.clear();
        return error;
    }
    lastCount = sockets.size();
    return 0;
}

int KernelTables::DestroyTcp(std::uint32_t localAddress, std::uint16_t localPort, std::uint32_t remoteAddress,
                             std::uint16_t remotePort)
{
    NetlinkSocket socket(NETLINK_SOCK_DIAG);
    inet_diag_req_v2 request = SocketRequest(AF_INET, IPPROTO_TCP);
    request.id.idiag_sport = localPort;
    request.id.idiag_dport = remotePort;
    request.id.idiag_src[0] = localAddress;
    request.id.idiag_dst[0] = remoteAddress;
    request.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
    request.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
    int error = socket.Request(Message(SOCK_DESTROY, request));
    if (error != ENOENT)
        return error;
    // A dual-stack socket holds the connection under its mapped addresses.
    request.sdiag_family = AF_INET6;
    MapV4(localAddress, request.id.idiag_src);
    MapV4(remoteAddress, request.id.idiag_dst);
    return socket.Request(Message(SOCK_DESTROY, request));
}

int KernelTables::DestroyTcp6(const Ipv6Bytes& localAddress, std::uint16_t localPort, const Ipv6Bytes& remoteAddress,
                              std::uint16_t remotePort, int boundInterface)
{
    NetlinkSocket socket(NETLINK_SOCK_DIAG);
    inet_diag_req_v2 request = SocketRequest(AF_INET6, IPPROTO_TCP);
    request.id.idiag_sport = localPort;
    request.id.idiag_dport = remotePort;
    // A link-local connection is found only on its own device.
    request.id.idiag_if = std::uint32_t(boundInterface);
    std::memcpy(request.id.idiag_src, localAddress.data(), localAddress.size());
    std::memcpy(request.id.idiag_dst, remoteAddress.data(), remoteAddress.size());
    request.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
    request.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
    return socket.Request(Message(SOCK_DESTROY, request));
}
