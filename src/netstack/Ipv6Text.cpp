#include "netstack/Ipv6Text.h"

#include "util/Format.h"

#include <net/if.h>

#include <array>
#include <cstring>

bool Ipv6Text::IsV4Mapped(const IN6_ADDR& address)
{
    static constexpr BYTE kPrefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    return std::memcmp(address.u, kPrefix, sizeof kPrefix) == 0;
}

bool Ipv6Text::IsUnspecified(const IN6_ADDR& address)
{
    static constexpr BYTE kZero[16] = {};
    return std::memcmp(address.u, kZero, sizeof kZero) == 0;
}

QString Ipv6Text::PrefixLength(DWORD length)
{
    return QLatin1Char('/') + QString::number(length);
}

QString Ipv6Text::Format(const IN6_ADDR& address, DWORD scopeId)
{
    QString text;
    if (IsV4Mapped(address)) {
        quint32 v4;
        std::memcpy(&v4, address.u + 12, sizeof v4);
        text = FormatIpAddress(v4);
    } else {
        std::array<unsigned, 8> groups;
        for (int i = 0; i < 8; ++i)
            groups[size_t(i)] = unsigned(address.u[2 * i]) << 8 | address.u[2 * i + 1];
        int bestStart = -1, bestLength = 1;
        for (int i = 0; i < 8;) {
            if (groups[size_t(i)] != 0) {
                ++i;
                continue;
            }
            int end = i;
            while (end < 8 && groups[size_t(end)] == 0)
                ++end;
            if (end - i > bestLength) {
                bestStart = i;
                bestLength = end - i;
            }
            i = end;
        }
        for (int i = 0; i < 8; ++i) {
            if (i == bestStart) {
                text += QStringLiteral("::");
                i += bestLength - 1;
                continue;
            }
            if (!text.isEmpty() && !text.endsWith(QLatin1Char(':')))
                text += QLatin1Char(':');
            text += QString::number(groups[size_t(i)], 16);
        }
    }
    if (scopeId != 0) {
        std::array<char, IF_NAMESIZE> name{};
        text += QLatin1Char('%');
        text += if_indextoname(scopeId, name.data()) ? QString::fromLocal8Bit(name.data()) : QString::number(scopeId);
    }
    return text;
}
