#pragma once

#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>

struct sockaddr_storage;

// An address the scanner visits, of either family. IPv4 addresses keep the
// number a range counts with (host byte order); both families keep the
// bytes in network order for the sockets.
class ScanAddress
{
public:
    enum class Family { V4, V6 };

    static ScanAddress V4(quint32 hostOrder);
    // `scope`: the interface a link-local address is reached on; 0 for none.
    static ScanAddress V6(const std::array<quint8, 16>& bytes, unsigned scope = 0);
    // A dotted IPv4 address or an IPv6 literal with the zone rules of
    // Ipv6Literal; nothing for anything else (names, prefixes, blanks), with
    // `errorId` (when given) the string that says why.
    static std::optional<ScanAddress> Parse(const QString& text, int* errorId = nullptr);

    Family GetFamily() const { return m_family; }
    bool IsV6() const { return m_family == Family::V6; }
    // IPv4 only: the address as a number, first octet most significant.
    quint32 V4HostOrder() const;
    const std::array<quint8, 16>& Bytes() const { return m_bytes; }
    unsigned Scope() const { return m_scope; }

    // `offset` added to the address's last 32 bits (IPv4: the address).
    ScanAddress Plus(quint32 offset) const;
    // The last 32 bits as a number (IPv4: the address).
    quint32 LowBits() const;

    // Dotted, or RFC 5952 (an IPv4-mapped address in its dotted form too),
    // with "%" and the interface's name for a scoped address.
    QString Text() const;
    // The socket address with `port` (host byte order); its length.
    unsigned SocketAddress(sockaddr_storage& storage, quint16 port) const;

    friend bool operator==(const ScanAddress&, const ScanAddress&) = default;

private:
    quint32 LowBitsAt(int at) const;

    Family m_family = Family::V4;
    std::array<quint8, 16> m_bytes{}; // IPv4 in the first four
    unsigned m_scope = 0;
};
