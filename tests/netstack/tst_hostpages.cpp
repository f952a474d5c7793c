#include "ListedPage.h"
#include "PageTreeText.h"
#include "pages/support/TestList.h"

#include "netstack/AdaptersPage.h"
#include "netstack/HostPage.h"
#include "netstack/IpHelper.h"
#include "platform/FakeIpHelper.h"
#include "platform/LinuxIcmp.h"
#include "platform/LinuxNetApi.h"
#include "platform/PlatformModules.h"
#include "platform/SystemPaths.h"
#include "util/ErrorReport.h"
#include "util/PlatformFamily.h"

#include <QRegularExpression>
#include <QTest>

#include <sys/utsname.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {

// The LAN-manager module with a record the test chooses. It hands out a
// buffer even when it fails, so the tests see that every buffer is freed.
struct FakeNetApi
{
    static inline SERVER_INFO_102 info{};
    static inline NET_API_STATUS status = NERR_Success;
    static inline int calls = 0;
    static inline int frees = 0;

    static NET_API_STATUS GetInfo(const char16_t*, DWORD level, BYTE** buffer)
    {
        ++calls;
        *buffer = reinterpret_cast<BYTE*>(new SERVER_INFO_102(info));
        return level == 102 ? status : NET_API_STATUS(EINVAL);
    }
    static NET_API_STATUS Free(void* buffer)
    {
        ++frees;
        delete static_cast<SERVER_INFO_102*>(buffer);
        return NERR_Success;
    }
    static void Register(PlatformModules& modules)
    {
        PlatformModule& module = modules.Register(NetApiModule::kModuleName);
        module.Add("NetServerGetInfo", reinterpret_cast<ProcAddress>(&GetInfo));
        module.Add("NetApiBufferFree", reinterpret_cast<ProcAddress>(&Free));
    }
};

class Platform9x : public PlatformIdProvider
{
public:
    bool GetPlatformId(int& platformId, int&) const override
    {
        platformId = 1;
        return true;
    }
};

class RecordingSink : public ErrorSink
{
public:
    void ShowError(QObject*, const QString& text) override { texts << text; }
    QStringList texts;
};

void SetAddress(IP_ADDR_STRING& entry, const char* address, const char* mask = "")
{
    std::strncpy(entry.IpAddress.String, address, sizeof(entry.IpAddress.String) - 1);
    std::strncpy(entry.IpMask.String, mask, sizeof(entry.IpMask.String) - 1);
}

// One NetServerGetInfo answer of the real module, read from `root`.
struct RealServerInfo
{
    NET_API_STATUS status = 0;
    SERVER_INFO_102 info{};
    QString name, comment, userPath;
    bool hasComment = false;
};

RealServerInfo ReadServerInfo(const QString& root, const char16_t* serverName = nullptr, DWORD level = 102)
{
    SystemPaths::SetRoot(root);
    RealServerInfo result;
    BYTE* buffer = nullptr;
    result.status = LinuxNetApi::NetServerGetInfo(serverName, level, &buffer);
    SystemPaths::SetRoot("/");
    if (buffer) {
        result.info = *reinterpret_cast<SERVER_INFO_102*>(buffer);
        result.name = QString::fromUtf16(result.info.sv102_name);
        result.hasComment = result.info.sv102_comment != nullptr;
        result.comment = result.hasComment ? QString::fromUtf16(result.info.sv102_comment) : QString();
        result.userPath = QString::fromUtf16(result.info.sv102_userpath);
        LinuxNetApi::NetApiBufferFree(buffer);
    }
    return result;
}

} // namespace

class TestHostPages : public QObject
{
    Q_OBJECT

private:
    PlatformModules m_modules;
    FakeIpHelper m_fake;
    std::unique_ptr<IpHelper> m_ipHelper;
    RecordingSink m_errors;
    Platform9x m_platform9x;

    static SERVER_INFO_102 Server()
    {
        SERVER_INFO_102 info{};
        info.sv102_platform_id = 500;
        info.sv102_name = const_cast<char16_t*>(u"FILES1");
        info.sv102_version_major = 6;
        info.sv102_version_minor = 1;
        info.sv102_type = 0x00001003;
        info.sv102_comment = const_cast<char16_t*>(u"Build server");
        info.sv102_users = 10;
        info.sv102_disc = 15;
        info.sv102_hidden = 0;
        info.sv102_announce = 240;
        info.sv102_anndelta = 3000;
        info.sv102_userpath = const_cast<char16_t*>(u"/home");
        return info;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_fake.Register(m_modules);
        LinuxIcmp::Register(m_modules);
        FakeNetApi::Register(m_modules);
        m_ipHelper = std::make_unique<IpHelper>(m_modules, IpHelper::SystemWinsock());
        SetErrorSink(&m_errors);
    }

    void cleanupTestCase() { SetErrorSink(nullptr); }

    void init()
    {
        FakeNetApi::info = Server();
        FakeNetApi::status = NERR_Success;
        FakeNetApi::calls = FakeNetApi::frees = 0;
        m_fake.failWith = 0;
        m_fake.networkParams = {};
        m_fake.adapters.clear();
        m_errors.texts.clear();
        SetPlatformIdProvider(nullptr);
    }

    void serverFormShowsTheRecord()
    {
        auto pageOwner = ListedPage<HostPage>(*m_ipHelper, m_modules);
        HostPage& page = *pageOwner;
        RowTree tree;
        page.BuildPass(tree);
        QCOMPARE(TreeLines(tree), QStringList({
            "Server Name|FILES1",
            "Version of OS|6.1",
            "Server Type|All LAN Manager workstations; All LAN Manager servers; "
            "Windows NT (either Workstation or Server); ",
            "Comment|Build server",
            "Auto-Disconnect Time|15 minutes",
            "Server is visible|1",
            "Announce rate|240 seconds",
            "Delta value or Change of the Announce rate|3000 ms",
            "Number of Users can Log-On|10",
            "User Path|/home",
        }));
        QVERIFY(tree.IsFlagCell(RowLabelled(tree, "Server is visible"), 1));
        QCOMPARE(FakeNetApi::frees, 1);
        QVERIFY(m_errors.texts.isEmpty());
    }

    void serverFieldTexts_data()
    {
        QTest::addColumn<DWORD>("type");
        QTest::addColumn<qint32>("disc");
        QTest::addColumn<BOOL>("hidden");
        QTest::addColumn<QString>("typeText");
        QTest::addColumn<QString>("discText");
        QTest::addColumn<QString>("visible");
        QTest::newRow("bits without a row") << DWORD(0x3FB00000) << qint32(-1) << BOOL(1) << ""
                                            << "Disabled" << "0";
        QTest::newRow("order of the table") << DWORD(0xC0404000) << qint32(0) << BOOL(0)
            << "Microsoft File and Print for Netware; Windows 95 or later; "
               "Servers maintained by the browser; Primary Domain; "
            << "0 minutes" << "1";
        QTest::newRow("unix server") << DWORD(0x00000803) << qint32(15) << BOOL(0)
            << "All LAN Manager workstations; All LAN Manager servers; Unix server; "
            << "15 minutes" << "1";
    }

    void serverFieldTexts()
    {
        QFETCH(DWORD, type);
        QFETCH(qint32, disc);
        QFETCH(BOOL, hidden);
        FakeNetApi::info.sv102_type = type;
        FakeNetApi::info.sv102_disc = disc;
        FakeNetApi::info.sv102_hidden = hidden;
        auto pageOwner = ListedPage<HostPage>(*m_ipHelper, m_modules);
        HostPage& page = *pageOwner;
        RowTree tree;
        page.BuildPass(tree);
        QTEST(ValueOf(tree, "Server Type"), "typeText");
        QTEST(ValueOf(tree, "Auto-Disconnect Time"), "discText");
        QTEST(ValueOf(tree, "Server is visible"), "visible");
    }

    void absentValuesKeepTheEarlierText()
    {
        auto pageOwner = ListedPage<HostPage>(*m_ipHelper, m_modules);
        HostPage& page = *pageOwner;
        RowTree tree;
        page.BuildPass(tree);
        FakeNetApi::info.sv102_comment = nullptr;
        FakeNetApi::info.sv102_name = nullptr;
        FakeNetApi::info.sv102_users = 0xFFFFFFFF;
        page.BuildPass(tree);
        QCOMPARE(ValueOf(tree, "Comment"), QString("Build server"));
        QCOMPARE(ValueOf(tree, "Server Name"), QString("FILES1"));
        QCOMPARE(ValueOf(tree, "Number of Users can Log-On"), QString("-1"));
    }

    void serverFailuresKeepTheRows()
    {
        auto pageOwner = ListedPage<HostPage>(*m_ipHelper, m_modules);
        HostPage& page = *pageOwner;
        RowTree tree;
        page.BuildPass(tree);
        FakeNetApi::status = 2114;
        FakeNetApi::info.sv102_comment = const_cast<char16_t*>(u"changed");
        page.BuildPass(tree);
        QCOMPARE(m_errors.texts, QStringList{"The Server service is not started."});
        QCOMPARE(ValueOf(tree, "Comment"), QString("Build server"));
        QCOMPARE(FakeNetApi::frees, FakeNetApi::calls);

        // Without the module or its entry point: the labels only, silently.
        m_errors.texts.clear();
        PlatformModules bare;
        auto missingOwner = ListedPage<HostPage>(*m_ipHelper, bare);
        HostPage& missing = *missingOwner;
        RowTree labels;
        missing.BuildPass(labels);
        QCOMPARE(labels.GetCount(), 10);
        QCOMPARE(ValueOf(labels, "Server Name"), QString(""));
        PlatformModules noEntry;
        FakeNetApi::Register(noEntry);
        noEntry.HideEntry(NetApiModule::kModuleName, "NetServerGetInfo");
        ListedPage<HostPage>(*m_ipHelper, noEntry)->BuildPass(labels);
        QCOMPARE(ValueOf(labels, "Server Name"), QString(""));
        QVERIFY(m_errors.texts.isEmpty());
    }

    void ipConfigurationFormOn9x_data()
    {
        QTest::addColumn<UINT>("nodeType");
        QTest::addColumn<bool>("current");
        QTest::addColumn<QString>("nodeText");
        QTest::newRow("broadcast") << UINT(1) << false << "Broadcast";
        QTest::newRow("peer") << UINT(2) << true << "Peer to peer";
        QTest::newRow("mixed") << UINT(4) << false << "Mixed";
        QTest::newRow("hybrid") << UINT(8) << false << "Hybrid";
        QTest::newRow("other") << UINT(3) << false << "Unknown node type";
    }

    void ipConfigurationFormOn9x()
    {
        QFETCH(UINT, nodeType);
        QFETCH(bool, current);
        SetPlatformIdProvider(&m_platform9x);
        FIXED_INFO& info = m_fake.networkParams;
        std::strcpy(info.HostName, "host9x");
        std::strcpy(info.DomainName, "lan.example");
        SetAddress(info.DnsServerList, "192.168.0.1");
        info.CurrentDnsServer = current ? &info.DnsServerList : nullptr;
        info.NodeType = nodeType;
        info.EnableRouting = 1;
        info.EnableProxy = 0;
        info.EnableDns = 1;
        auto pageOwner = ListedPage<HostPage>(*m_ipHelper, m_modules);
        HostPage& page = *pageOwner;
        RowTree tree;
        page.BuildPass(tree);
        QFETCH(QString, nodeText);
        QCOMPARE(TreeLines(tree), QStringList({
            "Host Name|host9x",
            "Domain Name|lan.example",
            "Current DNS Server|192.168.0.1",
            "Node Type|" + nodeText,
            "IP Routing Enabled|1",
            "WINS Proxy Enabled|0",
            "NetBIOS Resolution Uses DNS|1",
        }));
        QVERIFY(tree.IsFlagCell(RowLabelled(tree, "WINS Proxy Enabled"), 1));
        QCOMPARE(FakeNetApi::calls, 0); // the 9x form never touches the module
    }

    void ipConfigurationFailuresOn9x()
    {
        SetPlatformIdProvider(&m_platform9x);
        std::strcpy(m_fake.networkParams.HostName, "host9x");
        auto pageOwner = ListedPage<HostPage>(*m_ipHelper, m_modules);
        HostPage& page = *pageOwner;
        RowTree tree;
        page.BuildPass(tree);
        // No DNS server at all leaves the cell as it was.
        QCOMPARE(ValueOf(tree, "Current DNS Server"), QString(""));
        m_fake.failWith = EACCES;
        page.BuildPass(tree);
        QCOMPARE(m_errors.texts, QStringList{QString::fromLocal8Bit(std::strerror(EACCES))});
        QCOMPARE(ValueOf(tree, "Host Name"), QString("host9x"));
    }

    void adapterRows_data()
    {
        QTest::addColumn<UINT>("type");
        QTest::addColumn<QString>("typeText");
        QTest::newRow("ethernet") << UINT(6) << "Ethernet (CSMACD)";
        QTest::newRow("other") << UINT(1) << "Other";
        QTest::newRow("ppp") << UINT(23) << "";
        QTest::newRow("none") << UINT(0) << "";
    }

    void adapterRows()
    {
        QFETCH(UINT, type);
        IP_ADAPTER_INFO adapter{};
        std::strcpy(adapter.AdapterName, "eth0");
        std::strcpy(adapter.Description, "eth0 (Intel 82540EM)");
        adapter.Type = type;
        adapter.AddressLength = 6;
        const BYTE mac[] = {0x00, 0xA0, 0xC9, 0x14, 0xC8, 0x29};
        std::memcpy(adapter.Address, mac, sizeof mac);
        adapter.DhcpEnabled = 1;
        adapter.CurrentIpAddress = &adapter.IpAddressList;
        SetAddress(adapter.IpAddressList, "10.0.2.15", "255.255.255.0");
        SetAddress(adapter.GatewayList, "10.0.2.2");
        SetAddress(adapter.DhcpServer, "10.0.2.3");
        SetAddress(adapter.PrimaryWinsServer, "10.0.2.4");
        adapter.LeaseObtained = 1007251200;
        adapter.LeaseExpires = 4294967295;
        IP_ADAPTER_INFO bare{};
        std::strcpy(bare.AdapterName, "dummy0");
        std::strcpy(bare.Description, "dummy0");
        m_fake.adapters = {adapter, bare};

        auto pageOwner = ListedPage<AdaptersPage>(*m_ipHelper);
        AdaptersPage& page = *pageOwner;
        RowTree tree;
        QVERIFY(page.BuildPass(tree));
        QFETCH(QString, typeText);
        QCOMPARE(TreeLines(tree), QStringList({
            "eth0 (Intel 82540EM)",
            ".Adapter Name|eth0",
            ".Type|" + typeText,
            ".Physical Address|00-A0-C9-14-C8-29",
            ".DHCP Enabled|1",
            ".Current IP Address|10.0.2.15",
            ".Subnet Mask|255.255.255.0",
            ".Default Gateway|10.0.2.2",
            ".DHCP Server|10.0.2.3",
            ".WINS Enabled|0",
            ".Primary WINS Server|10.0.2.4",
            ".Secondary WINS Server|",
            ".Lease Obtained|1,007,251,200",
            ".Lease Expires|4,294,967,295",
            "dummy0",
            ".Adapter Name|dummy0",
            ".Type|",
            ".Physical Address|00",
            ".DHCP Enabled|0",
            ".Current IP Address|",
            ".Subnet Mask|",
            ".Default Gateway|",
            ".DHCP Server|",
            ".WINS Enabled|0",
            ".Primary WINS Server|",
            ".Secondary WINS Server|",
            ".Lease Obtained|0",
            ".Lease Expires|0",
        }));
        RowItem* first = tree.GetChildItem(ROW_ROOT);
        QCOMPARE(tree.GetItemImage(first), 3);
        QVERIFY(tree.IsFlagCell(RowLabelled(tree, "DHCP Enabled", first), 1));
        QVERIFY(tree.IsFlagCell(RowLabelled(tree, "WINS Enabled", first), 1));
    }

    void adaptersFailureKeepsTheDisplay()
    {
        auto pageOwner = ListedPage<AdaptersPage>(*m_ipHelper);
        AdaptersPage& page = *pageOwner;
        RowTree tree;
        m_fake.failWith = EIO;
        QVERIFY(!page.BuildPass(tree)); // the probe does not answer 111
        QVERIFY(m_errors.texts.isEmpty());
    }

    // Through the worker: the host page publishes its rows whatever the
    // module answered, and ends.
    void hostPageWorkerPublishes()
    {
        TestList list;
        auto pageOwner = ListedPage<HostPage>(*m_ipHelper, m_modules);
        HostPage& page = *pageOwner;
        page.Attach(&list);
        QTRY_VERIFY(!page.IsBusy());
        QCOMPARE(list.GetItemCount(), 10);
        QCOMPARE(list.Texts(1).first(), QString("FILES1"));
        page.Detach();
    }

    void linuxModuleDescribesTheComputer()
    {
        const QString fixtures = QUILLON_TEST_FIXTURES;
        const RealServerInfo server = ReadServerInfo(fixtures + "/server-root");
        QCOMPARE(server.status, NERR_Success);
        QCOMPARE(server.info.sv102_platform_id, DWORD(500));
        QCOMPARE(server.name, QString("files1"));
        QCOMPARE(server.info.sv102_version_major, DWORD(6));
        QCOMPARE(server.info.sv102_version_minor, DWORD(1));
        // A listener on 445 (here a dual-stack one) makes it a server.
        QCOMPARE(server.info.sv102_type, DWORD(0x00000803));
        QCOMPARE(server.comment, QString("Debian GNU/Linux 12 (bookworm)"));
        QCOMPARE(server.info.sv102_hidden, 0);
        QCOMPARE(server.info.sv102_disc, -1);
        QCOMPARE(server.info.sv102_users, DWORD(0xFFFFFFFF));
        QCOMPARE(server.userPath, QString("/srv/home"));

        // An established connection from port 445 is no server.
        const RealServerInfo workstation = ReadServerInfo(fixtures + "/workstation-root");
        QCOMPARE(workstation.status, NERR_Success);
        QCOMPARE(workstation.name, QString("ws-07.example.org"));
        QCOMPARE(workstation.info.sv102_version_major, DWORD(5));
        QCOMPARE(workstation.info.sv102_version_minor, DWORD(10));
        QCOMPARE(workstation.info.sv102_type, DWORD(0x00000001));
        QCOMPARE(workstation.info.sv102_hidden, 1);
        QVERIFY(!workstation.hasComment);
        QCOMPARE(workstation.userPath, QString("/home"));

        // Missing system files are an error, not an empty record.
        QCOMPARE(ReadServerInfo("/nonexistent-root").status, DWORD(ENOENT));
    }

    void linuxModuleNamesAndLevels_data()
    {
        QTest::addColumn<QString>("serverName");
        QTest::addColumn<DWORD>("level");
        QTest::addColumn<DWORD>("status");
        QTest::newRow("empty") << "" << DWORD(102) << DWORD(0);
        QTest::newRow("own name, any case") << "\\\\FILES1" << DWORD(102) << DWORD(0);
        QTest::newRow("another computer") << "\\\\other" << DWORD(102) << DWORD(2351);
        QTest::newRow("level 101") << "" << DWORD(101) << DWORD(EINVAL);
    }

    void linuxModuleNamesAndLevels()
    {
        QFETCH(QString, serverName);
        QFETCH(DWORD, level);
        const RealServerInfo result = ReadServerInfo(QString(QUILLON_TEST_FIXTURES) + "/server-root",
                                                     reinterpret_cast<const char16_t*>(serverName.utf16()), level);
        QTEST(result.status, "status");
    }

    // The running system, through the process's modules.
    void realHostPage()
    {
        auto pageOwner = ListedPage<HostPage>(IpHelper::Instance(), PlatformModules::System());
        HostPage& page = *pageOwner;
        RowTree tree;
        page.BuildPass(tree);
        utsname name{};
        QCOMPARE(uname(&name), 0);
        QCOMPARE(ValueOf(tree, "Server Name"), QString::fromLocal8Bit(name.nodename));
        const QStringList release = QString::fromLatin1(name.release).split('.');
        QCOMPARE(ValueOf(tree, "Version of OS"),
                 QString("%1.%2").arg(release[0].toInt()).arg(QString(release[1]).remove(QRegularExpression("\\D.*")).toInt()));
        QVERIFY(ValueOf(tree, "Server Type").startsWith("All LAN Manager workstations; "));
        QCOMPARE(ValueOf(tree, "Auto-Disconnect Time"), QString("Disabled"));
        QVERIFY(m_errors.texts.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestHostPages)
#include "tst_hostpages.moc"
