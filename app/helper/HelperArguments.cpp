#include "HelperArguments.h"

#include <QByteArray>
#include <QList>

#include <algorithm>

#include <arpa/inet.h>
#include <net/if.h>
#include <climits>

namespace {

// A decimal number of at most `digits` digits without sign or leading zero.
std::optional<std::uint64_t> Decimal(QStringView text, int digits)
{
    if (text.isEmpty() || text.size() > digits || (text.size() > 1 && text.front() == u'0'))
        return std::nullopt;
    std::uint64_t value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + unsigned(c.unicode() - u'0');
    }
    return value;
}

} // namespace

namespace HelperArguments {

std::optional<std::uint32_t> Ipv4Address(QStringView text)
{
    std::uint32_t hostOrder = 0;
    int parts = 0;
    for (QStringView part : text.split(u'.')) {
        const auto value = Decimal(part, 3);
        if (!value || *value > 255 || ++parts > 4)
            return std::nullopt;
        hostOrder = hostOrder << 8 | *value;
    }
    if (parts != 4)
        return std::nullopt;
    return htonl(hostOrder);
}

std::optional<std::array<std::uint8_t, 16>> Ipv6Address(QStringView text)
{
    // inet_pton takes several spellings of one address; only the one
    // inet_ntop writes back is taken, which leaves out zones too.
    if (text.size() >= INET6_ADDRSTRLEN)
        return std::nullopt;
    const QByteArray latin = text.toLatin1();
    std::array<std::uint8_t, 16> address{};
    char canonical[INET6_ADDRSTRLEN] = {};
    if (inet_pton(AF_INET6, latin.constData(), address.data()) != 1
        || !inet_ntop(AF_INET6, address.data(), canonical, sizeof canonical) || latin != canonical)
        return std::nullopt;
    static constexpr std::uint8_t kMappedPrefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    if (std::equal(std::begin(kMappedPrefix), std::end(kMappedPrefix), address.begin()))
        return std::nullopt; // such a connection is an IPv4 one
    return address;
}

std::optional<std::uint64_t> Number(QStringView text, std::uint64_t most)
{
    const auto value = Decimal(text, 19);
    if (!value || *value == 0 || *value > most)
        return std::nullopt;
    return value;
}

std::optional<std::uint16_t> Port(QStringView text)
{
    const auto value = Decimal(text, 5);
    if (!value || *value == 0 || *value > 65535)
        return std::nullopt;
    return htons(std::uint16_t(*value));
}

bool IsUnicast(std::uint32_t address)
{
    const std::uint32_t hostOrder = ntohl(address);
    const bool multicast = (hostOrder >> 28) == 0xE;
    return hostOrder != 0 && hostOrder != 0xFFFFFFFF && !multicast;
}

bool IsUnicast(const std::array<std::uint8_t, 16>& address)
{
    const bool unspecified = std::all_of(address.begin(), address.end(), [](std::uint8_t b) { return b == 0; });
    return !unspecified && address[0] != 0xff;
}

bool IsLinkLocal(const std::array<std::uint8_t, 16>& address)
{
    return address[0] == 0xfe && (address[1] & 0xc0) == 0x80;
}

std::optional<std::uint32_t> InterfaceIndex(QStringView text)
{
    const auto index = Number(text, INT_MAX);
    char name[IF_NAMESIZE] = {};
    if (!index || !if_indextoname(unsigned(*index), name))
        return std::nullopt;
    return std::uint32_t(*index);
}

bool IsPlainName(QStringView text, qsizetype maxLength)
{
    if (text.isEmpty() || text.size() > maxLength || text.front() == u'-')
        return false;
    return std::none_of(text.begin(), text.end(), [](QChar c) {
        return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format
               || c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph;
    });
}

bool IsAbsolutePath(QStringView text)
{
    return text.startsWith(u'/') && IsPlainName(text, PATH_MAX - 1);
}

} // namespace HelperArguments
