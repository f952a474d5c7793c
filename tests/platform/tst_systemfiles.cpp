#include "platform/ResolvConf.h"
#include "platform/SnmpCounters.h"

#include <QFile>
#include <QTest>

#include <arpa/inet.h>

// /proc/net/snmp (recorded on this machine's kernel) and resolv.conf texts.
class TestSystemFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void snmpRecordedSample()
    {
        QFile file(QStringLiteral(QUILLON_TEST_FIXTURES "/snmp"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const SnmpCounters snmp = SnmpCounters::Parse(file.readAll());
        for (const char* section : {"Ip", "Icmp", "IcmpMsg", "Tcp", "Udp", "UdpLite"})
            QVERIFY2(snmp.HasSection(section), section);
        QCOMPARE(snmp.Counter32("Ip", "DefaultTTL"), 64u);
        QCOMPARE(snmp.Counter32("Ip", "Forwarding"), 2u);
        QCOMPARE(snmp.Counter32("Tcp", "RtoAlgorithm"), 1u);
        QCOMPARE(snmp.Counter32("Tcp", "RtoMin"), 200u);
        // "no limit" reads as -1 in the 32-bit field
        QCOMPARE(snmp.Counter32("Tcp", "MaxConn"), 0xFFFFFFFFu);
        QCOMPARE(snmp.Counter32("Ip", "NoSuchColumn"), 0u);
    }

    // Columns are found by name whatever their order, counters past 32 bits
    // wrap, and a header line without its value line is ignored.
    void snmpByNameAndWrapping()
    {
        const SnmpCounters snmp = SnmpCounters::Parse("Udp: NoPorts InDatagrams\n"
                                                      "Udp: 7 4294967301\n"
                                                      "Tcp: ActiveOpens PassiveOpens\n"
                                                      "Ip: Forwarding DefaultTTL\n"
                                                      "Ip: 1 63\n");
        QCOMPARE(snmp.Counter32("Udp", "InDatagrams"), 5u);
        QCOMPARE(snmp.Value("Udp", "InDatagrams"), 4294967301LL);
        QCOMPARE(snmp.Counter32("Udp", "NoPorts"), 7u);
        QVERIFY(!snmp.HasSection("Tcp"));
        QCOMPARE(snmp.Counter32("Ip", "DefaultTTL"), 63u);
    }

    void resolvConf_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("domain");
        QTest::addColumn<QStringList>("servers");
        QTest::newRow("domain and servers")
            << QByteArray("# generated\ndomain lab.example\nnameserver 198.18.0.53\nnameserver ::1\n"
                          "nameserver 198.18.0.54\noptions timeout:1\n")
            << QByteArray("lab.example") << QStringList{"198.18.0.53", "198.18.0.54"};
        QTest::newRow("search gives the domain")
            << QByteArray("search one.example two.example\n; comment\nnameserver\tx\n")
            << QByteArray("one.example") << QStringList{};
        QTest::newRow("empty") << QByteArray() << QByteArray() << QStringList{};
    }

    void resolvConf()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, domain);
        QFETCH(QStringList, servers);
        const ResolvConf conf = ResolvConf::Parse(text);
        QCOMPARE(conf.domain, domain);
        QStringList parsed;
        for (std::uint32_t server : conf.nameServers)
            parsed << QString::fromLatin1(inet_ntoa(in_addr{server}));
        QCOMPARE(parsed, servers);
    }
};

QTEST_GUILESS_MAIN(TestSystemFiles)
#include "tst_systemfiles.moc"
