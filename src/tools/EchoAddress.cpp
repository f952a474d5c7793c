#include "tools/EchoAddress.h"

#include "netstack/Ipv6Text.h"
#include "util/Format.h"

#include <cstring>

EchoAddress EchoAddress::Ipv6(const IN6_ADDR& address, ULONG scope)
{
    EchoAddress echo;
    echo.ipv6 = true;
    echo.v6 = address;
    echo.scope = scope;
    return echo;
}

QString EchoAddress::Text() const
{
    return ipv6 ? Ipv6Text::Format(v6, scope) : FormatIpAddress(v4);
}

bool EchoAddress::operator==(const EchoAddress& other) const
{
    if (ipv6 != other.ipv6)
        return false;
    // The scope names the way out, not the address: a reply says it or not.
    return ipv6 ? std::memcmp(v6.u, other.v6.u, sizeof v6.u) == 0 : v4 == other.v4;
}
