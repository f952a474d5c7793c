#include "platform/SmbListener.h"

#include "platform/NetlinkParser.h"
#include "platform/NetlinkSocket.h"
#include "platform/SystemPaths.h"

#include <QList>
#include <QString>

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <netinet/tcp.h>

#include <cstring>

namespace {

constexpr std::uint16_t kSmbPort = 445;
constexpr std::uint16_t kNetbiosSessionPort = 139;

// A filter the kernel runs on each listening socket: local port 445 or 139.
// An op jumps `yes` or `no` bytes on; landing exactly on the end accepts,
// 4 bytes past it rejects. The jump in the middle keeps the second test on
// the path the kernel checks the program along.
struct PortFilter
{
    inet_diag_bc_op smb{INET_DIAG_BC_S_EQ, 8, 12};
    inet_diag_bc_op smbPort{0, 0, kSmbPort};
    inet_diag_bc_op accept{INET_DIAG_BC_JMP, 4, 12};
    inet_diag_bc_op netbios{INET_DIAG_BC_S_EQ, 8, 12};
    inet_diag_bc_op netbiosPort{0, 0, kNetbiosSessionPort};
};

QByteArray Request(int family)
{
    inet_diag_req_v2 request{};
    request.sdiag_family = std::uint8_t(family);
    request.sdiag_protocol = IPPROTO_TCP;
    request.idiag_states = 1u << TCP_LISTEN;
    const PortFilter filter;

    const int attributeLength = int(NLA_HDRLEN + sizeof filter);
    QByteArray message(int(NLMSG_SPACE(sizeof request)) + NLA_ALIGN(attributeLength), '\0');
    auto* header = reinterpret_cast<nlmsghdr*>(message.data());
    header->nlmsg_type = SOCK_DIAG_BY_FAMILY;
    char* body = message.data() + NLMSG_HDRLEN;
    std::memcpy(body, &request, sizeof request);
    char* attribute = message.data() + NLMSG_SPACE(sizeof request);
    const nlattr bytecode{std::uint16_t(attributeLength), INET_DIAG_REQ_BYTECODE};
    std::memcpy(attribute, &bytecode, sizeof bytecode);
    std::memcpy(attribute + NLA_HDRLEN, &filter, sizeof filter);
    return message;
}

bool IsSmbPort(std::uint16_t port)
{
    return port == kSmbPort || port == kNetbiosSessionPort;
}

// A recorded system has only the kernel's text tables: "sl local_address
// rem_address st ...", state 0A listening.
bool ListensInRecordedTables()
{
    for (const char* path : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        const QList<QByteArray> lines = SystemPaths::Read(QString::fromLatin1(path)).split('\n');
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QList<QByteArray> fields = lines[i].simplified().split(' ');
            if (fields.size() < 4 || fields[3] != "0A")
                continue;
            const qsizetype colon = fields[1].lastIndexOf(':');
            bool ok = false;
            const std::uint16_t port = fields[1].mid(colon + 1).toUShort(&ok, 16);
            if (ok && colon > 0 && IsSmbPort(port))
                return true;
        }
    }
    return false;
}

} // namespace

bool SmbListener::Listens()
{
    if (SystemPaths::Root() != QLatin1String("/"))
        return ListensInRecordedTables();
    NetlinkSocket socket(NETLINK_SOCK_DIAG);
    for (int family : {AF_INET, AF_INET6}) {
        QByteArray messages;
        if (socket.Dump(Request(family), messages) != 0)
            continue;
        for (const SocketRecord& record : NetlinkParser::Sockets(messages)) {
            if (record.state == TCP_LISTEN && IsSmbPort(ntohs(record.sourcePort)))
                return true;
        }
    }
    return false;
}
