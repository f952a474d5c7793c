#pragma once

#include "platform/IpHelperRecords.h"
#include "platform/NetlinkRecords.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

// Who opened each TCP or UDP socket of the machine: its inode, by which a
// process's descriptors name it, and its user. Found by the endpoints a
// connection row shows.
class SocketOwners
{
public:
    // The endpoints of a row: IPv4 ends in their IPv4-mapped form, so that a
    // dual-stack socket is found by the IPv4 row that shows it. Ports in
    // network order.
    struct Key
    {
        std::array<std::uint8_t, 16> local{};
        std::array<std::uint8_t, 16> remote{};
        std::uint16_t localPort = 0;
        std::uint16_t remotePort = 0;
        bool operator==(const Key&) const = default;
    };
    struct Owner
    {
        std::uint32_t inode = 0;
        std::uint32_t uid = 0;
        bool operator==(const Owner&) const = default;
    };

    static Key KeyOf(const MIB_TCPROW& row);
    static Key KeyOf(const MIB_TCP6ROW& row);
    static Key KeyOf(const MIB_UDPROW& row);
    static Key KeyOf(const MIB_UDP6ROW& row);

    // Reads the kernel's sockets of `protocol` (IPPROTO_TCP or IPPROTO_UDP),
    // from the dump that this thread's pass read its rows from when there is
    // one: 0 or an errno value.
    int Read(int protocol);
    // Whether the last read found other sockets than the read before it (or
    // failed): unless it did, every Find answers as before.
    bool Changed() const { return m_changed; }
    // Null when the last read did not hold the socket. Several sockets with
    // the same ends (listeners sharing a port) give the first.
    const Owner* Find(const Key& key) const;

private:
    struct Hash
    {
        std::size_t operator()(const Key& key) const;
    };
    std::unordered_map<Key, Owner, Hash> m_owners;
    std::shared_ptr<const std::vector<SocketRecord>> m_dump; // what m_owners was made from
    int m_protocol = 0;
    bool m_changed = true;
};
