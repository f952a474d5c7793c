#include "platform/LinuxIcmp.h"

#include "platform/LastError.h"
#include "platform/PlatformModules.h"

#include <linux/errqueue.h>
#include <linux/icmp.h>
#include <netinet/icmp6.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip6.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kIcmpHeaderSize = 8;
constexpr std::size_t kReceiveBufferSize = 65536 + 128;

// What tells the two families' echo messages and socket options apart.
struct Family
{
    int domain;
    int protocol;
    std::uint8_t echoRequest;
    std::uint8_t echoReply;
    int level;         // of the socket options and control messages
    int receiveErrors; // the option that queues ICMP errors
    int receiveHops;   // the option that reports a reply's TTL / hop limit
    int hopsMessage;   // the control message that carries it
    std::uint8_t errorOrigin;
    IP_STATUS (*statusOf)(std::uint8_t type, std::uint8_t code);
};

const Family kIpv4{.domain = AF_INET,
                   .protocol = IPPROTO_ICMP,
                   .echoRequest = ICMP_ECHO,
                   .echoReply = ICMP_ECHOREPLY,
                   .level = IPPROTO_IP,
                   .receiveErrors = IP_RECVERR,
                   .receiveHops = IP_RECVTTL,
                   .hopsMessage = IP_TTL,
                   .errorOrigin = SO_EE_ORIGIN_ICMP,
                   .statusOf = &LinuxIcmp::StatusOf};
const Family kIpv6{.domain = AF_INET6,
                   .protocol = IPPROTO_ICMPV6,
                   .echoRequest = ICMP6_ECHO_REQUEST,
                   .echoReply = ICMP6_ECHO_REPLY,
                   .level = IPPROTO_IPV6,
                   .receiveErrors = IPV6_RECVERR,
                   .receiveHops = IPV6_RECVHOPLIMIT,
                   .hopsMessage = IPV6_HOPLIMIT,
                   .errorOrigin = SO_EE_ORIGIN_ICMP6,
                   .statusOf = &LinuxIcmp::StatusOf6};

struct EchoSocket
{
    const Family* family = nullptr;
    int fd = -1;
    bool raw = false;
    std::uint16_t id = 0;
    std::uint16_t sequence = 0;
};

std::atomic<std::uint16_t> g_nextId{std::uint16_t(::getpid() * 131)};
thread_local int t_cancel = -1;
// The record's round-trip time is whole milliseconds; statistics want more.
thread_local std::int64_t t_roundTripMicros = -1;

bool IsReadable(int fd)
{
    pollfd poller{fd, POLLIN, 0};
    return fd >= 0 && ::poll(&poller, 1, 0) > 0 && (poller.revents & POLLIN);
}

EchoSocket* SocketOf(HANDLE handle)
{
    return handle && handle != INVALID_HANDLE_VALUE ? static_cast<EchoSocket*>(handle) : nullptr;
}

std::uint16_t Checksum(const std::uint8_t* bytes, std::size_t size)
{
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        sum += std::uint32_t(bytes[i]) << 8 | bytes[i + 1];
    if (size & 1)
        sum += std::uint32_t(bytes[size - 1]) << 8;
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return htons(std::uint16_t(~sum));
}

IP_STATUS StatusOfSendError(int error)
{
    switch (error) {
    case EMSGSIZE: return IP_PACKET_TOO_BIG;
    case ENETUNREACH: return IP_DEST_NET_UNREACHABLE;
    case EHOSTUNREACH: return IP_DEST_HOST_UNREACHABLE;
    case ENOBUFS:
    case ENOMEM: return IP_NO_RESOURCES;
    case EINVAL:
    case EADDRNOTAVAIL: return IP_BAD_DESTINATION;
    default: return IP_GENERAL_FAILURE;
    }
}

void ApplyOptions(const EchoSocket& socket, const IP_OPTION_INFORMATION* options)
{
    // The handle may serve several requests: every request sets all three.
    const int hops = options && options->Ttl ? options->Ttl : -1; // -1: the system default
    const int tos = options ? options->Tos : 0;
    const bool dontFragment = options && (options->Flags & IP_FLAG_DF);
    if (socket.family == &kIpv4) {
        const int discover = dontFragment ? IP_PMTUDISC_DO : IP_PMTUDISC_DONT;
        ::setsockopt(socket.fd, IPPROTO_IP, IP_TTL, &hops, sizeof hops);
        ::setsockopt(socket.fd, IPPROTO_IP, IP_TOS, &tos, sizeof tos);
        ::setsockopt(socket.fd, IPPROTO_IP, IP_MTU_DISCOVER, &discover, sizeof discover);
        return;
    }
    // IPv6 routers never fragment: without DF the system's path MTU rule.
    const int discover = dontFragment ? IPV6_PMTUDISC_DO : IPV6_PMTUDISC_WANT;
    ::setsockopt(socket.fd, IPPROTO_IPV6, IPV6_UNICAST_HOPS, &hops, sizeof hops);
    ::setsockopt(socket.fd, IPPROTO_IPV6, IPV6_TCLASS, &tos, sizeof tos);
    ::setsockopt(socket.fd, IPPROTO_IPV6, IPV6_MTU_DISCOVER, &discover, sizeof discover);
}

// An address of either family: IPv4 in the first four bytes.
struct Peer
{
    std::uint8_t bytes[16] = {};
    std::uint32_t scope = 0;
};

Peer PeerOf(const sockaddr_storage& address)
{
    Peer peer;
    if (address.ss_family == AF_INET6) {
        const auto& in6 = reinterpret_cast<const sockaddr_in6&>(address);
        std::memcpy(peer.bytes, &in6.sin6_addr, 16);
        peer.scope = in6.sin6_scope_id;
    } else if (address.ss_family == AF_INET) {
        std::memcpy(peer.bytes, &reinterpret_cast<const sockaddr_in&>(address).sin_addr, 4);
    }
    return peer;
}

// What one received message says about the outstanding request.
struct Answer
{
    bool matches = false;
    IP_STATUS status = IP_GENERAL_FAILURE;
    Peer from;
    std::uint8_t hops = 0;
    const std::uint8_t* data = nullptr;
    std::size_t dataSize = 0;
};

bool IsOurEcho(const std::uint8_t* icmp, std::size_t size, const EchoSocket& socket, bool checkId)
{
    if (size < kIcmpHeaderSize || icmp[0] != socket.family->echoRequest)
        return false;
    std::uint16_t id, sequence;
    std::memcpy(&id, icmp + 4, 2);
    std::memcpy(&sequence, icmp + 6, 2);
    return ntohs(sequence) == socket.sequence && (!checkId || ntohs(id) == socket.id);
}

// An echo reply or an error message from a raw socket, whose ICMP message
// starts at `icmp`; the error quotes the request's IP header (of
// `quotedHeaderSize` bytes, 0 when it cannot be ours) and 8 bytes after it.
void ParseRawIcmp(const std::uint8_t* icmp, std::size_t size, const EchoSocket& socket, std::size_t quotedHeaderSize,
                  Answer& answer)
{
    if (size < kIcmpHeaderSize)
        return;
    if (icmp[0] == socket.family->echoReply) {
        std::uint16_t id, sequence;
        std::memcpy(&id, icmp + 4, 2);
        std::memcpy(&sequence, icmp + 6, 2);
        answer.matches = ntohs(id) == socket.id && ntohs(sequence) == socket.sequence;
        answer.status = IP_SUCCESS;
        answer.data = icmp + kIcmpHeaderSize;
        answer.dataSize = size - kIcmpHeaderSize;
        return;
    }
    if (quotedHeaderSize == 0 || size < kIcmpHeaderSize + quotedHeaderSize + kIcmpHeaderSize)
        return;
    answer.matches = IsOurEcho(icmp + kIcmpHeaderSize + quotedHeaderSize, kIcmpHeaderSize, socket, true);
    answer.status = socket.family->statusOf(icmp[0], icmp[1]);
}

// A raw IPv4 socket hands over the IP header too.
Answer ParseRaw4(const std::uint8_t* packet, std::size_t size, const EchoSocket& socket)
{
    Answer answer;
    if (size < sizeof(iphdr))
        return answer;
    iphdr ip;
    std::memcpy(&ip, packet, sizeof ip);
    const std::size_t headerSize = std::size_t(ip.ihl) * 4;
    if (headerSize < sizeof ip || size < headerSize + kIcmpHeaderSize)
        return answer;
    std::memcpy(answer.from.bytes, &ip.saddr, 4);
    answer.hops = ip.ttl;
    const std::uint8_t* icmp = packet + headerSize;
    const std::size_t icmpSize = size - headerSize;
    std::size_t quotedHeader = 0;
    if (icmpSize >= kIcmpHeaderSize + sizeof(iphdr)) {
        iphdr quoted;
        std::memcpy(&quoted, icmp + kIcmpHeaderSize, sizeof quoted);
        if (quoted.protocol == IPPROTO_ICMP)
            quotedHeader = std::size_t(quoted.ihl) * 4;
    }
    ParseRawIcmp(icmp, icmpSize, socket, quotedHeader, answer);
    return answer;
}

// A raw IPv6 socket hands over the ICMPv6 message alone; we send no
// extension headers, so a quoted request's header is the fixed one.
void ParseRaw6(const std::uint8_t* icmp, std::size_t size, const EchoSocket& socket, Answer& answer)
{
    std::size_t quotedHeader = 0;
    if (size >= kIcmpHeaderSize + sizeof(ip6_hdr)) {
        ip6_hdr quoted;
        std::memcpy(&quoted, icmp + kIcmpHeaderSize, sizeof quoted);
        if (quoted.ip6_nxt == IPPROTO_ICMPV6)
            quotedHeader = sizeof quoted;
    }
    ParseRawIcmp(icmp, size, socket, quotedHeader, answer);
}

// Reads one message. Datagram sockets: the kernel routes replies by the
// socket's id (it rewrites the id we send), so only the sequence tells
// requests apart, and ICMP errors wait on the error queue.
Answer Receive(const EchoSocket& socket, std::vector<std::uint8_t>& buffer, bool errorQueue, bool& drained)
{
    const Family& family = *socket.family;
    Answer answer;
    sockaddr_storage from{};
    iovec vector{buffer.data(), buffer.size()};
    alignas(cmsghdr) char control[512];
    msghdr message{};
    message.msg_name = &from;
    message.msg_namelen = sizeof from;
    message.msg_iov = &vector;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t received = ::recvmsg(socket.fd, &message, MSG_DONTWAIT | (errorQueue ? MSG_ERRQUEUE : 0));
    if (received < 0) {
        drained = errno != EINTR;
        return answer;
    }
    const auto* bytes = buffer.data();
    const std::size_t size = std::size_t(received);
    if (socket.raw && family.domain == AF_INET)
        return ParseRaw4(bytes, size, socket);
    // The sender answers for an echo or a raw socket's error; a queued
    // error names its router, and a local one no one.
    const Peer sender = PeerOf(from);
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level != family.level)
            continue;
        if (c->cmsg_type == family.hopsMessage) {
            int hops;
            std::memcpy(&hops, CMSG_DATA(c), sizeof hops);
            answer.hops = std::uint8_t(hops);
        } else if (errorQueue && c->cmsg_type == family.receiveErrors) {
            sock_extended_err error;
            std::memcpy(&error, CMSG_DATA(c), sizeof error);
            sockaddr_storage offender{};
            const std::size_t room = c->cmsg_len - CMSG_LEN(sizeof error);
            std::memcpy(&offender, CMSG_DATA(c) + sizeof error, std::min(room, sizeof offender));
            if (error.ee_origin == family.errorOrigin) {
                answer.status = family.statusOf(error.ee_type, error.ee_code);
                answer.from = PeerOf(offender);
            } else {
                answer.status = StatusOfSendError(int(error.ee_errno));
            }
            // The queued message is our own request: check it is this one.
            answer.matches = IsOurEcho(bytes, size, socket, false);
        }
    }
    if (socket.raw) {
        answer.from = sender;
        ParseRaw6(bytes, size, socket, answer);
    } else if (!errorQueue && size >= kIcmpHeaderSize && bytes[0] == family.echoReply) {
        std::uint16_t sequence;
        std::memcpy(&sequence, bytes + 6, 2);
        answer.matches = ntohs(sequence) == socket.sequence;
        answer.from = sender;
        answer.status = IP_SUCCESS;
        answer.data = bytes + kIcmpHeaderSize;
        answer.dataSize = size - kIcmpHeaderSize;
    }
    return answer;
}

HANDLE Open(const Family& family)
{
    auto* socket = new EchoSocket;
    socket->family = &family;
    const int on = 1;
    socket->fd = ::socket(family.domain, SOCK_DGRAM | SOCK_CLOEXEC, family.protocol);
    if (socket->fd >= 0) {
        // Without it the kernel drops the ICMP errors (time exceeded,
        // unreachable) meant for a datagram socket.
        ::setsockopt(socket->fd, family.level, family.receiveErrors, &on, sizeof on);
    } else {
        socket->fd = ::socket(family.domain, SOCK_RAW | SOCK_CLOEXEC, family.protocol);
        if (socket->fd < 0) {
            LastError::Set(std::uint32_t(errno));
            delete socket;
            return INVALID_HANDLE_VALUE;
        }
        socket->raw = true;
        // Only the messages that can answer an echo request.
        if (family.domain == AF_INET) {
            icmp_filter filter{~std::uint32_t((1u << ICMP_ECHOREPLY) | (1u << ICMP_DEST_UNREACH)
                                              | (1u << ICMP_SOURCE_QUENCH) | (1u << ICMP_TIME_EXCEEDED)
                                              | (1u << ICMP_PARAMETERPROB))};
            ::setsockopt(socket->fd, SOL_RAW, ICMP_FILTER, &filter, sizeof filter);
        } else {
            icmp6_filter filter;
            ICMP6_FILTER_SETBLOCKALL(&filter);
            for (int type :
                 {ICMP6_ECHO_REPLY, ICMP6_DST_UNREACH, ICMP6_PACKET_TOO_BIG, ICMP6_TIME_EXCEEDED, ICMP6_PARAM_PROB})
                ICMP6_FILTER_SETPASS(type, &filter);
            ::setsockopt(socket->fd, IPPROTO_ICMPV6, ICMP6_FILTER, &filter, sizeof filter);
        }
    }
    // A raw IPv4 socket reads the TTL from the header it receives.
    if (!socket->raw || family.domain == AF_INET6)
        ::setsockopt(socket->fd, family.level, family.receiveHops, &on, sizeof on);
    socket->id = g_nextId.fetch_add(1);
    return socket;
}

// One request and its answer: `answered` with the matching answer (its
// data in the caller's buffer), or the status that tells why none came.
struct Exchange
{
    bool answered = false;
    IP_STATUS status = IP_GENERAL_FAILURE;
    Answer answer;
    std::uint32_t roundTrip = 0;
    std::int64_t roundTripMicros = 0;
};

Exchange SendAndWait(EchoSocket& socket, const sockaddr_storage& target, socklen_t targetSize, const void* data,
                     WORD size, const IP_OPTION_INFORMATION* options, DWORD timeout, std::vector<std::uint8_t>& buffer)
{
    Exchange exchange;
    const int cancel = t_cancel;
    if (IsReadable(cancel)) {
        exchange.status = LinuxIcmp::kCancelled;
        return exchange;
    }
    socket.sequence = std::uint16_t(socket.sequence + 1);
    std::vector<std::uint8_t> packet(kIcmpHeaderSize + size);
    packet[0] = socket.family->echoRequest;
    const std::uint16_t id = htons(socket.id), sequence = htons(socket.sequence);
    std::memcpy(&packet[4], &id, 2);
    std::memcpy(&packet[6], &sequence, 2);
    if (size)
        std::memcpy(&packet[kIcmpHeaderSize], data, size);
    // The kernel sums ICMPv6 messages itself (their sum covers the addresses).
    if (socket.family == &kIpv4) {
        const std::uint16_t checksum = Checksum(packet.data(), packet.size());
        std::memcpy(&packet[2], &checksum, 2);
    }

    ApplyOptions(socket, options);
    const auto start = Clock::now();
    if (::sendto(socket.fd, packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr*>(&target), targetSize)
        < 0) {
        exchange.status = StatusOfSendError(errno);
        return exchange;
    }

    buffer.resize(kReceiveBufferSize);
    const auto deadline = start + std::chrono::milliseconds(timeout);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd pollers[2] = {{socket.fd, POLLIN, 0}, {cancel, POLLIN, 0}};
        const pollfd& poller = pollers[0];
        const int ready =
            ::poll(pollers, cancel >= 0 ? 2 : 1, int(std::max<long long>(0, std::min<long long>(left, INT32_MAX))));
        if (ready < 0 && errno != EINTR) {
            exchange.status = IP_GENERAL_FAILURE;
            return exchange;
        }
        if (cancel >= 0 && (pollers[1].revents & POLLIN)) {
            exchange.status = LinuxIcmp::kCancelled;
            return exchange;
        }
        if (ready <= 0) {
            if (left <= 0) {
                exchange.status = IP_REQ_TIMED_OUT;
                return exchange;
            }
            continue;
        }
        exchange.roundTripMicros = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
        exchange.roundTrip = std::uint32_t(exchange.roundTripMicros / 1000);
        bool drained = false;
        Answer answer;
        if (socket.raw) {
            answer = Receive(socket, buffer, false, drained);
        } else if (poller.revents & POLLERR) {
            answer = Receive(socket, buffer, true, drained);
            if (drained) {
                // A pending socket error without a queued message: clear it.
                int error = 0;
                socklen_t length = sizeof error;
                ::getsockopt(socket.fd, SOL_SOCKET, SO_ERROR, &error, &length);
            }
        } else if (poller.revents & POLLIN) {
            answer = Receive(socket, buffer, false, drained);
        }
        if (answer.matches) {
            exchange.answered = true;
            exchange.status = answer.status;
            exchange.answer = answer;
            return exchange;
        }
        // Others' messages (a raw socket sees the whole host's) must not
        // keep the request alive past its time-out.
        if (Clock::now() >= deadline) {
            exchange.status = IP_REQ_TIMED_OUT;
            return exchange;
        }
    }
}

// Copies the echoed data behind a reply record of `recordSize` bytes.
WORD CopyData(void* record, std::size_t recordSize, const Answer& answer, DWORD replySize)
{
    const std::size_t room = replySize - recordSize;
    const std::size_t copied = std::min({answer.dataSize, room, std::size_t(0xFFFF)});
    if (copied)
        std::memcpy(static_cast<std::uint8_t*>(record) + recordSize, answer.data, copied);
    return WORD(copied);
}

template <typename Record>
DWORD Fail(Record& reply, IP_STATUS status)
{
    reply.Status = status;
    LastError::Set(status);
    return 0;
}

} // namespace

void LinuxIcmp::Register(PlatformModules& modules)
{
    PlatformModule& module = ModuleEntries::Register(modules, IcmpEntries{.IcmpCreateFile = &IcmpCreateFile,
                                                                          .IcmpCloseHandle = &IcmpCloseHandle,
                                                                          .IcmpSendEcho = &IcmpSendEcho});
    ModuleEntries::Add(module, Icmp6Entries{.Icmp6CreateFile = &Icmp6CreateFile, .Icmp6SendEcho = &Icmp6SendEcho});
}

HANDLE LinuxIcmp::IcmpCreateFile()
{
    return Open(kIpv4);
}

HANDLE LinuxIcmp::Icmp6CreateFile()
{
    return Open(kIpv6);
}

BOOL LinuxIcmp::IcmpCloseHandle(HANDLE handle)
{
    EchoSocket* socket = SocketOf(handle);
    if (!socket) {
        LastError::Set(EBADF);
        return 0;
    }
    ::close(socket->fd);
    delete socket;
    return 1;
}

void LinuxIcmp::SetThreadCancel(int fd)
{
    t_cancel = fd;
}

std::optional<std::uint32_t> LinuxIcmp::TakeRoundTripMicros()
{
    const std::int64_t micros = std::exchange(t_roundTripMicros, -1);
    if (micros < 0)
        return std::nullopt;
    return std::uint32_t(std::min<std::int64_t>(micros, UINT_MAX));
}

bool LinuxIcmp::IsRaw(HANDLE handle)
{
    const EchoSocket* socket = SocketOf(handle);
    return socket && socket->raw;
}

IP_STATUS LinuxIcmp::StatusOf(std::uint8_t type, std::uint8_t code)
{
    switch (type) {
    case ICMP_DEST_UNREACH:
        switch (code) {
        case ICMP_NET_UNREACH:
        case ICMP_NET_UNKNOWN:
        case ICMP_NET_ANO:
        case ICMP_NET_UNR_TOS: return IP_DEST_NET_UNREACHABLE;
        case ICMP_PROT_UNREACH:
        // Administratively prohibited reads as the "prohibited" status,
        // which shares its number with protocol unreachable.
        case ICMP_PKT_FILTERED: return IP_DEST_PROT_UNREACHABLE;
        case ICMP_PORT_UNREACH: return IP_DEST_PORT_UNREACHABLE;
        case ICMP_FRAG_NEEDED: return IP_PACKET_TOO_BIG;
        case ICMP_SR_FAILED: return IP_BAD_ROUTE;
        default: return IP_DEST_HOST_UNREACHABLE;
        }
    case ICMP_TIME_EXCEEDED: return code == ICMP_EXC_FRAGTIME ? IP_TTL_EXPIRED_REASSEM : IP_TTL_EXPIRED_TRANSIT;
    case ICMP_PARAMETERPROB: return IP_PARAM_PROBLEM;
    case ICMP_SOURCE_QUENCH: return IP_SOURCE_QUENCH;
    default: return IP_GENERAL_FAILURE;
    }
}

IP_STATUS LinuxIcmp::StatusOf6(std::uint8_t type, std::uint8_t code)
{
    switch (type) {
    case ICMP6_DST_UNREACH:
        switch (code) {
        case ICMP6_DST_UNREACH_NOROUTE:
        case ICMP6_DST_UNREACH_BEYONDSCOPE: return IP_DEST_NET_UNREACHABLE;
        // Prohibited, a failed source policy and a reject route are all
        // refusals: the "prohibited" status, as for IPv4.
        case ICMP6_DST_UNREACH_ADMIN:
        case 5:
        case 6: return IP_DEST_PROT_UNREACHABLE;
        case ICMP6_DST_UNREACH_NOPORT: return IP_DEST_PORT_UNREACHABLE;
        default: return IP_DEST_HOST_UNREACHABLE;
        }
    case ICMP6_PACKET_TOO_BIG: return IP_PACKET_TOO_BIG;
    case ICMP6_TIME_EXCEEDED:
        return code == ICMP6_TIME_EXCEED_REASSEMBLY ? IP_TTL_EXPIRED_REASSEM : IP_TTL_EXPIRED_TRANSIT;
    case ICMP6_PARAM_PROB: return IP_PARAM_PROBLEM;
    default: return IP_GENERAL_FAILURE;
    }
}

DWORD LinuxIcmp::IcmpSendEcho(HANDLE handle, IPAddr destination, void* requestData, WORD requestSize,
                              IP_OPTION_INFORMATION* options, void* replyBuffer, DWORD replySize, DWORD timeout)
{
    if (!replyBuffer || replySize < sizeof(ICMP_ECHO_REPLY)) {
        LastError::Set(IP_BUF_TOO_SMALL);
        return 0;
    }
    auto& reply = *static_cast<ICMP_ECHO_REPLY*>(replyBuffer);
    EchoSocket* socket = SocketOf(handle);
    if (!socket || socket->family != &kIpv4 || (requestSize && !requestData))
        return Fail(reply, IP_BAD_REQ);
    sockaddr_storage target{};
    auto& in = reinterpret_cast<sockaddr_in&>(target);
    in.sin_family = AF_INET;
    in.sin_addr.s_addr = destination;
    std::vector<std::uint8_t> buffer;
    const Exchange exchange =
        SendAndWait(*socket, target, sizeof in, requestData, requestSize, options, timeout, buffer);
    if (!exchange.answered)
        return Fail(reply, exchange.status);
    const Answer& answer = exchange.answer;
    std::memcpy(&reply.Address, answer.from.bytes, 4);
    reply.Status = answer.status;
    reply.RoundTripTime = exchange.roundTrip;
    t_roundTripMicros = exchange.roundTripMicros;
    reply.DataSize = CopyData(&reply, sizeof reply, answer, replySize);
    reply.Reserved = 0;
    reply.Data = sizeof(ICMP_ECHO_REPLY);
    reply.Options = IP_OPTION_INFORMATION{answer.hops, 0, 0, 0, 0};
    return 1;
}

DWORD LinuxIcmp::Icmp6SendEcho(HANDLE handle, const IN6_ADDR* destination, ULONG scopeId, void* requestData,
                               WORD requestSize, IP_OPTION_INFORMATION* options, void* replyBuffer, DWORD replySize,
                               DWORD timeout)
{
    if (!replyBuffer || replySize < sizeof(ICMPV6_ECHO_REPLY)) {
        LastError::Set(IP_BUF_TOO_SMALL);
        return 0;
    }
    auto& reply = *static_cast<ICMPV6_ECHO_REPLY*>(replyBuffer);
    EchoSocket* socket = SocketOf(handle);
    if (!socket || socket->family != &kIpv6 || !destination || (requestSize && !requestData))
        return Fail(reply, IP_BAD_REQ);
    sockaddr_storage target{};
    auto& in6 = reinterpret_cast<sockaddr_in6&>(target);
    in6.sin6_family = AF_INET6;
    std::memcpy(&in6.sin6_addr, destination->u, 16);
    in6.sin6_scope_id = scopeId;
    std::vector<std::uint8_t> buffer;
    const Exchange exchange =
        SendAndWait(*socket, target, sizeof in6, requestData, requestSize, options, timeout, buffer);
    if (!exchange.answered)
        return Fail(reply, exchange.status);
    const Answer& answer = exchange.answer;
    std::memcpy(reply.Address.u, answer.from.bytes, 16);
    reply.ScopeId = answer.from.scope;
    reply.Status = answer.status;
    reply.RoundTripTime = exchange.roundTrip;
    t_roundTripMicros = exchange.roundTripMicros;
    reply.DataSize = CopyData(&reply, sizeof reply, answer, replySize);
    reply.HopLimit = answer.hops;
    reply.Reserved = 0;
    return 1;
}
