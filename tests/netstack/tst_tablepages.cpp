#include "FakeIpTables.h"
#include "ListedPage.h"
#include "PageRows.h"
#include "pages/support/TestList.h"

#include "netstack/AddressTablePage.h"
#include "netstack/ArpTablePage.h"
#include "netstack/IpHelper.h"
#include "netstack/RouteTablePage.h"
#include "core/GeneralSettings.h"
#include "util/StringTable.h"

#include <QtTest>

#include <cstring>

namespace {

MIB_IFROW Interface(DWORD index, const char* description)
{
    MIB_IFROW row{};
    row.dwIndex = index;
    row.dwDescrLen = DWORD(std::strlen(description));
    std::memcpy(row.bDescr, description, row.dwDescrLen);
    return row;
}

MIB_IPFORWARDROW Route(const char* destination, const char* mask, const char* nextHop, DWORD ifIndex, DWORD type,
                       DWORD protocol, DWORD age, std::array<DWORD, 5> metrics)
{
    return MIB_IPFORWARDROW{Ipv4(destination), Ipv4(mask), 0, Ipv4(nextHop), ifIndex, type, protocol, age, 0,
                            metrics[0], metrics[1], metrics[2], metrics[3], metrics[4]};
}

constexpr DWORD kUnused = 0xFFFFFFFF;

} // namespace

class TestTablePages : public QObject
{
    Q_OBJECT

    std::unique_ptr<PlatformModules> m_modules;
    std::unique_ptr<IpHelper> m_ip;

    // Shows a page that runs once and waits for its run to end.
    static void ShowOnce(PageWorker& page, TestList& list)
    {
        page.Detach();
        page.Attach(&list);
        list.ResetCounts();
        QTRY_VERIFY(!page.IsBusy());
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_modules = FakeIpTables::Modules();
        m_ip = std::make_unique<IpHelper>(*m_modules, IpHelper::SystemWinsock());
        QCOMPARE(m_ip->GetStartupStatus(), 0);
        GeneralSettings::Set(GeneralSettings::kDefaultMaxItems, 20);
    }

    void init() { FakeIpTables::Clear(); }

    void addressTable()
    {
        FakeIpTables::interfaces = {Interface(1, "lo"), Interface(2, "eth0")};
        FakeIpTables::addresses = {
            {Ipv4("127.0.0.1"), 1, Ipv4("255.0.0.0"), Ipv4("127.255.255.255"), 65535, 0, MIB_IPADDR_PRIMARY},
            {Ipv4("192.168.7.20"), 2, Ipv4("255.255.255.0"), Ipv4("192.168.7.255"), 1500, 0, 0},
            {Ipv4("10.1.2.3"), 99, Ipv4("255.255.0.0"), Ipv4("10.1.255.255"), 3000000000u, 0, 0},
        };
        auto pageOwner = ListedPage<AddressTablePage>(*m_ip);
        AddressTablePage& page = *pageOwner;
        TestList list;
        ShowOnce(page, list);
        const QStringList first = {
            "127.0.0.1 | lo | 255.0.0.0 | 127.255.255.255 | 65,535",
            "192.168.7.20 | eth0 | 255.255.255.0 | 192.168.7.255 | 1,500",
            // No interface 99: the cell keeps what it had, here nothing.
            "10.1.2.3 |  | 255.255.0.0 | 10.1.255.255 | 3,000,000,000",
        };
        QCOMPARE(DisplayRows(page), first);
        QCOMPARE(list.GetItemCount(), 3);

        // Same number of entries: rows are rewritten in place, an interface
        // that went away leaves its name, and only the changed row is redrawn.
        FakeIpTables::interfaces = {Interface(1, "lo")};
        FakeIpTables::addresses[1].dwMask = Ipv4("255.255.0.0");
        ShowOnce(page, list);
        QCOMPARE(DisplayRows(page)[1], "192.168.7.20 | eth0 | 255.255.0.0 | 192.168.7.255 | 1,500");
        QCOMPARE(list.Counts().appended, 0);
        QCOMPARE(list.Counts().deleted, 0);
        QCOMPARE(list.Counts().redrawn, 1);

        // Another count rebuilds the rows.
        FakeIpTables::addresses.pop_back();
        ShowOnce(page, list);
        QCOMPARE(DisplayRows(page), first.mid(0, 1) << "192.168.7.20 |  | 255.255.0.0 | 192.168.7.255 | 1,500");
    }

    void failedReadsKeepRows_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("probe");
        QTest::addColumn<DWORD>("answer");
        QTest::newRow("interface probe succeeds") << "GetIfTable" << true << NO_ERROR;
        QTest::newRow("address probe refused") << "GetIpAddrTable" << true << DWORD(87);
        // The table grew between the probe and the read.
        QTest::newRow("address table grew") << "GetIpAddrTable" << false << ERROR_INSUFFICIENT_BUFFER;
    }

    void failedReadsKeepRows()
    {
        QFETCH(QString, entry);
        QFETCH(bool, probe);
        QFETCH(DWORD, answer);
        FakeIpTables::interfaces = {Interface(1, "lo")};
        FakeIpTables::addresses = {{Ipv4("127.0.0.1"), 1, Ipv4("255.0.0.0"), Ipv4("127.255.255.255"), 65535, 0, 0}};
        auto pageOwner = ListedPage<AddressTablePage>(*m_ip);
        AddressTablePage& page = *pageOwner;
        TestList list;
        ShowOnce(page, list);
        const QStringList before = DisplayRows(page);
        QCOMPARE(before.size(), 1);

        FakeIpTables::addresses.clear();
        (probe ? FakeIpTables::probeAnswers : FakeIpTables::fillAnswers)[entry.toStdString()] = answer;
        ShowOnce(page, list);
        QCOMPARE(DisplayRows(page), before);
        QCOMPARE(list.Counts().Total(), 0);
    }

    void routeMetricText_data()
    {
        QTest::addColumn<QList<DWORD>>("metrics");
        QTest::addColumn<QString>("text");
        QTest::newRow("first only") << QList<DWORD>{1, kUnused, kUnused, kUnused, kUnused} << "1";
        QTest::newRow("first two") << QList<DWORD>{20, 5, kUnused, kUnused, kUnused} << "1,2";
        QTest::newRow("unused first, second 5") << QList<DWORD>{kUnused, 5, kUnused, kUnused, kUnused} << "2";
        QTest::newRow("gaps") << QList<DWORD>{kUnused, kUnused, 0, kUnused, 7} << "3,5";
        QTest::newRow("all") << QList<DWORD>{0, 0, 0, 0, 0} << "1,2,3,4,5";
        // The kernel's metric 4294967295 reads as -1: still the route's metric.
        QTest::newRow("first at its largest") << QList<DWORD>{kUnused, kUnused, kUnused, kUnused, kUnused} << "1";
    }

    void routeMetricText()
    {
        QFETCH(QList<DWORD>, metrics);
        QFETCH(QString, text);
        MIB_IPFORWARDROW route{};
        route.dwForwardMetric1 = metrics[0];
        route.dwForwardMetric2 = metrics[1];
        route.dwForwardMetric3 = metrics[2];
        route.dwForwardMetric4 = metrics[3];
        route.dwForwardMetric5 = metrics[4];
        QCOMPARE(RouteTablePage::MetricText(route), text);
    }

    void routeTypeAndProtocolTexts()
    {
        const QStringList types = {"Other", "Invalid", "Local Route", "Remote Route"};
        for (DWORD type = 1; type <= 4; ++type)
            QCOMPARE(LoadString(RouteTablePage::TypeStringId(type)), types[type - 1]);
        const QStringList protocols = {"other", "local", "NETMGMT", "ICMP", "EGP", "GGP", "HELLO",
                                       "RIP", "IS-IS", "ES-IS", "Cisco", "BBN", "OSPF", "BGP"};
        for (DWORD protocol = 1; protocol <= 14; ++protocol)
            QCOMPARE(LoadString(RouteTablePage::ProtocolStringId(protocol)), protocols[protocol - 1]);
        for (DWORD outside : {0u, 15u, 16u, 0xFFFFFFFFu})
            QCOMPARE(RouteTablePage::ProtocolStringId(outside), 0);
        for (DWORD outside : {0u, 5u, 0xFFFFFFFFu})
            QCOMPARE(RouteTablePage::TypeStringId(outside), 0);
    }

    void routeTable()
    {
        FakeIpTables::interfaces = {Interface(2, "eth0"), Interface(1, "lo")};
        FakeIpTables::routes = {
            Route("0.0.0.0", "0.0.0.0", "192.168.7.1", 2, 4, 16, 0, {100, kUnused, kUnused, kUnused, kUnused}),
            Route("192.168.7.0", "255.255.255.0", "192.168.7.20", 2, 3, 2, 1234567, {kUnused, 5, kUnused, kUnused, kUnused}),
            Route("10.9.0.0", "255.255.0.0", "0.0.0.0", 7, 5, 15, 0, {kUnused, kUnused, kUnused, kUnused, kUnused}),
        };
        auto pageOwner = ListedPage<RouteTablePage>(*m_ip);
        RouteTablePage& page = *pageOwner;
        TestList list;
        ShowOnce(page, list);
        QCOMPARE(DisplayRows(page), QStringList({
            // Protocol 16 is outside the table too.
            "0.0.0.0 | 0.0.0.0 | 192.168.7.1 | eth0 | Remote Route |  | 0 | 1",
            "192.168.7.0 | 255.255.255.0 | 192.168.7.20 | eth0 | Local Route | local | 1,234,567 | 2",
            // Unknown interface, type 5 and protocol 15 leave their cells;
            // the one metric at its largest value still shows.
            "10.9.0.0 | 255.255.0.0 | 0.0.0.0 |  |  |  | 0 | 1",
        }));

        // Texts from an earlier showing stay where the new entry has none.
        FakeIpTables::routes[2] = FakeIpTables::routes[1];
        ShowOnce(page, list);
        FakeIpTables::routes[2].dwForwardType = 9;
        FakeIpTables::routes[2].dwForwardProto = 15;
        ShowOnce(page, list);
        QCOMPARE(DisplayRows(page)[2], "192.168.7.0 | 255.255.255.0 | 192.168.7.20 | eth0 | Local Route | local | 1,234,567 | 2");
    }

    void arpTable()
    {
        FakeIpTables::interfaces = {Interface(2, "eth0")};
        MIB_IPNETROW dynamic{2, 6, {0x00, 0xA0, 0xC9, 0x14, 0xC8, 0x29}, Ipv4("192.168.7.1"), 3};
        MIB_IPNETROW fixed{2, 6, {0x02, 0, 0, 0, 0, 0x0F}, Ipv4("192.168.7.2"), 4};
        // A length beyond the record's eight bytes shows the eight it holds.
        MIB_IPNETROW odd{5, 40, {1, 2, 3, 4, 5, 6, 7, 8}, Ipv4("192.168.7.3"), 7};
        FakeIpTables::neighbours = {dynamic, fixed, odd};
        auto pageOwner = ListedPage<ArpTablePage>(*m_ip);
        ArpTablePage& page = *pageOwner;
        TestList list;
        page.Attach(&list);
        const QStringList expected = {
            "eth0 | 00-A0-C9-14-C8-29 | 192.168.7.1 | Dynamic",
            "eth0 | 02-00-00-00-00-0F | 192.168.7.2 | Static",
            " | 01-02-03-04-05-06-07-08 | 192.168.7.3 | ",
        };
        QTRY_COMPARE(DisplayRows(page), expected);
        for (DWORD type = 1; type <= 4; ++type)
            QCOMPARE(LoadString(ArpTablePage::TypeStringId(type)),
                     QStringList({"Other", "Invalid", "Dynamic", "Static"})[int(type) - 1]);

        // It refreshes while shown: a new entry appears at a later pass.
        {
            std::lock_guard guard(FakeIpTables::lock);
            FakeIpTables::neighbours.push_back({2, 6, {0, 0, 0, 0, 0, 1}, Ipv4("192.168.7.4"), 2});
        }
        QTRY_COMPARE(DisplayRows(page).size(), 4);
        QCOMPARE(DisplayRows(page)[3], "eth0 | 00-00-00-00-00-01 | 192.168.7.4 | Invalid");

        // A probe that answers anything but "insufficient buffer" (an empty
        // cache may) ends the worker with the rows in place.
        {
            std::lock_guard guard(FakeIpTables::lock);
            FakeIpTables::probeAnswers["GetIpNetTable"] = 232;
        }
        QTRY_VERIFY(!page.IsBusy());
        QCOMPARE(DisplayRows(page).size(), 4);
        page.Detach();
    }

    void arpUnchangedPassesChangeNothing()
    {
        FakeIpTables::interfaces = {Interface(2, "eth0")};
        FakeIpTables::neighbours = {{2, 6, {0, 0xA0, 0xC9, 0x14, 0xC8, 0x29}, Ipv4("192.168.7.1"), 3}};
        auto pageOwner = ListedPage<ArpTablePage>(*m_ip);
        ArpTablePage& page = *pageOwner;
        TestList list;
        page.Attach(&list);
        QTRY_COMPARE(list.GetItemCount(), 1);
        list.ResetCounts();
        const int reads = FakeIpTables::Reads("GetIpNetTable");
        QTRY_VERIFY(FakeIpTables::Reads("GetIpNetTable") >= reads + 3);
        QCOMPARE(list.Counts().Total(), 0);
        page.Detach();
        QTRY_VERIFY(!page.IsBusy());
    }
};

QTEST_GUILESS_MAIN(TestTablePages)
#include "tst_tablepages.moc"
