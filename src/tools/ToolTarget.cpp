#include "tools/ToolTarget.h"

#include "netstack/IpHelper.h"
#include "util/Format.h"
#include "util/StringTable.h"

#include <arpa/inet.h>
#include <net/if.h>

#include <cstring>

namespace {

ToolTarget Refused(int errorId)
{
    ToolTarget target;
    target.errorId = errorId;
    return target;
}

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

ToolTarget Ipv6Literal(const QString& host)
{
    const qsizetype percent = host.indexOf(u'%');
    const QString text = percent < 0 ? host : host.left(percent);
    in6_addr address{};
    if (inet_pton(AF_INET6, text.toLatin1().constData(), &address) != 1)
        return Refused(ToolTarget::kInvalidAddress);
    unsigned scope = 0;
    if (percent >= 0) {
        if (!NeedsZone(address))
            return Refused(ToolTarget::kZoneNotLinkLocal);
        scope = ZoneIndex(host.mid(percent + 1));
        if (scope == 0)
            return Refused(ToolTarget::kNoSuchZone);
    } else if (NeedsZone(address)) {
        return Refused(ToolTarget::kZoneMissing);
    }
    IN6_ADDR v6;
    std::memcpy(v6.u, &address, sizeof v6.u);
    ToolTarget target;
    target.resolved = true;
    target.address = EchoAddress::Ipv6(v6, scope);
    return target;
}

} // namespace

ToolTarget ToolTarget::Resolve(const IpHelper& ipHelper, const QString& host)
{
    // No name and no dotted address has a colon.
    if (host.contains(u':'))
        return Ipv6Literal(host);
    ToolTarget target;
    if (HasNoLetters(host)) {
        // 255.255.255.255 reads as INADDR_NONE too and is refused with it.
        const IPAddr address = inet_addr(host.toLatin1().constData());
        target.address = address;
        target.resolved = address != INADDR_NONE;
        if (!target.resolved)
            target.errorId = kInvalidAddress;
        return target;
    }
    IN6_ADDR first{};
    bool ipv6 = false;
    target.errorId = ipHelper.ResolveHostName(first, ipv6, host);
    target.resolved = target.errorId == 0;
    if (ipv6) {
        target.address = EchoAddress::Ipv6(first);
    } else {
        IPAddr address;
        std::memcpy(&address, first.u, sizeof address);
        target.address = address;
    }
    return target;
}

QString ToolTarget::ErrorText() const
{
    return LoadString(errorId);
}
