#include "platform/ResolvConf.h"
#include "platform/SnmpCounters.h"
#include "platform/SystemPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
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

    // A system file past the size cap is a failed read, however large it
    // is (256 MB here, sparse); one within it reads whole.
    void systemFilesCapped()
    {
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath("proc/net") && QDir(root.path()).mkpath("etc"));
        auto sized = [&](const QString& path, qint64 size) {
            QFile file(root.path() + path);
            return file.open(QIODevice::WriteOnly) && file.resize(size);
        };
        QVERIFY(sized("/proc/net/snmp", 256 * 1024 * 1024));
        QVERIFY(sized("/etc/os-release", SystemPaths::kMostBytes + 1));
        QVERIFY(sized("/etc/resolv.conf", SystemPaths::kMostBytes));
        SystemPaths::SetRoot(root.path());
        bool snmpRead = true, releaseRead = true, resolvRead = false;
        const QByteArray snmp = SystemPaths::Read("/proc/net/snmp", &snmpRead);
        const QByteArray release = SystemPaths::Read("/etc/os-release", &releaseRead);
        const QByteArray resolv = SystemPaths::Read("/etc/resolv.conf", &resolvRead);
        SystemPaths::SetRoot("/");
        QVERIFY(!snmpRead && snmp.isEmpty());
        QVERIFY(!releaseRead && release.isEmpty());
        QVERIFY(resolvRead);
        QCOMPARE(resolv.size(), SystemPaths::kMostBytes);

        // Files of /proc tell no size and come in pieces: read to the end.
        bool mapsRead = false;
        const QByteArray maps = SystemPaths::Read("/proc/self/maps", &mapsRead);
        QVERIFY(mapsRead);
        QVERIFY(maps.size() > 8192);
        QVERIFY(maps.endsWith('\n'));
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
