#include "platform/MibMapping.h"

#include <linux/if.h>
#include <linux/if_arp.h>
#include <linux/neighbour.h>
#include <linux/rtnetlink.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <cstring>

namespace {

// ifType values (IANA).
constexpr DWORD kTypeOther = 1;
constexpr DWORD kTypeTokenRing = 9;
constexpr DWORD kTypeFddi = 15;
constexpr DWORD kTypeEthernet = 6;
constexpr DWORD kTypePpp = 23;
constexpr DWORD kTypeLoopback = 24;
constexpr DWORD kTypeSlip = 28;
constexpr DWORD kTypeAtm = 37;
constexpr DWORD kTypeIeee80211 = 71;
constexpr DWORD kTypeTunnel = 131;
constexpr DWORD kTypeL2Vlan = 135;
constexpr DWORD kTypeIeee1394 = 144;
constexpr DWORD kTypeInfiniband = 199;
constexpr DWORD kTypeBridge = 209;

bool IsV4Mapped(const std::array<std::uint8_t, 16>& address)
{
    static constexpr std::uint8_t prefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    return std::memcmp(address.data(), prefix, sizeof prefix) == 0;
}

bool IsUnspecified(const std::array<std::uint8_t, 16>& address)
{
    for (std::uint8_t byte : address)
        if (byte != 0)
            return false;
    return true;
}

DWORD Last4(const std::array<std::uint8_t, 16>& address, int offset)
{
    DWORD value;
    std::memcpy(&value, address.data() + offset, sizeof value);
    return value;
}

} // namespace

DWORD MibMapping::InterfaceType(std::uint16_t hardwareType, const QByteArray& kind, bool wireless)
{
    if (kind == "bridge")
        return kTypeBridge;
    if (kind == "vlan")
        return kTypeL2Vlan;
    switch (hardwareType) {
    case ARPHRD_ETHER: return wireless ? kTypeIeee80211 : kTypeEthernet;
    case ARPHRD_LOOPBACK: return kTypeLoopback;
    case ARPHRD_PPP: return kTypePpp;
    case ARPHRD_SLIP:
    case ARPHRD_CSLIP: return kTypeSlip;
    case ARPHRD_ATM: return kTypeAtm;
    case ARPHRD_FDDI: return kTypeFddi;
    case ARPHRD_IEEE802_TR: return kTypeTokenRing;
    case ARPHRD_IEEE1394: return kTypeIeee1394;
    case ARPHRD_INFINIBAND: return kTypeInfiniband;
    case ARPHRD_IEEE80211:
    case ARPHRD_IEEE80211_PRISM:
    case ARPHRD_IEEE80211_RADIOTAP: return kTypeIeee80211;
    case ARPHRD_TUNNEL:
    case ARPHRD_TUNNEL6:
    case ARPHRD_SIT:
    case ARPHRD_IPGRE:
    case ARPHRD_IP6GRE: return kTypeTunnel;
    default: break;
    }
    // Layer-3 devices without a hardware type of their own.
    if (kind == "wireguard" || kind == "ipip" || kind == "gre" || kind == "vti")
        return kTypeTunnel;
    return kTypeOther;
}

DWORD MibMapping::AdminStatus(std::uint32_t flags)
{
    return (flags & IFF_UP) ? 1 : 2;
}

DWORD MibMapping::OperStatus(std::uint8_t operState, std::uint32_t flags)
{
    constexpr DWORD kNonOperational = 0, kUnreachable = 1, kDisconnected = 2, kConnecting = 3, kOperational = 5;
    if (!(flags & IFF_UP))
        return kNonOperational;
    switch (operState) {
    case IF_OPER_UP: return kOperational;
    case IF_OPER_DORMANT: return kConnecting;
    case IF_OPER_DOWN: return kDisconnected;
    case IF_OPER_LOWERLAYERDOWN: return kUnreachable;
    case IF_OPER_UNKNOWN:
        // Loopback and many virtual devices never report a state: the
        // running flag says whether they carry traffic.
        return (flags & IFF_RUNNING) ? kOperational : kDisconnected;
    default: return kNonOperational; // not present, testing
    }
}

DWORD MibMapping::Speed(long long megabitsPerSecond)
{
    if (megabitsPerSecond <= 0)
        return 0;
    const unsigned long long bits = static_cast<unsigned long long>(megabitsPerSecond) * 1000000ULL;
    return bits > 0xFFFFFFFFULL ? 0xFFFFFFFFu : DWORD(bits);
}

DWORD MibMapping::RouteProtocol(std::uint8_t protocol)
{
    constexpr DWORD kOther = 1, kLocal = 2, kNetMgmt = 3, kIcmp = 4, kRip = 8, kIsIs = 9, kCisco = 11, kOspf = 13,
                    kBgp = 14;
    switch (protocol) {
    case RTPROT_KERNEL: return kLocal;
    case RTPROT_BOOT:
    case RTPROT_STATIC:
    case RTPROT_DHCP: return kNetMgmt; // set by an administrator or a configuration service
    case RTPROT_REDIRECT:
    case RTPROT_RA: return kIcmp;
    case RTPROT_OSPF: return kOspf;
    case RTPROT_RIP: return kRip;
    case RTPROT_ISIS: return kIsIs;
    case RTPROT_BGP: return kBgp;
    case RTPROT_EIGRP: return kCisco;
    default: return kOther;
    }
}

DWORD MibMapping::RouteType(const RouteRecord& route)
{
    constexpr DWORD kInvalid = 2, kLocal = 3, kRemote = 4;
    if (route.type == RTN_BLACKHOLE || route.type == RTN_UNREACHABLE || route.type == RTN_PROHIBIT)
        return kInvalid;
    return route.gateway != 0 || route.viaFamily != 0 ? kRemote : kLocal;
}

DWORD MibMapping::RouteType(const Route6Record& route, const Route6Record::Hop& hop)
{
    constexpr DWORD kInvalid = 2, kLocal = 3, kRemote = 4;
    if (route.type == RTN_BLACKHOLE || route.type == RTN_UNREACHABLE || route.type == RTN_PROHIBIT)
        return kInvalid;
    return IsUnspecified(hop.gateway) ? kLocal : kRemote;
}

DWORD MibMapping::NextHop(const RouteRecord& route)
{
    if (route.gateway)
        return route.gateway;
    if (route.viaFamily == AF_INET6 && route.viaAddress.size() == 16) {
        std::array<std::uint8_t, 16> router;
        std::memcpy(router.data(), route.viaAddress.constData(), router.size());
        return IsV4Mapped(router) ? Last4(router, 12) : 0;
    }
    // A directly connected route names the local address it leaves from.
    return route.viaFamily ? 0 : route.preferredSource;
}

DWORD MibMapping::NeighbourType(std::uint16_t state)
{
    constexpr DWORD kOther = 1, kInvalid = 2, kDynamic = 3, kStatic = 4;
    if (state & NUD_PERMANENT)
        return kStatic;
    if (state & NUD_NOARP)
        return kOther;
    if (state & (NUD_REACHABLE | NUD_STALE | NUD_DELAY | NUD_PROBE))
        return kDynamic;
    return kInvalid; // incomplete, failed, none
}

DWORD MibMapping::TcpState(std::uint8_t state)
{
    switch (state) {
    case TCP_ESTABLISHED: return MIB_TCP_STATE_ESTAB;
    case TCP_SYN_SENT: return MIB_TCP_STATE_SYN_SENT;
    case TCP_SYN_RECV: return MIB_TCP_STATE_SYN_RCVD;
    case TCP_FIN_WAIT1: return MIB_TCP_STATE_FIN_WAIT1;
    case TCP_FIN_WAIT2: return MIB_TCP_STATE_FIN_WAIT2;
    case TCP_TIME_WAIT: return MIB_TCP_STATE_TIME_WAIT;
    case TCP_CLOSE_WAIT: return MIB_TCP_STATE_CLOSE_WAIT;
    case TCP_LAST_ACK: return MIB_TCP_STATE_LAST_ACK;
    case TCP_LISTEN: return MIB_TCP_STATE_LISTEN;
    case TCP_CLOSING: return MIB_TCP_STATE_CLOSING;
    case 12: return MIB_TCP_STATE_SYN_RCVD; // TCP_NEW_SYN_RECV: a request socket
    default: return MIB_TCP_STATE_CLOSED;
    }
}

std::optional<MibMapping::Ipv4Endpoints> MibMapping::Ipv4(const SocketRecord& socket)
{
    if (socket.family == AF_INET)
        return Ipv4Endpoints{Last4(socket.source, 0), Last4(socket.destination, 0)};
    if (socket.family != AF_INET6)
        return std::nullopt;
    const bool sourceMapped = IsV4Mapped(socket.source);
    const bool sourceAny = IsUnspecified(socket.source) && !socket.v6Only;
    const bool destinationMapped = IsV4Mapped(socket.destination);
    const bool destinationAny = IsUnspecified(socket.destination);
    if (!(sourceMapped || sourceAny) || !(destinationMapped || destinationAny))
        return std::nullopt;
    return Ipv4Endpoints{sourceMapped ? Last4(socket.source, 12) : 0,
                         destinationMapped ? Last4(socket.destination, 12) : 0};
}
