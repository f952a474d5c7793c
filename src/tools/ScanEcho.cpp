#include "tools/ScanEcho.h"

#include <arpa/inet.h>
#include <linux/errqueue.h>
#include <linux/icmp.h>
#include <netinet/icmp6.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

constexpr std::size_t kHeaderSize = 8;
constexpr std::size_t kDataSize = 8;
constexpr char kDataByte = 'a';
constexpr std::uint8_t kEchoRequest4 = 8, kEchoReply4 = 0, kUnreachable4 = 3, kTimeExceeded4 = 11;
constexpr std::uint8_t kEchoRequest6 = 128, kEchoReply6 = 129, kUnreachable6 = 1, kTimeExceeded6 = 3;
constexpr std::size_t kIp6HeaderSize = 40;
constexpr std::uint8_t kNextHeaderIcmp6 = 58;
// A whole /24 of replies may arrive before the scan reads one.
constexpr int kReceiveBuffer = 4 << 20;
constexpr int kPacketSize = 1500;
constexpr int kReadsPerTurn = 4096;

std::atomic<std::uint16_t> g_nextId{std::uint16_t(::getpid())};

bool IsShortage(int error)
{
    return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM || error == EAGAIN;
}

std::uint16_t Read16(const std::uint8_t* at)
{
    return std::uint16_t(at[0] << 8 | at[1]);
}

std::uint16_t Checksum(const std::uint8_t* data, std::size_t size)
{
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        sum += Read16(data + i);
    if (size % 2)
        sum += std::uint32_t(data[size - 1]) << 8;
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return std::uint16_t(~sum);
}

ScanAddress FromBytes(const std::uint8_t* bytes, bool v6)
{
    if (!v6) {
        quint32 network = 0;
        std::memcpy(&network, bytes, sizeof network);
        return ScanAddress::V4(ntohl(network));
    }
    std::array<quint8, 16> address{};
    std::memcpy(address.data(), bytes, address.size());
    return ScanAddress::V6(address);
}

ScanAddress FromSocketAddress(const sockaddr_storage& from)
{
    if (from.ss_family == AF_INET6)
        return FromBytes(reinterpret_cast<const std::uint8_t*>(&reinterpret_cast<const sockaddr_in6&>(from).sin6_addr), true);
    return FromBytes(reinterpret_cast<const std::uint8_t*>(&reinterpret_cast<const sockaddr_in&>(from).sin_addr), false);
}

} // namespace

ScanEcho::ScanEcho(ScanAddress::Family family)
    : m_family(family)
{
}

ScanEcho::~ScanEcho()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool ScanEcho::Open()
{
    const bool v6 = m_family == ScanAddress::Family::V6;
    const int domain = v6 ? AF_INET6 : AF_INET;
    const int protocol = v6 ? int(IPPROTO_ICMPV6) : int(IPPROTO_ICMP);
    m_fd = ::socket(domain, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, protocol);
    if (m_fd < 0 && !IsShortage(errno)) {
        m_fd = ::socket(domain, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, protocol);
        m_raw = true;
    }
    if (m_fd < 0) {
        m_error = errno;
        m_raw = false;
        return false;
    }
    const int on = 1;
    if (m_raw && v6) {
        icmp6_filter filter{};
        ICMP6_FILTER_SETBLOCKALL(&filter);
        ICMP6_FILTER_SETPASS(kEchoReply6, &filter);
        ICMP6_FILTER_SETPASS(kUnreachable6, &filter);
        ICMP6_FILTER_SETPASS(kTimeExceeded6, &filter);
        ::setsockopt(m_fd, IPPROTO_ICMPV6, ICMP6_FILTER, &filter, sizeof filter);
    } else if (m_raw) {
        // A raw socket sees every ICMP message of the host, our own requests
        // to local addresses included.
        icmp_filter filter{};
        filter.data = ~(1u << kEchoReply4 | 1u << kUnreachable4 | 1u << kTimeExceeded4);
        ::setsockopt(m_fd, SOL_RAW, ICMP_FILTER, &filter, sizeof filter);
    } else if (v6) {
        // Without it a datagram socket drops the error messages its requests cause.
        ::setsockopt(m_fd, IPPROTO_IPV6, IPV6_RECVERR, &on, sizeof on);
    } else {
        ::setsockopt(m_fd, IPPROTO_IP, IP_RECVERR, &on, sizeof on);
    }
    if (::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUFFORCE, &kReceiveBuffer, sizeof kReceiveBuffer) != 0)
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &kReceiveBuffer, sizeof kReceiveBuffer);
    // The kernel sets the id of a datagram socket's requests itself.
    m_id = g_nextId.fetch_add(1);
    return true;
}

ScanEcho::Sent ScanEcho::Send(const ScanAddress& address, quint64 key, bool& opened)
{
    opened = false;
    if (m_error && m_fd < 0 && !IsShortage(m_error))
        return Sent::Failed;
    if (m_fd < 0) {
        if (!Open())
            return IsShortage(m_error) ? Sent::Shortage : Sent::Failed;
        opened = true;
    }
    // Sequence numbers still waited for are skipped: a host whose request
    // waits long must not take another's reply.
    while (m_pending.count(m_nextSequence))
        ++m_nextSequence;
    const std::uint16_t sequence = m_nextSequence++;
    const bool v6 = m_family == ScanAddress::Family::V6;
    std::array<std::uint8_t, kHeaderSize + kDataSize> packet{};
    packet[0] = v6 ? kEchoRequest6 : kEchoRequest4;
    packet[4] = std::uint8_t(m_id >> 8);
    packet[5] = std::uint8_t(m_id);
    packet[6] = std::uint8_t(sequence >> 8);
    packet[7] = std::uint8_t(sequence);
    std::memset(packet.data() + kHeaderSize, kDataByte, kDataSize);
    // The kernel sums datagram and ICMPv6 requests itself.
    if (m_raw && !v6) {
        const std::uint16_t sum = Checksum(packet.data(), packet.size());
        packet[2] = std::uint8_t(sum >> 8);
        packet[3] = std::uint8_t(sum);
    }
    sockaddr_storage target{};
    const socklen_t size = address.SocketAddress(target, 0);
    if (::sendto(m_fd, packet.data(), packet.size(), MSG_DONTWAIT | MSG_NOSIGNAL,
                 reinterpret_cast<const sockaddr*>(&target), size) < 0)
        return IsShortage(errno) ? Sent::Shortage : Sent::Silent;
    m_pending.emplace(sequence, Pending{key, address});
    m_sequences.emplace(key, sequence);
    return Sent::Sent;
}

void ScanEcho::Forget(quint64 key)
{
    const auto found = m_sequences.find(key);
    if (found == m_sequences.end())
        return;
    m_pending.erase(found->second);
    m_sequences.erase(found);
}

void ScanEcho::Match(std::uint16_t sequence, const ScanAddress& concerning, bool reply,
                     std::vector<std::pair<quint64, bool>>& answers)
{
    // By the address alone: a quoted request names no zone, and one scan
    // reaches a link-local range on one interface only.
    const auto found = m_pending.find(sequence);
    if (found == m_pending.end() || found->second.address.Bytes() != concerning.Bytes())
        return;
    answers.emplace_back(found->second.key, reply);
    m_sequences.erase(found->second.key);
    m_pending.erase(found);
}

void ScanEcho::Receive(std::vector<std::pair<quint64, bool>>& answers)
{
    if (m_fd < 0)
        return;
    // Bounded: the scan's deadlines and stop request must get their turn.
    for (int read = 0; read < kReadsPerTurn && ReadMessage(false, answers); ++read) {
    }
    for (int read = 0; !m_raw && read < kReadsPerTurn && ReadMessage(true, answers); ++read) {
    }
}

bool ScanEcho::ReadMessage(bool errorQueue, std::vector<std::pair<quint64, bool>>& answers)
{
    std::array<std::uint8_t, kPacketSize> buffer{};
    sockaddr_storage from{};
    std::array<char, 512> control{};
    iovec part{buffer.data(), buffer.size()};
    msghdr message{};
    message.msg_name = &from;
    message.msg_namelen = sizeof from;
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control.data();
    message.msg_controllen = control.size();
    const ssize_t received = ::recvmsg(m_fd, &message, MSG_DONTWAIT | (errorQueue ? MSG_ERRQUEUE : 0));
    if (received < 0) {
        // A datagram socket reports a queued error once on the plain queue
        // too; reading it clears it.
        const int error = errno;
        return error == EINTR || (!errorQueue && error != EAGAIN && error != EWOULDBLOCK);
    }
    const auto size = std::size_t(received);
    const bool v6 = m_family == ScanAddress::Family::V6;
    if (errorQueue) {
        // The request as sent, addressed to the host the error concerns.
        if (size >= kHeaderSize)
            Match(Read16(buffer.data() + 6), FromSocketAddress(from), false, answers);
        return true;
    }
    const std::uint8_t* icmp = buffer.data();
    std::size_t icmpSize = size;
    ScanAddress source = FromSocketAddress(from);
    if (m_raw && !v6) {
        // A raw IPv4 socket reads the IP header too.
        const std::size_t headerSize = size ? std::size_t(buffer[0] & 0x0F) * 4 : 0;
        if (headerSize < 20 || size < headerSize + kHeaderSize)
            return true;
        source = FromBytes(buffer.data() + 12, false);
        icmp += headerSize;
        icmpSize -= headerSize;
    }
    if (icmpSize < kHeaderSize)
        return true;
    const std::uint8_t type = icmp[0];
    if (type == (v6 ? kEchoReply6 : kEchoReply4)) {
        if (m_raw && Read16(icmp + 4) != m_id)
            return true; // another program's echo
        Match(Read16(icmp + 6), source, true, answers);
        return true;
    }
    // Raw sockets: an error message quoting our request.
    if (!m_raw)
        return true;
    const std::uint8_t* quoted = icmp + kHeaderSize;
    const std::size_t quotedSize = icmpSize - kHeaderSize;
    if (v6 && (type == kUnreachable6 || type == kTimeExceeded6)) {
        if (quotedSize < kIp6HeaderSize + kHeaderSize || quoted[6] != kNextHeaderIcmp6)
            return true;
        const std::uint8_t* request = quoted + kIp6HeaderSize;
        if (request[0] == kEchoRequest6 && Read16(request + 4) == m_id)
            Match(Read16(request + 6), FromBytes(quoted + 24, true), false, answers);
    } else if (!v6 && (type == kUnreachable4 || type == kTimeExceeded4)) {
        const std::size_t headerSize = quotedSize ? std::size_t(quoted[0] & 0x0F) * 4 : 0;
        if (headerSize < 20 || quotedSize < headerSize + kHeaderSize || quoted[9] != IPPROTO_ICMP)
            return true;
        const std::uint8_t* request = quoted + headerSize;
        if (request[0] == kEchoRequest4 && Read16(request + 4) == m_id)
            Match(Read16(request + 6), FromBytes(quoted + 16, false), false, answers);
    }
    return true;
}
