#include "platform/NetlinkParser.h"

#include <linux/if_addr.h>
#include <linux/if_link.h>
#include <linux/inet_diag.h>
#include <linux/neighbour.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>

#include <algorithm>
#include <cstring>

#include <sys/socket.h>

namespace {

// Every read goes through memcpy: recorded dumps and the stats blocks inside
// messages need not be aligned for the structures laid over them.
template <typename T>
bool ReadAt(QByteArrayView bytes, qsizetype offset, T& value)
{
    if (offset < 0 || offset + qsizetype(sizeof(T)) > bytes.size())
        return false;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return true;
}

// Calls `visit(type, body)` for each message; body is the payload only.
template <typename Visit>
void ForEachMessage(QByteArrayView messages, Visit visit)
{
    qsizetype offset = 0;
    nlmsghdr header;
    while (ReadAt(messages, offset, header)) {
        if (header.nlmsg_len < sizeof(nlmsghdr) || offset + qsizetype(header.nlmsg_len) > messages.size())
            return;
        visit(header.nlmsg_type, messages.sliced(offset + NLMSG_HDRLEN, header.nlmsg_len - NLMSG_HDRLEN));
        offset += NLMSG_ALIGN(header.nlmsg_len);
    }
}

// Calls `visit(type, payload)` for each attribute from `offset` on.
template <typename Visit>
void ForEachAttribute(QByteArrayView body, qsizetype offset, Visit visit)
{
    rtattr attribute;
    while (ReadAt(body, offset, attribute)) {
        if (attribute.rta_len < sizeof(rtattr) || offset + qsizetype(attribute.rta_len) > body.size())
            return;
        visit(attribute.rta_type & NLA_TYPE_MASK,
              body.sliced(offset + RTA_LENGTH(0), attribute.rta_len - RTA_LENGTH(0)));
        offset += RTA_ALIGN(attribute.rta_len);
    }
}

template <typename T>
T Value(QByteArrayView payload)
{
    T value{};
    ReadAt(payload, 0, value);
    return value;
}

QByteArray Text(QByteArrayView payload)
{
    const QByteArrayView text = payload.first(qsizetype(qstrnlen(payload.data(), size_t(payload.size()))));
    return text.toByteArray();
}

// A route's or a next hop's router: RTA_GATEWAY, or RTA_VIA with a family
// of its own.
void ReadRouter(std::uint16_t kind, QByteArrayView payload, RouteRecord& route)
{
    if (kind == RTA_GATEWAY) {
        route.gateway = Value<std::uint32_t>(payload);
        return;
    }
    rtvia via;
    if (kind != RTA_VIA || !ReadAt(payload, 0, via))
        return;
    const QByteArrayView address = payload.sliced(sizeof(rtvia));
    if (via.rtvia_family == AF_INET) {
        route.gateway = Value<std::uint32_t>(address);
    } else {
        route.viaFamily = via.rtvia_family;
        route.viaAddress = address.toByteArray();
    }
}

void ReadStats(QByteArrayView payload, LinkRecord& link)
{
    rtnl_link_stats64 stats{};
    // Older kernels send a shorter block; take what is there.
    std::memcpy(&stats, payload.data(), std::min(size_t(payload.size()), sizeof stats));
    link.hasStats = true;
    link.rxPackets = stats.rx_packets;
    link.txPackets = stats.tx_packets;
    link.rxBytes = stats.rx_bytes;
    link.txBytes = stats.tx_bytes;
    link.rxErrors = stats.rx_errors;
    link.txErrors = stats.tx_errors;
    link.rxDropped = stats.rx_dropped;
    link.txDropped = stats.tx_dropped;
    link.multicast = stats.multicast;
    link.rxNoHandler = stats.rx_nohandler;
}

} // namespace

std::vector<LinkRecord> NetlinkParser::Links(QByteArrayView messages)
{
    std::vector<LinkRecord> links;
    ForEachMessage(messages, [&](std::uint16_t type, QByteArrayView body) {
        ifinfomsg info;
        if (type != RTM_NEWLINK || !ReadAt(body, 0, info))
            return;
        LinkRecord link;
        link.index = info.ifi_index;
        link.hardwareType = info.ifi_type;
        link.flags = info.ifi_flags;
        ForEachAttribute(body, NLMSG_ALIGN(sizeof info), [&](std::uint16_t kind, QByteArrayView payload) {
            switch (kind) {
            case IFLA_IFNAME: link.name = Text(payload); break;
            case IFLA_MTU: link.mtu = Value<std::uint32_t>(payload); break;
            case IFLA_ADDRESS: link.hardwareAddress = payload.toByteArray(); break;
            case IFLA_OPERSTATE: link.operState = Value<std::uint8_t>(payload); break;
            case IFLA_STATS64: ReadStats(payload, link); break;
            case IFLA_LINKINFO:
                ForEachAttribute(payload, 0, [&](std::uint16_t inner, QByteArrayView value) {
                    if (inner == IFLA_INFO_KIND)
                        link.kind = Text(value);
                });
                break;
            default: break;
            }
        });
        links.push_back(std::move(link));
    });
    return links;
}

std::vector<AddressRecord> NetlinkParser::Addresses(QByteArrayView messages)
{
    std::vector<AddressRecord> addresses;
    ForEachMessage(messages, [&](std::uint16_t type, QByteArrayView body) {
        ifaddrmsg info;
        if (type != RTM_NEWADDR || !ReadAt(body, 0, info) || info.ifa_family != AF_INET)
            return;
        AddressRecord address;
        address.index = int(info.ifa_index);
        address.prefixLength = info.ifa_prefixlen;
        address.flags = info.ifa_flags;
        bool hasLocal = false;
        std::uint32_t peer = 0;
        ForEachAttribute(body, NLMSG_ALIGN(sizeof info), [&](std::uint16_t kind, QByteArrayView payload) {
            switch (kind) {
            case IFA_LOCAL: address.local = Value<std::uint32_t>(payload); hasLocal = true; break;
            case IFA_ADDRESS: peer = Value<std::uint32_t>(payload); break;
            case IFA_BROADCAST:
                address.broadcast = Value<std::uint32_t>(payload);
                address.hasBroadcast = true;
                break;
            // The 8-bit header field cannot hold every flag.
            case IFA_FLAGS: address.flags = Value<std::uint32_t>(payload); break;
            case IFA_CACHEINFO: {
                ifa_cacheinfo cache;
                if (ReadAt(payload, 0, cache)) {
                    address.validLifetime = cache.ifa_valid;
                    address.updatedCentiseconds = cache.tstamp;
                }
                break;
            }
            default: break;
            }
        });
        if (!hasLocal)
            address.local = peer;
        addresses.push_back(address);
    });
    return addresses;
}

std::vector<Address6Record> NetlinkParser::Addresses6(QByteArrayView messages)
{
    std::vector<Address6Record> addresses;
    ForEachMessage(messages, [&](std::uint16_t type, QByteArrayView body) {
        ifaddrmsg info;
        if (type != RTM_NEWADDR || !ReadAt(body, 0, info) || info.ifa_family != AF_INET6)
            return;
        Address6Record address;
        address.index = int(info.ifa_index);
        address.prefixLength = info.ifa_prefixlen;
        address.scope = info.ifa_scope;
        address.flags = info.ifa_flags;
        bool hasLocal = false;
        ForEachAttribute(body, NLMSG_ALIGN(sizeof info), [&](std::uint16_t kind, QByteArrayView payload) {
            // A point-to-point address sends its own end as IFA_LOCAL and
            // the peer as IFA_ADDRESS; others send IFA_ADDRESS only.
            if (kind == IFA_LOCAL) {
                ReadAt(payload, 0, address.address);
                hasLocal = true;
            } else if (kind == IFA_ADDRESS && !hasLocal) {
                ReadAt(payload, 0, address.address);
            } else if (kind == IFA_FLAGS) {
                address.flags = Value<std::uint32_t>(payload);
            }
        });
        addresses.push_back(address);
    });
    return addresses;
}

std::vector<RouteRecord> NetlinkParser::Routes(QByteArrayView messages)
{
    std::vector<RouteRecord> routes;
    ForEachMessage(messages, [&](std::uint16_t type, QByteArrayView body) {
        rtmsg info;
        if (type != RTM_NEWROUTE || !ReadAt(body, 0, info) || info.rtm_family != AF_INET)
            return;
        RouteRecord route;
        route.table = info.rtm_table;
        route.type = info.rtm_type;
        route.protocol = info.rtm_protocol;
        route.scope = info.rtm_scope;
        route.flags = info.rtm_flags;
        route.destinationLength = info.rtm_dst_len;
        ForEachAttribute(body, NLMSG_ALIGN(sizeof info), [&](std::uint16_t kind, QByteArrayView payload) {
            switch (kind) {
            case RTA_TABLE: route.table = Value<std::uint32_t>(payload); break;
            case RTA_DST: route.destination = Value<std::uint32_t>(payload); break;
            case RTA_GATEWAY:
            case RTA_VIA: ReadRouter(kind, payload, route); break;
            case RTA_PREFSRC: route.preferredSource = Value<std::uint32_t>(payload); break;
            case RTA_OIF: route.outputIndex = Value<int>(payload); break;
            case RTA_PRIORITY: route.priority = Value<std::uint32_t>(payload); break;
            case RTA_MULTIPATH: {
                // A multipath route shows its first next hop.
                rtnexthop hop;
                if (route.outputIndex == 0 && ReadAt(payload, 0, hop) && hop.rtnh_len <= payload.size()) {
                    route.outputIndex = hop.rtnh_ifindex;
                    ForEachAttribute(payload.first(hop.rtnh_len), RTNH_LENGTH(0),
                                     [&](std::uint16_t inner, QByteArrayView value) {
                                         ReadRouter(inner, value, route);
                                     });
                }
                break;
            }
            default: break;
            }
        });
        routes.push_back(route);
    });
    return routes;
}

std::vector<Route6Record> NetlinkParser::Routes6(QByteArrayView messages)
{
    std::vector<Route6Record> routes;
    ForEachMessage(messages, [&](std::uint16_t type, QByteArrayView body) {
        rtmsg info;
        if (type != RTM_NEWROUTE || !ReadAt(body, 0, info) || info.rtm_family != AF_INET6)
            return;
        Route6Record route;
        route.table = info.rtm_table;
        route.type = info.rtm_type;
        route.protocol = info.rtm_protocol;
        route.flags = info.rtm_flags;
        route.destinationLength = info.rtm_dst_len;
        Route6Record::Hop single;
        ForEachAttribute(body, NLMSG_ALIGN(sizeof info), [&](std::uint16_t kind, QByteArrayView payload) {
            switch (kind) {
            case RTA_TABLE: route.table = Value<std::uint32_t>(payload); break;
            case RTA_DST: ReadAt(payload, 0, route.destination); break;
            case RTA_GATEWAY: ReadAt(payload, 0, single.gateway); break;
            case RTA_OIF: single.outputIndex = Value<int>(payload); break;
            case RTA_PRIORITY: route.priority = Value<std::uint32_t>(payload); break;
            case RTA_MULTIPATH: {
                qsizetype offset = 0;
                rtnexthop hop;
                while (ReadAt(payload, offset, hop) && hop.rtnh_len >= sizeof hop
                       && offset + hop.rtnh_len <= payload.size()) {
                    Route6Record::Hop next;
                    next.outputIndex = hop.rtnh_ifindex;
                    ForEachAttribute(payload.sliced(offset, hop.rtnh_len), RTNH_LENGTH(0),
                                     [&](std::uint16_t inner, QByteArrayView value) {
                                         if (inner == RTA_GATEWAY)
                                             ReadAt(value, 0, next.gateway);
                                     });
                    route.hops.push_back(next);
                    offset += RTNH_ALIGN(hop.rtnh_len);
                }
                break;
            }
            default: break;
            }
        });
        if (route.hops.empty())
            route.hops.push_back(single);
        routes.push_back(std::move(route));
    });
    return routes;
}

std::vector<Neighbour6Record> NetlinkParser::Neighbours6(QByteArrayView messages)
{
    std::vector<Neighbour6Record> neighbours;
    ForEachMessage(messages, [&](std::uint16_t type, QByteArrayView body) {
        ndmsg info;
        if (type != RTM_NEWNEIGH || !ReadAt(body, 0, info) || info.ndm_family != AF_INET6)
            return;
        Neighbour6Record neighbour;
        neighbour.index = info.ndm_ifindex;
        neighbour.state = info.ndm_state;
        neighbour.flags = info.ndm_flags;
        ForEachAttribute(body, NLMSG_ALIGN(sizeof info), [&](std::uint16_t kind, QByteArrayView payload) {
            if (kind == NDA_DST)
                ReadAt(payload, 0, neighbour.destination);
            else if (kind == NDA_LLADDR)
                neighbour.hardwareAddress = payload.toByteArray();
        });
        neighbours.push_back(std::move(neighbour));
    });
    return neighbours;
}

std::vector<NeighbourRecord> NetlinkParser::Neighbours(QByteArrayView messages)
{
    std::vector<NeighbourRecord> neighbours;
    ForEachMessage(messages, [&](std::uint16_t type, QByteArrayView body) {
        ndmsg info;
        if (type != RTM_NEWNEIGH || !ReadAt(body, 0, info) || info.ndm_family != AF_INET)
            return;
        NeighbourRecord neighbour;
        neighbour.index = info.ndm_ifindex;
        neighbour.state = info.ndm_state;
        neighbour.flags = info.ndm_flags;
        ForEachAttribute(body, NLMSG_ALIGN(sizeof info), [&](std::uint16_t kind, QByteArrayView payload) {
            if (kind == NDA_DST)
                neighbour.destination = Value<std::uint32_t>(payload);
            else if (kind == NDA_LLADDR)
                neighbour.hardwareAddress = payload.toByteArray();
        });
        neighbours.push_back(std::move(neighbour));
    });
    return neighbours;
}

std::vector<SocketRecord> NetlinkParser::Sockets(QByteArrayView messages)
{
    std::vector<SocketRecord> sockets;
    AppendSockets(messages, sockets);
    return sockets;
}

void NetlinkParser::AppendSockets(QByteArrayView messages, std::vector<SocketRecord>& sockets)
{
    ForEachMessage(messages, [&](std::uint16_t type, QByteArrayView body) {
        inet_diag_msg info;
        if ((type != SOCK_DIAG_BY_FAMILY && type != TCPDIAG_GETSOCK) || !ReadAt(body, 0, info))
            return;
        if (info.idiag_family != AF_INET && info.idiag_family != AF_INET6)
            return;
        SocketRecord socket;
        socket.family = info.idiag_family;
        socket.state = info.idiag_state;
        std::memcpy(socket.source.data(), info.id.idiag_src, 16);
        std::memcpy(socket.destination.data(), info.id.idiag_dst, 16);
        socket.sourcePort = info.id.idiag_sport;
        socket.destinationPort = info.id.idiag_dport;
        socket.boundInterface = int(info.id.idiag_if);
        socket.uid = info.idiag_uid;
        socket.inode = info.idiag_inode;
        ForEachAttribute(body, NLMSG_ALIGN(sizeof info), [&](std::uint16_t kind, QByteArrayView payload) {
            if (kind == INET_DIAG_SKV6ONLY)
                socket.v6Only = Value<std::uint8_t>(payload) != 0;
        });
        sockets.push_back(socket);
    });
}
