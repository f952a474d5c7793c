#include "platform/MibMapping.h"

#include <QTest>

#include <arpa/inet.h>
#include <linux/if.h>
#include <linux/if_arp.h>
#include <linux/neighbour.h>
#include <linux/rtnetlink.h>
#include <netinet/tcp.h>

class TestMibMapping : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void interfaceType_data()
    {
        QTest::addColumn<int>("hardwareType");
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<bool>("wireless");
        QTest::addColumn<uint>("type");
        QTest::newRow("ethernet") << ARPHRD_ETHER << QByteArray() << false << 6u;
        QTest::newRow("veth") << ARPHRD_ETHER << QByteArray("veth") << false << 6u;
        QTest::newRow("wireless") << ARPHRD_ETHER << QByteArray() << true << 71u;
        QTest::newRow("bridge") << ARPHRD_ETHER << QByteArray("bridge") << false << 209u;
        QTest::newRow("loopback") << ARPHRD_LOOPBACK << QByteArray() << false << 24u;
        QTest::newRow("ppp") << ARPHRD_PPP << QByteArray() << false << 23u;
        QTest::newRow("gre") << ARPHRD_IPGRE << QByteArray("gre") << false << 131u;
        QTest::newRow("wireguard") << ARPHRD_NONE << QByteArray("wireguard") << false << 131u;
        QTest::newRow("tun") << ARPHRD_NONE << QByteArray("tun") << false << 1u;
    }

    void interfaceType()
    {
        QFETCH(int, hardwareType);
        QFETCH(QByteArray, kind);
        QFETCH(bool, wireless);
        QFETCH(uint, type);
        QCOMPARE(MibMapping::InterfaceType(std::uint16_t(hardwareType), kind, wireless), type);
    }

    void operStatus_data()
    {
        QTest::addColumn<int>("operState");
        QTest::addColumn<uint>("flags");
        QTest::addColumn<uint>("status");
        const uint upRunning = IFF_UP | IFF_RUNNING;
        QTest::newRow("up") << int(IF_OPER_UP) << upRunning << 5u;
        QTest::newRow("admin down") << int(IF_OPER_DOWN) << 0u << 0u;
        QTest::newRow("no carrier") << int(IF_OPER_DOWN) << uint(IFF_UP) << 2u;
        QTest::newRow("loopback unknown, running") << int(IF_OPER_UNKNOWN) << upRunning << 5u;
        QTest::newRow("unknown, not running") << int(IF_OPER_UNKNOWN) << uint(IFF_UP) << 2u;
        QTest::newRow("dormant") << int(IF_OPER_DORMANT) << upRunning << 3u;
        QTest::newRow("lower layer down") << int(IF_OPER_LOWERLAYERDOWN) << uint(IFF_UP) << 1u;
    }

    void operStatus()
    {
        QFETCH(int, operState);
        QFETCH(uint, flags);
        QFETCH(uint, status);
        QCOMPARE(MibMapping::OperStatus(std::uint8_t(operState), flags), status);
        QCOMPARE(MibMapping::AdminStatus(flags), (flags & IFF_UP) ? 1u : 2u);
    }

    void speed()
    {
        QCOMPARE(MibMapping::Speed(-1), 0u);
        QCOMPARE(MibMapping::Speed(1000), 1000000000u);
        QCOMPARE(MibMapping::Speed(10000), 0xFFFFFFFFu); // past 32 bits: the highest value
    }

    void routeProtocol_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<uint>("mib");
        QTest::newRow("kernel") << int(RTPROT_KERNEL) << 2u;
        QTest::newRow("boot") << int(RTPROT_BOOT) << 3u;
        QTest::newRow("static") << int(RTPROT_STATIC) << 3u;
        QTest::newRow("dhcp") << int(RTPROT_DHCP) << 3u;
        QTest::newRow("redirect") << int(RTPROT_REDIRECT) << 4u;
        QTest::newRow("ospf") << int(RTPROT_OSPF) << 13u;
        QTest::newRow("bgp") << int(RTPROT_BGP) << 14u;
        QTest::newRow("rip") << int(RTPROT_RIP) << 8u;
        QTest::newRow("bird") << int(RTPROT_BIRD) << 1u;
    }

    void routeProtocol()
    {
        QFETCH(int, protocol);
        QFETCH(uint, mib);
        QCOMPARE(MibMapping::RouteProtocol(std::uint8_t(protocol)), mib);
    }

    // A router of another family makes a remote route; the record's IPv4
    // next hop shows it only when it maps an IPv4 address.
    void routeViaIpv6Router()
    {
        RouteRecord route;
        route.preferredSource = inet_addr("198.18.9.1");
        QCOMPARE(MibMapping::RouteType(route), 3u);
        QCOMPARE(MibMapping::NextHop(route), inet_addr("198.18.9.1"));

        route.viaFamily = AF_INET6;
        route.viaAddress = QByteArray::fromHex("fe800000000000000000000000000001");
        QCOMPARE(MibMapping::RouteType(route), 4u);
        QCOMPARE(MibMapping::NextHop(route), 0u);
        route.viaAddress = QByteArray::fromHex("00000000000000000000ffffc6120902");
        QCOMPARE(MibMapping::NextHop(route), inet_addr("198.18.9.2"));
    }

    void neighbourType()
    {
        QCOMPARE(MibMapping::NeighbourType(NUD_PERMANENT), 4u);
        for (std::uint16_t state : {NUD_REACHABLE, NUD_STALE, NUD_DELAY, NUD_PROBE})
            QCOMPARE(MibMapping::NeighbourType(state), 3u);
        for (std::uint16_t state : {NUD_INCOMPLETE, NUD_FAILED})
            QCOMPARE(MibMapping::NeighbourType(state), 2u);
        QCOMPARE(MibMapping::NeighbourType(NUD_NOARP), 1u);
    }

    void tcpState()
    {
        const std::pair<int, uint> states[] = {
            {TCP_ESTABLISHED, 5}, {TCP_SYN_SENT, 3}, {TCP_SYN_RECV, 4}, {TCP_FIN_WAIT1, 6}, {TCP_FIN_WAIT2, 7},
            {TCP_TIME_WAIT, 11},  {TCP_CLOSE, 1},    {TCP_CLOSE_WAIT, 8}, {TCP_LAST_ACK, 10}, {TCP_LISTEN, 2},
            {TCP_CLOSING, 9},     {12, 4}};
        for (const auto& [linux, mib] : states)
            QCOMPARE(MibMapping::TcpState(std::uint8_t(linux)), mib);
    }
};

QTEST_GUILESS_MAIN(TestMibMapping)
#include "tst_mibmapping.moc"
