#include "HelperArguments.h"

#include <QList>

#include <algorithm>

#include <arpa/inet.h>
#include <climits>

namespace {

// A decimal number of at most `digits` digits without sign or leading zero.
std::optional<unsigned> Decimal(QStringView text, int digits)
{
    if (text.isEmpty() || text.size() > digits || (text.size() > 1 && text.front() == u'0'))
        return std::nullopt;
    unsigned value = 0;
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
