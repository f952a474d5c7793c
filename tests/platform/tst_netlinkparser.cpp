#include "platform/MibMapping.h"
#include "platform/NetlinkParser.h"

#include <QFile>
#include <QTest>

#include <arpa/inet.h>
#include <linux/if.h>
#include <linux/if_arp.h>
#include <linux/neighbour.h>
#include <linux/rtnetlink.h>
#include <netinet/tcp.h>

#include <algorithm>

// Dumps recorded in the router namespace of the test lab (links, addresses,
// routes, neighbours) and in a host namespace holding known sockets.
class TestNetlinkParser : public QObject
{
    Q_OBJECT

    static QByteArray Fixture(const char* name)
    {
        QFile file(QStringLiteral(QUILLON_TEST_FIXTURES "/") + QLatin1String(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static std::uint32_t Ip(const char* text)
    {
        return inet_addr(text);
    }

    template <typename Record, typename Predicate>
    static const Record* Find(const std::vector<Record>& records, Predicate predicate)
    {
        const auto found = std::find_if(records.begin(), records.end(), predicate);
        return found == records.end() ? nullptr : &*found;
    }

private Q_SLOTS:
    void links()
    {
        const auto links = NetlinkParser::Links(Fixture("links.nl"));
        QCOMPARE(links.size(), size_t(3));
        const LinkRecord& lo = links[0];
        QCOMPARE(lo.name, QByteArray("lo"));
        QCOMPARE(lo.hardwareType, ARPHRD_LOOPBACK);
        QCOMPARE(lo.operState, IF_OPER_UNKNOWN);
        QVERIFY(lo.flags & IFF_UP);
        QCOMPARE(lo.mtu, 65536u);
        const LinkRecord* eth1 = Find(links, [](const LinkRecord& l) { return l.name == "eth1"; });
        QVERIFY(eth1);
        QCOMPARE(eth1->kind, QByteArray("veth"));
        QCOMPARE(eth1->hardwareType, ARPHRD_ETHER);
        QCOMPARE(eth1->operState, IF_OPER_UP);
        QCOMPARE(eth1->hardwareAddress.size(), 6);
        QVERIFY(eth1->hasStats);
        QVERIFY(eth1->rxBytes > 0 && eth1->txPackets > 0);
    }

    void addresses()
    {
        const auto addresses = NetlinkParser::Addresses(Fixture("addresses.nl"));
        QCOMPARE(addresses.size(), size_t(3));
        const AddressRecord* routerSide = Find(addresses, [](const AddressRecord& a) { return a.local == Ip("198.18.2.1"); });
        QVERIFY(routerSide);
        QCOMPARE(routerSide->prefixLength, 24);
        QVERIFY(routerSide->hasBroadcast == false || routerSide->broadcast == Ip("198.18.2.255"));
        QVERIFY(routerSide->flags & IFA_F_PERMANENT);
        QCOMPARE(routerSide->validLifetime, 0xFFFFFFFFu);
    }

    void routes()
    {
        const auto routes = NetlinkParser::Routes(Fixture("routes.nl"));
        std::vector<RouteRecord> main;
        std::copy_if(routes.begin(), routes.end(), std::back_inserter(main),
                     [](const RouteRecord& r) { return r.table == RT_TABLE_MAIN; });
        QCOMPARE(main.size(), size_t(6));
        QVERIFY(routes.size() > main.size()); // the local table came along

        const RouteRecord* blackhole = Find(main, [](const RouteRecord& r) { return r.type == RTN_BLACKHOLE; });
        QVERIFY(blackhole);
        QCOMPARE(blackhole->destination, Ip("198.18.3.0"));
        QCOMPARE(MibMapping::RouteType(*blackhole), 2u);

        const RouteRecord* dhcp = Find(main, [](const RouteRecord& r) { return r.protocol == RTPROT_DHCP; });
        QVERIFY(dhcp);
        QCOMPARE(dhcp->gateway, Ip("198.18.2.11"));
        QCOMPARE(dhcp->priority, 50u);
        QCOMPARE(dhcp->destinationLength, 24);
        QCOMPARE(MibMapping::RouteType(*dhcp), 4u);

        const RouteRecord* connected = Find(main, [](const RouteRecord& r) {
            return r.protocol == RTPROT_KERNEL && r.destination == Ip("198.18.2.0");
        });
        QVERIFY(connected);
        QCOMPARE(connected->preferredSource, Ip("198.18.2.1"));
        QCOMPARE(connected->gateway, 0u);
        QCOMPARE(MibMapping::RouteType(*connected), 3u);
    }

    void neighbours()
    {
        const auto neighbours = NetlinkParser::Neighbours(Fixture("neighbours.nl"));
        const NeighbourRecord* permanent = Find(neighbours, [](const NeighbourRecord& n) { return n.destination == Ip("198.18.2.99"); });
        QVERIFY(permanent);
        QCOMPARE(permanent->hardwareAddress, QByteArray::fromHex("020000000099"));
        QCOMPARE(MibMapping::NeighbourType(permanent->state), 4u);
        const NeighbourRecord* incomplete = Find(neighbours, [](const NeighbourRecord& n) { return n.destination == Ip("198.18.2.77"); });
        QVERIFY(incomplete);
        QVERIFY(incomplete->hardwareAddress.isEmpty());
        QCOMPARE(MibMapping::NeighbourType(incomplete->state), 2u);
        const NeighbourRecord* reachable = Find(neighbours, [](const NeighbourRecord& n) { return n.destination == Ip("198.18.2.10"); });
        QVERIFY(reachable);
        QCOMPARE(MibMapping::NeighbourType(reachable->state), 3u);
    }

    // Listeners on 0.0.0.0:8080, dual-stack [::]:8081, IPv6-only [::]:8082,
    // and one loopback connection to each of the first two.
    void tcpSocketsAsIpv4()
    {
        const auto sockets = NetlinkParser::Sockets(Fixture("sockets-tcp.nl"));
        QCOMPARE(sockets.size(), size_t(7));
        auto port = [](const SocketRecord& s) { return ntohs(s.sourcePort); };

        const SocketRecord* dualStack = Find(sockets, [&](const SocketRecord& s) { return port(s) == 8081 && s.state == TCP_LISTEN; });
        QVERIFY(dualStack && !dualStack->v6Only);
        const auto any = MibMapping::Ipv4(*dualStack);
        QVERIFY(any);
        QCOMPARE(any->localAddress, 0u);

        const SocketRecord* v6Only = Find(sockets, [&](const SocketRecord& s) { return port(s) == 8082; });
        QVERIFY(v6Only && v6Only->v6Only);
        QVERIFY(!MibMapping::Ipv4(*v6Only));

        const SocketRecord* mapped = Find(sockets, [&](const SocketRecord& s) {
            return port(s) == 8081 && s.state == TCP_ESTABLISHED && s.family == AF_INET6;
        });
        QVERIFY(mapped);
        const auto endpoints = MibMapping::Ipv4(*mapped);
        QVERIFY(endpoints);
        QCOMPARE(endpoints->localAddress, Ip("127.0.0.1"));
        QCOMPARE(endpoints->remoteAddress, Ip("127.0.0.1"));
        QCOMPARE(MibMapping::TcpState(mapped->state), 5u);

        const auto udp = NetlinkParser::Sockets(Fixture("sockets-udp.nl"));
        QCOMPARE(udp.size(), size_t(3));
        QCOMPARE(std::count_if(udp.begin(), udp.end(), [](const SocketRecord& s) { return bool(MibMapping::Ipv4(s)); }), 2);
    }

    // A dump cut anywhere, or with a lying length, yields whole records only.
    void truncatedDumps()
    {
        const QByteArray links = Fixture("links.nl");
        for (qsizetype length = 0; length < links.size(); length += 7) {
            const auto parsed = NetlinkParser::Links(links.first(length));
            QVERIFY(parsed.size() < 3);
            for (const LinkRecord& link : parsed)
                QVERIFY(!link.name.isEmpty());
        }
        QByteArray lying = Fixture("routes.nl");
        const std::uint32_t huge = 0x7FFFFFFF;
        std::memcpy(lying.data(), &huge, sizeof huge);
        QVERIFY(NetlinkParser::Routes(lying).empty());
        QVERIFY(NetlinkParser::Sockets(QByteArray(3, '\xff')).empty());
    }
};

QTEST_GUILESS_MAIN(TestNetlinkParser)
#include "tst_netlinkparser.moc"
