#include "tools/ToolTarget.h"

#include "netstack/IpHelper.h"
#include "tools/Ipv6Literal.h"
#include "util/Format.h"
#include "util/StringTable.h"

#include <arpa/inet.h>

#include <cstring>

namespace {

ToolTarget Refused(int errorId)
{
    ToolTarget target;
    target.errorId = errorId;
    return target;
}

ToolTarget Ipv6Target(const QString& host)
{
    int errorId = 0;
    const std::optional<Ipv6Literal> literal = Ipv6Literal::Parse(host, errorId);
    if (!literal)
        return Refused(errorId);
    IN6_ADDR v6;
    std::memcpy(v6.u, literal->bytes.data(), sizeof v6.u);
    ToolTarget target;
    target.resolved = true;
    target.address = EchoAddress::Ipv6(v6, literal->scope);
    return target;
}

} // namespace

ToolTarget ToolTarget::Resolve(const IpHelper& ipHelper, const QString& host)
{
    // No name and no dotted address has a colon.
    if (host.contains(u':'))
        return Ipv6Target(host);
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
