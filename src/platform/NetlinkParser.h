#pragma once

#include "platform/NetlinkRecords.h"

#include <QByteArrayView>

#include <vector>

// Parsers for rtnetlink and sock_diag dumps: they take the messages as bytes
// (back to back, as NetlinkSocket::Dump collects them) and skip whatever is
// malformed or of another type, so a recorded dump replays exactly.
class NetlinkParser
{
public:
    static std::vector<LinkRecord> Links(QByteArrayView messages);
    static std::vector<AddressRecord> Addresses(QByteArrayView messages);
    static std::vector<Address6Record> Addresses6(QByteArrayView messages);
    static std::vector<RouteRecord> Routes(QByteArrayView messages);
    static std::vector<Route6Record> Routes6(QByteArrayView messages);
    static std::vector<NeighbourRecord> Neighbours(QByteArrayView messages);
    static std::vector<Neighbour6Record> Neighbours6(QByteArrayView messages);
    static std::vector<SocketRecord> Sockets(QByteArrayView messages);
    // The same, appended to `sockets`: a dump parsed as it arrives.
    static void AppendSockets(QByteArrayView messages, std::vector<SocketRecord>& sockets);
};
