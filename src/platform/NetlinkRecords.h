#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>
#include <vector>

// What the netlink parsers take out of the kernel's messages: plain values,
// addresses as the kernel sends them (network byte order).

struct LinkRecord
{
    int index = 0;
    std::uint16_t hardwareType = 0; // ARPHRD_*
    std::uint32_t flags = 0;        // IFF_*
    QByteArray name;
    QByteArray kind; // IFLA_INFO_KIND: "veth", "bridge", ...
    std::uint32_t mtu = 0;
    QByteArray hardwareAddress;
    std::uint8_t operState = 0; // IF_OPER_*
    bool hasStats = false;
    std::uint64_t rxPackets = 0, txPackets = 0, rxBytes = 0, txBytes = 0;
    std::uint64_t rxErrors = 0, txErrors = 0, rxDropped = 0, txDropped = 0;
    std::uint64_t multicast = 0, rxNoHandler = 0;
};

struct AddressRecord
{
    int index = 0;
    std::uint8_t prefixLength = 0;
    std::uint32_t flags = 0; // IFA_F_*
    std::uint32_t local = 0;
    bool hasBroadcast = false;
    std::uint32_t broadcast = 0;
    // From IFA_CACHEINFO: seconds left (0xFFFFFFFF: for ever) and the last
    // update in hundredths of a second since boot.
    std::uint32_t validLifetime = 0xFFFFFFFF;
    std::uint32_t updatedCentiseconds = 0;
};

struct RouteRecord
{
    std::uint32_t table = 0;
    std::uint8_t type = 0;     // RTN_*
    std::uint8_t protocol = 0; // RTPROT_*
    std::uint8_t scope = 0;
    std::uint32_t flags = 0; // RTM_F_*
    std::uint8_t destinationLength = 0;
    std::uint32_t destination = 0;
    std::uint32_t gateway = 0;
    // A router of another family (RTA_VIA: IPv4 routed via an IPv6 router):
    // its family and address as sent; family 0 when there is none.
    std::uint16_t viaFamily = 0;
    QByteArray viaAddress;
    std::uint32_t preferredSource = 0;
    int outputIndex = 0;
    std::uint32_t priority = 0;
};

struct NeighbourRecord
{
    int index = 0;
    std::uint16_t state = 0; // NUD_*
    std::uint8_t flags = 0;
    std::uint32_t destination = 0;
    QByteArray hardwareAddress;
};

// One socket of a sock_diag dump. Addresses keep the family's full width
// (IPv4 in the first 4 bytes); ports are in network byte order.
struct SocketRecord
{
    std::uint8_t family = 0;
    std::uint8_t state = 0; // TCP_* of the kernel
    std::array<std::uint8_t, 16> source{};
    std::array<std::uint8_t, 16> destination{};
    std::uint16_t sourcePort = 0;
    std::uint16_t destinationPort = 0;
    bool v6Only = false;
    int boundInterface = 0; // the device the socket is bound to, 0 for none
    std::uint32_t uid = 0;   // the user who opened the socket
    std::uint32_t inode = 0; // 0 for a socket no process holds (time-wait)
};

using Ipv6Bytes = std::array<std::uint8_t, 16>;

// An IPv6 route; a multipath route lists each next hop.
struct Route6Record
{
    struct Hop
    {
        Ipv6Bytes gateway{}; // all zero: on-link
        int outputIndex = 0;
    };
    std::uint32_t table = 0;
    std::uint8_t type = 0;
    std::uint8_t protocol = 0;
    std::uint32_t flags = 0;
    std::uint8_t destinationLength = 0;
    Ipv6Bytes destination{};
    std::uint32_t priority = 0;
    std::vector<Hop> hops;
};

struct Neighbour6Record
{
    int index = 0;
    std::uint16_t state = 0;
    std::uint8_t flags = 0;
    Ipv6Bytes destination{};
    QByteArray hardwareAddress;
};

struct Address6Record
{
    int index = 0;
    std::uint8_t prefixLength = 0;
    std::uint8_t scope = 0;  // RT_SCOPE_*
    std::uint32_t flags = 0; // IFA_F_*
    Ipv6Bytes address{};
};
