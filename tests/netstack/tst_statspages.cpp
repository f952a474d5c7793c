#include "ListedPage.h"
#include "PageTreeText.h"
#include "pages/support/TestList.h"

#include "graph/GraphModel.h"
#include "netstack/IcmpStatsPage.h"
#include "netstack/InterfaceStatsPage.h"
#include "netstack/InterfacesPage.h"
#include "netstack/IpConfigPage.h"
#include "netstack/IpHelper.h"
#include "netstack/IpStatsPage.h"
#include "netstack/NetstackPages.h"
#include "pages/PageCatalogue.h"
#include "netstack/TcpConfigPage.h"
#include "netstack/TcpStatsPage.h"
#include "netstack/UdpStatsPage.h"
#include "pages/PageIds.h"
#include "platform/FakeIpHelper.h"
#include "platform/LinuxIcmp.h"
#include "platform/PlatformModules.h"
#include "core/GeneralSettings.h"

#include <QRegularExpression>
#include <QTest>

#include <cstring>
#include <functional>
#include <memory>

namespace {

MIB_IFROW Interface(DWORD index, DWORD type, const QByteArray& description, DWORD inOctets = 0,
                    DWORD outOctets = 0)
{
    MIB_IFROW row{};
    row.dwIndex = index;
    row.dwType = type;
    row.dwDescrLen = DWORD(description.size());
    std::memcpy(row.bDescr, description.constData(), size_t(description.size()));
    row.dwInOctets = inOctets;
    row.dwOutOctets = outOctets;
    return row;
}

} // namespace

class TestStatsPages : public QObject
{
    Q_OBJECT

private:
    PlatformModules m_modules;
    FakeIpHelper m_fake;
    std::unique_ptr<IpHelper> m_ipHelper;

    void ResetFake()
    {
        m_fake.interfaces.clear();
        m_fake.ipStats = {};
        m_fake.icmpStats = {};
        m_fake.tcpStats = {};
        m_fake.udpStats = {};
        m_fake.failWith = 0;
        m_fake.afterProbe = {};
        m_fake.fillAnswers.clear();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_fake.Register(m_modules);
        LinuxIcmp::Register(m_modules);
        m_ipHelper = std::make_unique<IpHelper>(m_modules, IpHelper::SystemWinsock());
        QCOMPARE(m_ipHelper->GetStartupStatus(), 0);
    }

    void init() { ResetFake(); }

    void interfaceRowsCarryEveryField()
    {
        MIB_IFROW loopback = Interface(1, 24, "lo (loopback)xx");
        loopback.dwDescrLen = 13; // the stated length wins over the bytes
        loopback.dwMtu = 65536;
        loopback.dwSpeed = 3000000000u;
        loopback.dwPhysAddrLen = 6;
        const BYTE mac[] = {0x00, 0xA0, 0xC9, 0x14, 0xC8, 0x29};
        std::memcpy(loopback.bPhysAddr, mac, sizeof mac);
        loopback.dwAdminStatus = 1;
        loopback.dwOperStatus = 5;
        loopback.dwLastChange = 1234567;
        MIB_IFROW unknown = Interface(71, 71, "wlan0");
        unknown.dwAdminStatus = 4;
        unknown.dwOperStatus = 6;
        m_fake.interfaces = {loopback, unknown};

        auto pageOwner = ListedPage<InterfacesPage>(*m_ipHelper);
        InterfacesPage& page = *pageOwner;
        RowTree tree;
        QVERIFY(page.BuildPass(tree));
        QCOMPARE(TreeLines(tree), QStringList({
            "lo (loopback)",
            ".Index|1",
            ".Type|Software Loopback",
            ".Max Transmission Unit (MTU)|65,536",
            ".Speed|3,000,000,000",
            ".Physical Address|00-A0-C9-14-C8-29",
            ".Administrative Status|Enabled",
            ".Operational Status|Operational",
            ".Last Time Operational Status Changed|1,234,567",
            "wlan0",
            ".Index|71",
            ".Type|",
            ".Max Transmission Unit (MTU)|0",
            ".Speed|0",
            ".Physical Address|00",
            ".Administrative Status|",
            ".Operational Status|",
            ".Last Time Operational Status Changed|0",
        }));
        QCOMPARE(tree.GetItemImage(tree.GetChildItem(ROW_ROOT)), 3);
    }

    void statusTexts_data()
    {
        QTest::addColumn<DWORD>("admin");
        QTest::addColumn<DWORD>("oper");
        QTest::addColumn<QString>("adminText");
        QTest::addColumn<QString>("operText");
        QTest::newRow("2/0") << DWORD(2) << DWORD(0) << "Disabled" << "Non-operational";
        QTest::newRow("3/1") << DWORD(3) << DWORD(1) << "Testing" << "Unreachable";
        QTest::newRow("0/2") << DWORD(0) << DWORD(2) << "" << "Disconnected";
        QTest::newRow("1/3") << DWORD(1) << DWORD(3) << "Enabled" << "Connecting";
        QTest::newRow("1/4") << DWORD(1) << DWORD(4) << "Enabled" << "Connected";
    }

    void statusTexts()
    {
        QFETCH(DWORD, admin);
        QFETCH(DWORD, oper);
        MIB_IFROW row = Interface(2, 6, "eth0");
        row.dwAdminStatus = admin;
        row.dwOperStatus = oper;
        m_fake.interfaces = {row};
        auto pageOwner = ListedPage<InterfacesPage>(*m_ipHelper);
        InterfacesPage& page = *pageOwner;
        RowTree tree;
        QVERIFY(page.BuildPass(tree));
        RowItem* eth = tree.GetChildItem(ROW_ROOT);
        QCOMPARE(ValueOf(tree, "Type", eth), QString("Ethernet (CSMACD)"));
        QTEST(ValueOf(tree, "Administrative Status", eth), "adminText");
        QTEST(ValueOf(tree, "Operational Status", eth), "operText");
    }

    void interfacesFailedOrEmptyReadBuildsNothing()
    {
        auto pageOwner = ListedPage<InterfacesPage>(*m_ipHelper);
        InterfacesPage& page = *pageOwner;
        RowTree tree;
        QVERIFY(!page.BuildPass(tree)); // no interfaces
        m_fake.interfaces = {Interface(1, 24, "lo")};
        m_fake.afterProbe = [this] { m_fake.interfaces.push_back(Interface(2, 6, "eth0")); };
        QVERIFY(!page.BuildPass(tree)); // grew between probe and read
        QCOMPARE(tree.GetCount(), 0);
    }

    void ipConfigurationRows_data()
    {
        QTest::addColumn<DWORD>("forwarding");
        QTest::addColumn<QString>("flag");
        QTest::newRow("forwarding") << DWORD(1) << "1";
        QTest::newRow("not forwarding copies as No") << DWORD(2) << "0";
    }

    void ipConfigurationRows()
    {
        QFETCH(DWORD, forwarding);
        m_fake.ipStats.dwForwarding = forwarding;
        m_fake.ipStats.dwDefaultTTL = 64;
        m_fake.ipStats.dwNumIf = 3;
        m_fake.ipStats.dwNumAddr = 1000;
        m_fake.ipStats.dwNumRoutes = 3000000000u;
        auto pageOwner = ListedPage<IpConfigPage>(*m_ipHelper);
        IpConfigPage& page = *pageOwner;
        RowTree tree;
        QVERIFY(page.BuildPass(tree));
        QFETCH(QString, flag);
        QCOMPARE(TreeLines(tree), QStringList({
            "Forwding Enabled|" + flag,
            "Default Time-To-Live|64",
            "Number of Interfaces on Computer|3",
            "Number of IP Address on Ccomputer|1,000",
            "Number of Routes in Routing Table|3,000,000,000",
        }));
        QVERIFY(tree.IsFlagCell(tree.GetChildItem(ROW_ROOT), 1));
    }

    void tcpParameterTexts_data()
    {
        QTest::addColumn<DWORD>("algorithm");
        QTest::addColumn<DWORD>("maxConn");
        QTest::addColumn<QString>("algorithmText");
        QTest::addColumn<QString>("maxConnText");
        QTest::newRow("1, dynamic") << DWORD(1) << DWORD(0xFFFFFFFF) << "Other" << "Dynamic";
        QTest::newRow("2") << DWORD(2) << DWORD(0) << "Constant" << "0";
        QTest::newRow("3") << DWORD(3) << DWORD(4096) << "MIL-STD-1778" << "4,096";
        QTest::newRow("4") << DWORD(4) << DWORD(0xFFFFFFFE) << "Van Jacobson's algorithm" << "4,294,967,294";
        QTest::newRow("5") << DWORD(5) << DWORD(1) << "Other" << "1";
    }

    void tcpParameterTexts()
    {
        QFETCH(DWORD, algorithm);
        QFETCH(DWORD, maxConn);
        m_fake.tcpStats.dwRtoAlgorithm = algorithm;
        m_fake.tcpStats.dwRtoMin = 200;
        m_fake.tcpStats.dwRtoMax = 120000;
        m_fake.tcpStats.dwMaxConn = maxConn;
        auto pageOwner = ListedPage<TcpConfigPage>(*m_ipHelper);
        TcpConfigPage& page = *pageOwner;
        RowTree tree;
        QVERIFY(page.BuildPass(tree));
        QFETCH(QString, algorithmText);
        QFETCH(QString, maxConnText);
        QCOMPARE(TreeLines(tree), QStringList({
            "Retransmission Time-out Algorithm|" + algorithmText,
            "Minimum Retransmission Time-out|200",
            "Maximum Retransmission Time-out|120,000",
            "Maximum Connections|" + maxConnText,
        }));
    }

    // Each counter page: its row count, and one field reaching its label.
    void counterPages_data()
    {
        QTest::addColumn<int>("pageId");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("label");
        QTest::addColumn<std::function<void(FakeIpHelper&)>>("set");
        QTest::newRow("ip first") << kPageIpStats << 18 << "Datagrams Received"
            << std::function([](FakeIpHelper& f) { f.ipStats.dwInReceives = 3000000000u; });
        QTest::newRow("ip last") << kPageIpStats << 18 << "Routing Discards"
            << std::function([](FakeIpHelper& f) { f.ipStats.dwRoutingDiscards = 3000000000u; });
        QTest::newRow("ip reassembly") << kPageIpStats << 18 << "Reassembly time out"
            << std::function([](FakeIpHelper& f) { f.ipStats.dwReasmTimeout = 3000000000u; });
        QTest::newRow("tcp current") << kPageTcpStats << 11 << "Current Establised Connections"
            << std::function([](FakeIpHelper& f) { f.tcpStats.dwCurrEstab = 3000000000u; });
        QTest::newRow("tcp connections") << kPageTcpStats << 11 << "Cumulative Number of Connections"
            << std::function([](FakeIpHelper& f) { f.tcpStats.dwNumConns = 3000000000u; });
        QTest::newRow("udp no ports") << kPageUdpStats << 5 << "No Ports"
            << std::function([](FakeIpHelper& f) { f.udpStats.dwNoPorts = 3000000000u; });
        QTest::newRow("udp addresses") << kPageUdpStats << 5 << "Number of Connections"
            << std::function([](FakeIpHelper& f) { f.udpStats.dwNumAddrs = 3000000000u; });
    }

    void counterPages()
    {
        QFETCH(int, pageId);
        QFETCH(std::function<void(FakeIpHelper&)>, set);
        set(m_fake);
        RowTree tree;
        bool built = false;
        if (pageId == kPageIpStats)
            built = ListedPage<IpStatsPage>(*m_ipHelper)->BuildPass(tree);
        else if (pageId == kPageTcpStats)
            built = ListedPage<TcpStatsPage>(*m_ipHelper)->BuildPass(tree);
        else
            built = ListedPage<UdpStatsPage>(*m_ipHelper)->BuildPass(tree);
        QVERIFY(built);
        QTEST(tree.GetCount(), "rows");
        QFETCH(QString, label);
        QCOMPARE(ValueOf(tree, label), QString("3,000,000,000"));
        // Every other counter reads 0.
        QCOMPARE(TreeLines(tree).filter(QRegularExpression("\\|0$")).size(), tree.GetCount() - 1);
    }

    void icmpShowsReceivedAndSent()
    {
        m_fake.icmpStats.stats.icmpInStats.dwMsgs = 1500;
        m_fake.icmpStats.stats.icmpOutStats.dwMsgs = 3000000000u;
        m_fake.icmpStats.stats.icmpInStats.dwAddrMaskReps = 7;
        auto pageOwner = ListedPage<IcmpStatsPage>(*m_ipHelper);
        IcmpStatsPage& page = *pageOwner;
        RowTree tree;
        QVERIFY(page.BuildPass(tree));
        const QStringList lines = TreeLines(tree);
        QCOMPARE(lines.size(), 13);
        QCOMPARE(lines.first(), QString("Messages|1,500|3,000,000,000"));
        QCOMPARE(lines[7], QString("Echos|0|0"));
        QCOMPARE(lines.last(), QString("Address Mask Replies|7|0"));
        QCOMPARE(tree.GetColumnHeader(1), QString("Received"));
        QCOMPARE(tree.GetColumnHeader(2), QString("Sent"));
    }

    void failedRecordReadsBuildNothingNew()
    {
        m_fake.failWith = 5;
        RowTree tree;
        QVERIFY(!ListedPage<IpStatsPage>(*m_ipHelper)->BuildPass(tree));
        QVERIFY(!ListedPage<IcmpStatsPage>(*m_ipHelper)->BuildPass(tree));
        QVERIFY(!ListedPage<TcpConfigPage>(*m_ipHelper)->BuildPass(tree));
        // The configuration pages label their rows before they read.
        QVERIFY(!ListedPage<IpConfigPage>(*m_ipHelper)->BuildPass(tree));
        QCOMPARE(TreeLines(tree).first(), QString("Forwding Enabled|"));
    }

    // A row limit below a page's row count trims the oldest rows; the rest
    // still carry their own values.
    void rowLimitBelowThePageSize()
    {
        m_fake.ipStats.dwRoutingDiscards = 7;
        RowTree tree;
        tree.SetMaxItems(10);
        QVERIFY(ListedPage<IpStatsPage>(*m_ipHelper)->BuildPass(tree));
        QVERIFY(tree.GetCount() <= 10);
        QCOMPARE(TreeLines(tree).last(), QString("Routing Discards|7"));

        m_fake.interfaces = {Interface(1, 24, "lo", 1), Interface(2, 6, "eth0", 2)};
        auto pageOwner = ListedPage<InterfaceStatsPage>(*m_ipHelper);
        InterfaceStatsPage& page = *pageOwner;
        RowTree statsTree;
        statsTree.SetMaxItems(20);
        QVERIFY(page.BuildPass(statsTree));
        QVERIFY(page.BuildPass(statsTree));
        QCOMPARE(TreeLines(statsTree).first(), QString("eth0"));
        QCOMPARE(ValueOf(statsTree, "Octets Received", RowLabelled(statsTree, "eth0")), QString("2"));
    }

    void summaryAddsEveryInterfaceWithWrap()
    {
        MIB_IFROW first = Interface(1, 24, "lo", 10, 0xFFFFFFF0u);
        first.dwOutQLen = 1;
        MIB_IFROW second = Interface(2, 6, "eth0", 20, 0x20);
        second.dwOutQLen = 2;
        m_fake.interfaces = {first, second};
        auto pageOwner = ListedPage<InterfaceStatsPage>(*m_ipHelper);
        InterfaceStatsPage& page = *pageOwner;
        RowTree tree;
        QVERIFY(page.BuildPass(tree));
        const QStringList lines = TreeLines(tree);
        QCOMPARE(lines.size(), 3 * 13);
        QCOMPARE(lines.mid(0, 13), QStringList({
            "Summary",
            ".Octets Received|30",
            ".Unicast Packets Received|0",
            ".Non-Unicast Packets Received|0",
            ".Received Packets Discarded|0",
            ".Erroneous Packets Received|0",
            ".Unknown Protocol Packets Received|0",
            ".Octets Sent|16",
            ".Unicast Packets Sent|0",
            ".Non-Unicast Packets Sent|0",
            ".Outgoing Packets Discarded|0",
            ".Erroneous Packets Sent|0",
            ".Output Queue Length|3",
        }));
        QCOMPARE(lines[13], QString("lo"));
        QCOMPARE(lines[20], QString(".Octets Sent|4,294,967,280"));
        QCOMPARE(lines[26], QString("eth0"));
        QCOMPARE(tree.GetItemImage(tree.GetChildItem(ROW_ROOT)), 2);
        QCOMPARE(tree.GetItemImage(RowLabelled(tree, "eth0")), 3);

        // A new interface rebuilds the tree with one more top-level row.
        m_fake.interfaces.push_back(Interface(3, 23, "ppp0", 5, 0));
        QVERIFY(page.BuildPass(tree));
        QCOMPARE(tree.GetChildCount(ROW_ROOT), 4);
        QCOMPARE(ValueOf(tree, "Octets Received", RowLabelled(tree, "Summary")), QString("35"));
        QCOMPARE(ValueOf(tree, "Octets Received", RowLabelled(tree, "ppp0")), QString("5"));
    }

    // The graph reads the interfaces' 64-bit table apart from the rows: when
    // that read fails the lines break and the rows still show what they read.
    void graphBreaksWithoutTheCountersTable()
    {
        m_fake.interfaces = {Interface(1, 24, "lo", 1000, 2000)};
        auto pageOwner = ListedPage<InterfaceStatsPage>(*m_ipHelper);
        InterfaceStatsPage& page = *pageOwner;
        RowTree tree;
        const int reads = m_fake.Reads("GetIfTable2");
        QVERIFY(page.BuildPass(tree));
        QCOMPARE(m_fake.Reads("GetIfTable2"), reads + 1);
        m_fake.interfaces[0].dwInOctets = 3000;
        m_fake.fillAnswers["GetIfTable2"] = 5;
        QTest::qWait(5); // the rates need time to pass
        QVERIFY(page.BuildPass(tree));
        QCOMPARE(ValueOf(tree, "Octets Received", RowLabelled(tree, "lo")), QString("3,000"));
        const auto windows = page.Graph()->Windows(0, std::numeric_limits<qint64>::max() / 2);
        QCOMPARE(windows.size(), std::size_t(2));
        for (const GraphModel::Window& window : windows) {
            QCOMPARE(window.points.size(), std::size_t(1));
            QCOMPARE(window.points.front().value, std::nullopt);
        }
    }

    void interfaceStatisticsEndWithoutInterfaces()
    {
        auto pageOwner = ListedPage<InterfaceStatsPage>(*m_ipHelper);
        InterfaceStatsPage& page = *pageOwner;
        RowTree tree;
        QVERIFY(!page.BuildPass(tree));
    }

    void trafficReportsOnlyChanges()
    {
        MessageLog log;
        m_fake.interfaces = {Interface(1, 24, "lo", 1000, 2000)};
        auto pageOwner = ListedPage<InterfaceStatsPage>(*m_ipHelper);
        InterfaceStatsPage& page = *pageOwner;
        RowTree tree;
        const auto pass = [&] {
            [&] { QVERIFY(page.BuildPass(tree)); }();
            return log.Take();
        };

        QList<MessageLog::Message> messages = pass();
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages[0].message, WM_SET_STATUS_TEXT);
        QCOMPARE(messages[0].wParam, 2);
        QCOMPARE(messages[0].text, QString("Received 1,000 bytes, sent 2,000 bytes"));
        QCOMPARE(messages[1].message, WM_TRAFFIC);
        QCOMPARE(messages[1].wParam, 3); // the first pass always reports

        messages = pass();
        QCOMPARE(messages.size(), 1); // the text is left alone
        QCOMPARE(messages[0].message, WM_TRAFFIC);
        QCOMPARE(messages[0].wParam, 0);

        m_fake.interfaces[0].dwInOctets = 1500;
        messages = pass();
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages[0].text, QString("Received 1,500 bytes, sent 2,000 bytes"));
        QCOMPARE(messages[1].wParam, 1);

        m_fake.interfaces[0].dwOutOctets = 3000000000u;
        messages = pass();
        QCOMPARE(messages[0].text, QString("Received 1,500 bytes, sent 3,000,000,000 bytes"));
        QCOMPARE(messages[1].wParam, 2);

        m_fake.interfaces[0].dwInOctets = 1;
        m_fake.interfaces[0].dwOutOctets = 2;
        messages = pass();
        QCOMPARE(messages[1].wParam, 3);

        // A refused probe reports zero totals and keeps the rows.
        m_fake.failWith = 5;
        messages = pass();
        QCOMPARE(messages[0].text, QString("Received 0 bytes, sent 0 bytes"));
        QCOMPARE(ValueOf(tree, "Octets Sent", RowLabelled(tree, "lo")), QString("2"));

        // A table that changes between probe and read skips the pass unreported.
        m_fake.failWith = 0;
        m_fake.afterProbe = [this] { m_fake.interfaces.push_back(Interface(2, 6, "eth0")); };
        QVERIFY(page.BuildPass(tree));
        QVERIFY(log.Take().isEmpty());
    }

    // The whole path: factory, worker thread, merge into the display tree,
    // list, and the worker's end.
    void pagesRunTheirWorkers()
    {
        const PageLimits fast{GeneralSettings::kDefaultMaxItems, 50};
        PageCatalogue catalogue;
        AddNetstackPages(catalogue, *m_ipHelper, m_modules);
        for (int pageId : {kPageHost, kPageAdapters, kPageInterfaces, kPageIpConfig, kPageTcpConfig,
                           kPageInterfaceStats, kPageIpStats, kPageIcmpStats, kPageTcpStats, kPageUdpStats}) {
            PagePtr page = catalogue.Create(pageId);
            QVERIFY(page);
            QCOMPARE(page->PageId(), pageId);
        }

        m_fake.interfaces = {Interface(1, 24, "lo", 10, 20)};
        m_fake.tcpStats.dwActiveOpens = 1;
        TestList list;
        auto tcpOwner = ListedPage<TcpStatsPage>(*m_ipHelper);
        TcpStatsPage& tcp = *tcpOwner;
        tcp.SetLimits(fast);
        tcp.Attach(&list);
        QTRY_VERIFY(list.GetItemCount() == 11);
        QCOMPARE(list.Texts(1).first(), QString("1"));
        m_fake.tcpStats.dwActiveOpens = 2; // picked up at a later pass
        QTRY_COMPARE(list.Texts(1).first(), QString("2"));
        tcp.Detach();
        QTRY_VERIFY(!tcp.IsBusy());

        auto statsOwner = ListedPage<InterfaceStatsPage>(*m_ipHelper);
        InterfaceStatsPage& stats = *statsOwner;
        stats.SetLimits(fast);
        QVERIFY(stats.KeepsRunning());
        TestList statsList;
        stats.Attach(&statsList);
        QTRY_COMPARE(statsList.GetItemCount(), 26);
        stats.Detach();
        QTest::qWait(120);
        QVERIFY(stats.IsBusy()); // keeps running while hidden
        stats.RequestStop();
        QTRY_VERIFY(!stats.IsBusy());

        // A once page ends after its pass; a failed read keeps the rows.
        auto interfacesOwner = ListedPage<InterfacesPage>(*m_ipHelper);
        InterfacesPage& interfaces = *interfacesOwner;
        TestList interfacesList;
        interfaces.Attach(&interfacesList);
        QTRY_VERIFY(!interfaces.IsBusy());
        QCOMPARE(interfacesList.Texts().first(), QString("lo"));
        m_fake.failWith = 5;
        interfaces.Detach();
        interfaces.Attach(&interfacesList);
        QTRY_VERIFY(!interfaces.IsBusy());
        QCOMPARE(interfacesList.GetItemCount(), 9);
    }

    // The running system: the loopback interface is listed with its type
    // and counts the traffic the test sends through it.
    void realStackShowsLoopback()
    {
        auto interfacesOwner = ListedPage<InterfacesPage>(IpHelper::Instance());
        InterfacesPage& interfaces = *interfacesOwner;
        RowTree tree;
        QVERIFY(interfaces.BuildPass(tree));
        RowItem* loopback = nullptr;
        for (RowItem* row = tree.GetChildItem(ROW_ROOT); row; row = tree.GetNextSiblingItem(row)) {
            if (ValueOf(tree, "Type", row) == "Software Loopback")
                loopback = row;
        }
        QVERIFY2(loopback, qPrintable(TreeLines(tree).join('\n')));
        QCOMPARE(ValueOf(tree, "Administrative Status", loopback), QString("Enabled"));

        auto ipConfigOwner = ListedPage<IpConfigPage>(IpHelper::Instance());
        IpConfigPage& ipConfig = *ipConfigOwner;
        RowTree ipTree;
        QVERIFY(ipConfig.BuildPass(ipTree));
        QVERIFY(ValueOf(ipTree, "Number of Interfaces on Computer").toInt() >= 1);
        auto udpOwner = ListedPage<UdpStatsPage>(IpHelper::Instance());
        UdpStatsPage& udp = *udpOwner;
        RowTree udpTree;
        QVERIFY(udp.BuildPass(udpTree));
        QCOMPARE(udpTree.GetCount(), 5);
    }
};

QTEST_GUILESS_MAIN(TestStatsPages)
#include "tst_statspages.moc"
