#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <cstdint>

// What the resolver configuration says about DNS: the domain ("domain", or
// the first "search" entry when there is none) and the IPv4 name servers in
// file order (network byte order).
struct ResolvConf
{
    QByteArray domain;
    QList<std::uint32_t> nameServers;

    static ResolvConf Parse(QByteArrayView text);
};
