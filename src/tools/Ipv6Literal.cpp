#include "tools/Ipv6Literal.h"

#include <arpa/inet.h>
#include <net/if.h>

#include <algorithm>
#include <cstring>

namespace {

// Addresses that mean something only on one link: the system cannot send to
// them without the interface.
bool NeedsZone(const in6_addr& address)
{
    return IN6_IS_ADDR_LINKLOCAL(&address) || IN6_IS_ADDR_MC_LINKLOCAL(&address) || IN6_IS_ADDR_MC_NODELOCAL(&address);
}

// The interface index a zone names (by name, or by a number that is an
// interface's index); 0 when none of this computer's has it.
unsigned ZoneIndex(const QString& zone)
{
    const QByteArray name = zone.toLocal8Bit();
    if (name.isEmpty() || name.size() >= IF_NAMESIZE)
        return 0;
    if (const unsigned index = if_nametoindex(name.constData()))
        return index;
    bool number = false;
    const unsigned index = zone.toUInt(&number);
    char found[IF_NAMESIZE];
    return number && if_indextoname(index, found) ? index : 0;
}

bool IsAddress(const QString& text, in6_addr& address)
{
    return inet_pton(AF_INET6, text.toLatin1().constData(), &address) == 1;
}

} // namespace

std::optional<Ipv6Literal> Ipv6Literal::Parse(const QString& text, int& errorId)
{
    errorId = 0;
    const qsizetype percent = text.indexOf(u'%');
    in6_addr address{};
    if (!IsAddress(percent < 0 ? text : text.left(percent), address)) {
        errorId = kInvalidAddress;
        return std::nullopt;
    }
    Ipv6Literal literal;
    if (percent >= 0) {
        if (!NeedsZone(address))
            errorId = kZoneNotLinkLocal;
        else if (!(literal.scope = ZoneIndex(text.mid(percent + 1))))
            errorId = kNoSuchZone;
    } else if (NeedsZone(address)) {
        errorId = kZoneMissing;
    }
    if (errorId)
        return std::nullopt;
    std::memcpy(literal.bytes.data(), &address, literal.bytes.size());
    return literal;
}

bool Ipv6Literal::IsWellFormed(const QString& text)
{
    const qsizetype percent = text.indexOf(u'%');
    in6_addr address{};
    if (text.size() > kMaxLength || !IsAddress(percent < 0 ? text : text.left(percent), address))
        return false;
    return percent < 0 || IsZoneText(QStringView(text).mid(percent + 1));
}

bool Ipv6Literal::IsZoneText(QStringView zone)
{
    return !zone.isEmpty() && zone.size() < IF_NAMESIZE && std::all_of(zone.begin(), zone.end(), [](QChar c) {
        return c.unicode() > u' ' && c.unicode() < 0x7F && c != u'/' && c != u':' && c != u'%';
    });
}
