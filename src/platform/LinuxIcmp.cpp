#include "platform/LinuxIcmp.h"

#include "platform/LastError.h"
#include "platform/PlatformModules.h"

#include <linux/errqueue.h>
#include <linux/icmp.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kIcmpHeaderSize = 8;
constexpr std::size_t kReceiveBufferSize = 65536 + 128;

struct EchoSocket
{
    int fd = -1;
    bool raw = false;
    std::uint16_t id = 0;
    std::uint16_t sequence = 0;
};

std::atomic<std::uint16_t> g_nextId{std::uint16_t(::getpid() * 131)};
thread_local int t_cancel = -1;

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
    const int ttl = options && options->Ttl ? options->Ttl : -1; // -1: the system default
    const int tos = options ? options->Tos : 0;
    const int discover = options && (options->Flags & IP_FLAG_DF) ? IP_PMTUDISC_DO : IP_PMTUDISC_DONT;
    ::setsockopt(socket.fd, IPPROTO_IP, IP_TTL, &ttl, sizeof ttl);
    ::setsockopt(socket.fd, IPPROTO_IP, IP_TOS, &tos, sizeof tos);
    ::setsockopt(socket.fd, IPPROTO_IP, IP_MTU_DISCOVER, &discover, sizeof discover);
}

// What one received message says about the outstanding request.
struct Answer
{
    bool matches = false;
    IP_STATUS status = IP_GENERAL_FAILURE;
    std::uint32_t from = 0;
    std::uint8_t ttl = 0;
    const std::uint8_t* data = nullptr;
    std::size_t dataSize = 0;
};

bool IsOurEcho(const std::uint8_t* icmp, std::size_t size, const EchoSocket& socket, bool checkId)
{
    if (size < kIcmpHeaderSize || icmp[0] != ICMP_ECHO)
        return false;
    std::uint16_t id, sequence;
    std::memcpy(&id, icmp + 4, 2);
    std::memcpy(&sequence, icmp + 6, 2);
    return ntohs(sequence) == socket.sequence && (!checkId || ntohs(id) == socket.id);
}

// A raw socket sees every ICMP message of the host: only an echo reply with
// our id and sequence, or an error quoting our request, is ours.
Answer ParseRaw(const std::uint8_t* packet, std::size_t size, const EchoSocket& socket)
{
    Answer answer;
    if (size < sizeof(iphdr))
        return answer;
    iphdr ip;
    std::memcpy(&ip, packet, sizeof ip);
    const std::size_t headerSize = std::size_t(ip.ihl) * 4;
    if (headerSize < sizeof ip || size < headerSize + kIcmpHeaderSize)
        return answer;
    const std::uint8_t* icmp = packet + headerSize;
    const std::size_t icmpSize = size - headerSize;
    answer.from = ip.saddr;
    answer.ttl = ip.ttl;
    if (icmp[0] == ICMP_ECHOREPLY) {
        std::uint16_t id, sequence;
        std::memcpy(&id, icmp + 4, 2);
        std::memcpy(&sequence, icmp + 6, 2);
        answer.matches = ntohs(id) == socket.id && ntohs(sequence) == socket.sequence;
        answer.status = IP_SUCCESS;
        answer.data = icmp + kIcmpHeaderSize;
        answer.dataSize = icmpSize - kIcmpHeaderSize;
        return answer;
    }
    // An error message quotes the offending IP header and 8 bytes after it.
    if (icmpSize < kIcmpHeaderSize + sizeof(iphdr))
        return answer;
    iphdr quoted;
    std::memcpy(&quoted, icmp + kIcmpHeaderSize, sizeof quoted);
    const std::size_t quotedHeader = std::size_t(quoted.ihl) * 4;
    if (quoted.protocol != IPPROTO_ICMP || icmpSize < kIcmpHeaderSize + quotedHeader + kIcmpHeaderSize)
        return answer;
    answer.matches = IsOurEcho(icmp + kIcmpHeaderSize + quotedHeader, kIcmpHeaderSize, socket, true);
    answer.status = LinuxIcmp::StatusOf(icmp[0], icmp[1]);
    return answer;
}

// Datagram sockets: the kernel routes replies by the socket's id (it
// rewrites the id we send), so only the sequence tells requests apart.
Answer ReceiveDatagram(const EchoSocket& socket, std::vector<std::uint8_t>& buffer, bool errorQueue, bool& drained)
{
    Answer answer;
    sockaddr_in from{};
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
        drained = errno == EAGAIN || errno == EWOULDBLOCK;
        if (!drained && errno != EINTR)
            drained = true;
        return answer;
    }
    const auto* bytes = buffer.data();
    const std::size_t size = std::size_t(received);
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_TTL) {
            int ttl;
            std::memcpy(&ttl, CMSG_DATA(c), sizeof ttl);
            answer.ttl = std::uint8_t(ttl);
        } else if (errorQueue && c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_RECVERR) {
            sock_extended_err error;
            std::memcpy(&error, CMSG_DATA(c), sizeof error);
            sockaddr_in offender;
            std::memcpy(&offender, CMSG_DATA(c) + sizeof error, sizeof offender);
            if (error.ee_origin == SO_EE_ORIGIN_ICMP) {
                answer.status = LinuxIcmp::StatusOf(error.ee_type, error.ee_code);
                answer.from = offender.sin_addr.s_addr;
            } else {
                answer.status = StatusOfSendError(int(error.ee_errno));
            }
            // The queued message is our own request: check it is this one.
            answer.matches = IsOurEcho(bytes, size, socket, false);
        }
    }
    if (!errorQueue && size >= kIcmpHeaderSize && bytes[0] == ICMP_ECHOREPLY) {
        std::uint16_t sequence;
        std::memcpy(&sequence, bytes + 6, 2);
        answer.matches = ntohs(sequence) == socket.sequence;
        answer.status = IP_SUCCESS;
        answer.from = from.sin_addr.s_addr;
        answer.data = bytes + kIcmpHeaderSize;
        answer.dataSize = size - kIcmpHeaderSize;
    }
    return answer;
}

void WriteReply(ICMP_ECHO_REPLY& reply, const Answer& answer, std::uint32_t roundTrip, DWORD replySize)
{
    reply.Address = answer.from;
    reply.Status = answer.status;
    reply.RoundTripTime = roundTrip;
    const std::size_t room = replySize - sizeof(ICMP_ECHO_REPLY);
    const std::size_t copied = std::min({answer.dataSize, room, std::size_t(0xFFFF)});
    if (copied)
        std::memcpy(reinterpret_cast<std::uint8_t*>(&reply) + sizeof reply, answer.data, copied);
    reply.DataSize = WORD(copied);
    reply.Reserved = 0;
    reply.Data = sizeof(ICMP_ECHO_REPLY);
    reply.Options = IP_OPTION_INFORMATION{answer.ttl, 0, 0, 0, 0};
}

DWORD Fail(ICMP_ECHO_REPLY& reply, IP_STATUS status)
{
    reply.Status = status;
    LastError::Set(status);
    return 0;
}

} // namespace

void LinuxIcmp::Register(PlatformModules& modules)
{
    ModuleEntries::Register(modules, IcmpEntries{.IcmpCreateFile = &IcmpCreateFile,
                                                 .IcmpCloseHandle = &IcmpCloseHandle,
                                                 .IcmpSendEcho = &IcmpSendEcho});
}

HANDLE LinuxIcmp::IcmpCreateFile()
{
    auto* socket = new EchoSocket;
    socket->fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (socket->fd >= 0) {
        // Without IP_RECVERR the kernel drops the ICMP errors (time
        // exceeded, unreachable) meant for a datagram socket.
        const int on = 1;
        ::setsockopt(socket->fd, IPPROTO_IP, IP_RECVERR, &on, sizeof on);
        ::setsockopt(socket->fd, IPPROTO_IP, IP_RECVTTL, &on, sizeof on);
    } else {
        socket->fd = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
        if (socket->fd < 0) {
            LastError::Set(std::uint32_t(errno));
            delete socket;
            return INVALID_HANDLE_VALUE;
        }
        socket->raw = true;
        // Only the messages that can answer an echo request.
        icmp_filter filter{~std::uint32_t((1u << ICMP_ECHOREPLY) | (1u << ICMP_DEST_UNREACH)
                                          | (1u << ICMP_SOURCE_QUENCH) | (1u << ICMP_TIME_EXCEEDED)
                                          | (1u << ICMP_PARAMETERPROB))};
        ::setsockopt(socket->fd, SOL_RAW, ICMP_FILTER, &filter, sizeof filter);
    }
    socket->id = g_nextId.fetch_add(1);
    return socket;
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

DWORD LinuxIcmp::IcmpSendEcho(HANDLE handle, IPAddr destination, void* requestData, WORD requestSize,
                              IP_OPTION_INFORMATION* options, void* replyBuffer, DWORD replySize, DWORD timeout)
{
    if (!replyBuffer || replySize < sizeof(ICMP_ECHO_REPLY)) {
        LastError::Set(IP_BUF_TOO_SMALL);
        return 0;
    }
    auto& reply = *static_cast<ICMP_ECHO_REPLY*>(replyBuffer);
    EchoSocket* socket = SocketOf(handle);
    if (!socket || (requestSize && !requestData))
        return Fail(reply, IP_BAD_REQ);
    const int cancel = t_cancel;
    if (IsReadable(cancel))
        return Fail(reply, kCancelled);

    socket->sequence = std::uint16_t(socket->sequence + 1);
    std::vector<std::uint8_t> packet(kIcmpHeaderSize + requestSize);
    packet[0] = ICMP_ECHO;
    const std::uint16_t id = htons(socket->id), sequence = htons(socket->sequence);
    std::memcpy(&packet[4], &id, 2);
    std::memcpy(&packet[6], &sequence, 2);
    if (requestSize)
        std::memcpy(&packet[kIcmpHeaderSize], requestData, requestSize);
    const std::uint16_t checksum = Checksum(packet.data(), packet.size());
    std::memcpy(&packet[2], &checksum, 2);

    ApplyOptions(*socket, options);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = destination;
    const auto start = Clock::now();
    if (::sendto(socket->fd, packet.data(), packet.size(), 0, reinterpret_cast<sockaddr*>(&target), sizeof target) < 0)
        return Fail(reply, StatusOfSendError(errno));

    std::vector<std::uint8_t> buffer(kReceiveBufferSize);
    const auto deadline = start + std::chrono::milliseconds(timeout);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd pollers[2] = {{socket->fd, POLLIN, 0}, {cancel, POLLIN, 0}};
        const pollfd& poller = pollers[0];
        const int ready = ::poll(pollers, cancel >= 0 ? 2 : 1,
                                 int(std::max<long long>(0, std::min<long long>(left, INT32_MAX))));
        if (ready < 0 && errno != EINTR)
            return Fail(reply, IP_GENERAL_FAILURE);
        if (cancel >= 0 && (pollers[1].revents & POLLIN))
            return Fail(reply, kCancelled);
        if (ready <= 0) {
            if (left <= 0)
                return Fail(reply, IP_REQ_TIMED_OUT);
            continue;
        }
        const auto roundTrip = std::uint32_t(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
        Answer answer;
        if (socket->raw) {
            const ssize_t received = ::recv(socket->fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
            if (received > 0)
                answer = ParseRaw(buffer.data(), std::size_t(received), *socket);
        } else {
            bool drained = false;
            if (poller.revents & POLLERR) {
                answer = ReceiveDatagram(*socket, buffer, true, drained);
                if (drained) {
                    // A pending socket error without a queued message: clear it.
                    int error = 0;
                    socklen_t length = sizeof error;
                    ::getsockopt(socket->fd, SOL_SOCKET, SO_ERROR, &error, &length);
                }
            } else if (poller.revents & POLLIN) {
                answer = ReceiveDatagram(*socket, buffer, false, drained);
            }
        }
        if (answer.matches) {
            WriteReply(reply, answer, roundTrip, replySize);
            return 1;
        }
        // Others' messages (a raw socket sees the whole host's) must not
        // keep the request alive past its time-out.
        if (Clock::now() >= deadline)
            return Fail(reply, IP_REQ_TIMED_OUT);
    }
}
