#pragma once

#include "tools/EchoAddress.h"
#include "tools/Ipv6Literal.h"

#include <QString>

class IpHelper;

// The host a ping or trace run is aimed at, resolved as the user typed it:
// a text with a colon is an IPv6 address (Ipv6Literal: a link-local one
// with "%" and its zone), a text without letters a dotted address,
// anything else a name, which takes the first address the resolver gives,
// of either family.
struct ToolTarget
{
    static constexpr int kInvalidAddress = Ipv6Literal::kInvalidAddress;

    bool resolved = false;
    EchoAddress address;
    // When not resolved: a string id (kInvalidAddress, an Ipv6Literal
    // refusal) or the socket error code (whose text the string table holds
    // under the same number).
    int errorId = 0;

    static ToolTarget Resolve(const IpHelper& ipHelper, const QString& host);
    QString ErrorText() const;
};
