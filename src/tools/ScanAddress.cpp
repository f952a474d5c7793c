#include "tools/ScanAddress.h"

#include "netstack/Ipv6Text.h"
#include "tools/Ipv6Literal.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

ScanAddress ScanAddress::V4(quint32 hostOrder)
{
    ScanAddress address;
    const quint32 network = htonl(hostOrder);
    std::memcpy(address.m_bytes.data(), &network, sizeof network);
    return address;
}

ScanAddress ScanAddress::V6(const std::array<quint8, 16>& bytes, unsigned scope)
{
    ScanAddress address;
    address.m_family = Family::V6;
    address.m_bytes = bytes;
    address.m_scope = scope;
    return address;
}

std::optional<ScanAddress> ScanAddress::Parse(const QString& text, int* errorId)
{
    int error = Ipv6Literal::kInvalidAddress;
    std::optional<ScanAddress> address;
    in_addr v4{};
    if (inet_pton(AF_INET, text.toLatin1().constData(), &v4) == 1) {
        address = V4(ntohl(v4.s_addr));
    } else if (text.contains(u':')) {
        if (const std::optional<Ipv6Literal> literal = Ipv6Literal::Parse(text, error))
            address = V6(literal->bytes, literal->scope);
    }
    if (errorId)
        *errorId = address ? 0 : error;
    return address;
}

quint32 ScanAddress::V4HostOrder() const
{
    return LowBitsAt(0);
}

quint32 ScanAddress::LowBits() const
{
    return LowBitsAt(IsV6() ? 12 : 0);
}

quint32 ScanAddress::LowBitsAt(int at) const
{
    quint32 network = 0;
    std::memcpy(&network, m_bytes.data() + at, sizeof network);
    return ntohl(network);
}

ScanAddress ScanAddress::Plus(quint32 offset) const
{
    ScanAddress next = *this;
    const quint32 network = htonl(LowBits() + offset);
    std::memcpy(next.m_bytes.data() + (IsV6() ? 12 : 0), &network, sizeof network);
    return next;
}

QString ScanAddress::Text() const
{
    char text[INET6_ADDRSTRLEN] = {};
    // inet_ntop writes RFC 5952 text, a mapped address with its dotted tail.
    inet_ntop(IsV6() ? AF_INET6 : AF_INET, m_bytes.data(), text, sizeof text);
    if (!m_scope)
        return QString::fromLatin1(text);
    // Scoped, so link-local: never a mapped address, which the page text writes differently.
    IN6_ADDR address;
    std::memcpy(address.u, m_bytes.data(), sizeof address.u);
    return Ipv6Text::Format(address, m_scope);
}

unsigned ScanAddress::SocketAddress(sockaddr_storage& storage, quint16 port) const
{
    std::memset(&storage, 0, sizeof storage);
    if (IsV6()) {
        auto& v6 = reinterpret_cast<sockaddr_in6&>(storage);
        v6.sin6_family = AF_INET6;
        v6.sin6_port = htons(port);
        std::memcpy(&v6.sin6_addr, m_bytes.data(), 16);
        v6.sin6_scope_id = m_scope;
        return sizeof v6;
    }
    auto& v4 = reinterpret_cast<sockaddr_in&>(storage);
    v4.sin_family = AF_INET;
    v4.sin_port = htons(port);
    std::memcpy(&v4.sin_addr, m_bytes.data(), 4);
    return sizeof v4;
}
