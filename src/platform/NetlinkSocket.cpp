#include "platform/NetlinkSocket.h"

#include <linux/netlink.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// The kernel fills dump answers up to 32 KiB (more on large pages); a bigger
// buffer costs nothing and keeps MSG_TRUNC away.
constexpr int kReceiveBufferSize = 64 * 1024;
constexpr int kDumpAttempts = 4;
constexpr int kReceiveTimeoutSeconds = 5;

} // namespace

NetlinkSocket::NetlinkSocket(int protocol)
{
    m_fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, protocol);
    if (m_fd < 0) {
        m_openError = errno;
        return;
    }
    // A dump never needs long; a kernel that does not answer must not hang
    // a worker for ever.
    timeval timeout{kReceiveTimeoutSeconds, 0};
    ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);

    sockaddr_nl local{};
    local.nl_family = AF_NETLINK;
    socklen_t length = sizeof local;
    if (::bind(m_fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0
        || ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&local), &length) != 0) {
        m_openError = errno;
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    m_portId = local.nl_pid;
    m_buffer.resize(kReceiveBufferSize);
}

NetlinkSocket::~NetlinkSocket()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

int NetlinkSocket::Send(QByteArray& request, std::uint16_t flags)
{
    if (m_fd < 0)
        return m_openError;
    if (request.size() < int(sizeof(nlmsghdr)))
        return EINVAL;
    auto* header = reinterpret_cast<nlmsghdr*>(request.data());
    header->nlmsg_len = std::uint32_t(request.size());
    header->nlmsg_flags = flags;
    header->nlmsg_seq = ++m_sequence;
    header->nlmsg_pid = m_portId;

    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    for (;;) {
        const ssize_t sent = ::sendto(m_fd, request.constData(), size_t(request.size()), 0,
                                      reinterpret_cast<sockaddr*>(&kernel), sizeof kernel);
        if (sent >= 0)
            return 0;
        if (errno != EINTR)
            return errno;
    }
}

int NetlinkSocket::Receive(std::uint32_t sequence, const Each* each, bool& interrupted)
{
    for (;;) {
        sockaddr_nl from{};
        iovec vector{m_buffer.data(), size_t(m_buffer.size())};
        msghdr message{};
        message.msg_name = &from;
        message.msg_namelen = sizeof from;
        message.msg_iov = &vector;
        message.msg_iovlen = 1;
        const ssize_t received = ::recvmsg(m_fd, &message, 0);
        if (received < 0) {
            if (errno == EINTR)
                continue;
            return errno == EAGAIN ? ETIMEDOUT : errno;
        }
        if (message.msg_flags & MSG_TRUNC)
            return EMSGSIZE;
        if (from.nl_pid != 0)
            continue; // not the kernel

        int remaining = int(received);
        for (auto* header = reinterpret_cast<const nlmsghdr*>(m_buffer.constData()); NLMSG_OK(header, remaining);
             header = NLMSG_NEXT(header, remaining)) {
            // Late answers to an earlier, abandoned request share the socket.
            if (header->nlmsg_seq != sequence || header->nlmsg_pid != m_portId)
                continue;
            if (header->nlmsg_flags & NLM_F_DUMP_INTR)
                interrupted = true;
            if (header->nlmsg_type == NLMSG_DONE) {
                int status = 0;
                if (header->nlmsg_len >= NLMSG_LENGTH(sizeof status))
                    std::memcpy(&status, NLMSG_DATA(header), sizeof status);
                return status < 0 ? -status : 0;
            }
            if (header->nlmsg_type == NLMSG_ERROR) {
                if (header->nlmsg_len < NLMSG_LENGTH(sizeof(nlmsgerr)))
                    return EPROTO;
                nlmsgerr error;
                std::memcpy(&error, NLMSG_DATA(header), sizeof error);
                // An error of 0 is the acknowledgement of a plain request.
                return -error.error;
            }
            if (each)
                (*each)(QByteArrayView(reinterpret_cast<const char*>(header),
                                       std::min(int(NLMSG_ALIGN(header->nlmsg_len)), remaining)));
        }
    }
}

int NetlinkSocket::Dump(QByteArray request, QByteArray& messages)
{
    const qsizetype start = messages.size();
    return Dump(
        std::move(request), [&messages](QByteArrayView message) { messages.append(message); },
        [&messages, start] { messages.truncate(start); });
}

int NetlinkSocket::Dump(QByteArray request, const Each& each, const std::function<void()>& restart)
{
    for (int attempt = 0; attempt < kDumpAttempts; ++attempt) {
        if (attempt > 0)
            restart();
        if (const int error = Send(request, NLM_F_REQUEST | NLM_F_DUMP))
            return error;
        bool interrupted = false;
        if (const int error = Receive(m_sequence, &each, interrupted))
            return error;
        if (!interrupted)
            return 0;
    }
    return EAGAIN;
}

int NetlinkSocket::Request(QByteArray request)
{
    if (const int error = Send(request, NLM_F_REQUEST | NLM_F_ACK))
        return error;
    bool interrupted = false;
    return Receive(m_sequence, nullptr, interrupted);
}
