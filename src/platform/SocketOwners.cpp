#include "platform/SocketOwners.h"

#include "platform/MibMapping.h"
#include "platform/RecentSockets.h"

#include <netinet/in.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>

namespace {

std::array<std::uint8_t, 16> Mapped(DWORD address)
{
    std::array<std::uint8_t, 16> bytes{};
    bytes[10] = 0xff;
    bytes[11] = 0xff;
    std::memcpy(bytes.data() + 12, &address, sizeof address);
    return bytes;
}

std::array<std::uint8_t, 16> Bytes(const IN6_ADDR& address)
{
    std::array<std::uint8_t, 16> bytes;
    std::memcpy(bytes.data(), address.u, bytes.size());
    return bytes;
}

// The same sockets as far as their owners go: ends, user and inode.
bool SameOwners(const std::vector<SocketRecord>& a, const std::vector<SocketRecord>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const SocketRecord& x, const SocketRecord& y) {
        return x.inode == y.inode && x.uid == y.uid && x.sourcePort == y.sourcePort
            && x.destinationPort == y.destinationPort && x.family == y.family && x.v6Only == y.v6Only
            && x.source == y.source && x.destination == y.destination;
    });
}

} // namespace

SocketOwners::Key SocketOwners::KeyOf(const MIB_TCPROW& row)
{
    return {Mapped(row.dwLocalAddr), Mapped(row.dwRemoteAddr), std::uint16_t(row.dwLocalPort),
            std::uint16_t(row.dwRemotePort)};
}

SocketOwners::Key SocketOwners::KeyOf(const MIB_TCP6ROW& row)
{
    return {Bytes(row.LocalAddr), Bytes(row.RemoteAddr), std::uint16_t(row.dwLocalPort),
            std::uint16_t(row.dwRemotePort)};
}

SocketOwners::Key SocketOwners::KeyOf(const MIB_UDPROW& row)
{
    return {Mapped(row.dwLocalAddr), {}, std::uint16_t(row.dwLocalPort), 0};
}

SocketOwners::Key SocketOwners::KeyOf(const MIB_UDP6ROW& row)
{
    return {Bytes(row.dwLocalAddr), {}, std::uint16_t(row.dwLocalPort), 0};
}

std::size_t SocketOwners::Hash::operator()(const Key& key) const
{
    static_assert(sizeof(Key) == 36, "no padding in the key");
    return std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(&key), sizeof key));
}

int SocketOwners::Read(int protocol)
{
    RecentSockets::Dump sockets;
    if (const int error = RecentSockets::Read(protocol, RecentSockets::Reader::Owners, sockets)) {
        m_dump.reset();
        m_owners.clear();
        m_changed = true;
        return error;
    }
    // A pass like the last one keeps its map: most are.
    m_changed = protocol != m_protocol || !m_dump || (sockets != m_dump && !SameOwners(*sockets, *m_dump));
    m_protocol = protocol;
    m_dump = sockets;
    if (!m_changed)
        return 0;
    m_owners.clear();
    m_owners.reserve(sockets->size());
    for (const SocketRecord& socket : *sockets) {
        Key key;
        if (const auto v4 = MibMapping::Ipv4(socket)) {
            key.local = Mapped(v4->localAddress);
            key.remote = Mapped(v4->remoteAddress);
        } else {
            key.local = socket.source;
            key.remote = socket.destination;
        }
        key.localPort = socket.sourcePort;
        key.remotePort = socket.destinationPort;
        // A UDP row shows its local end only.
        if (protocol == IPPROTO_UDP) {
            key.remote = {};
            key.remotePort = 0;
        }
        m_owners.try_emplace(key, Owner{socket.inode, socket.uid});
    }
    return 0;
}

const SocketOwners::Owner* SocketOwners::Find(const Key& key) const
{
    const auto found = m_owners.find(key);
    return found != m_owners.end() ? &found->second : nullptr;
}
