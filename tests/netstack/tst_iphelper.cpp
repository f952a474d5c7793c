#include "support/RecordedErrors.h"
#include "netstack/IpHelper.h"
#include "netstack/SizeProbe.h"
#include "platform/FakeIcmp.h"
#include "platform/FakeIpHelper.h"
#include "platform/LinuxIcmp.h"
#include "platform/LinuxIpHelper.h"
#include "platform/NetApiRecords.h"
#include "platform/PlatformModules.h"
#include "util/ErrorReport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryFile>
#include <QTest>

#include <arpa/inet.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>
#include <thread>

namespace {

struct WinsockCalls
{
    int startups = 0;
    int cleanups = 0;
    int result = 0;

    IpHelper::Winsock Winsock()
    {
        return {[this] { ++startups; return result; }, [this] { return result; }, [this] { ++cleanups; }};
    }
};

// Set by the test itself when it runs again inside private namespaces.
constexpr char kPrivateEnvironment[] = "QUILLON_TEST_PRIVATE_NAMESPACES";

} // namespace

class TestIpHelper : public QObject
{
    Q_OBJECT

    FakeIpHelper m_fakeIpHelper;
    FakeIcmp m_fakeIcmp;

    void RegisterFakes(PlatformModules& modules)
    {
        m_fakeIpHelper.Register(modules);
        m_fakeIcmp.Register(modules);
    }

private Q_SLOTS:
    // Binding stops at the first missing module or entry point with one
    // report of its error; the socket layer starts in every case.
    void binding_data()
    {
        QTest::addColumn<QByteArray>("hiddenModule");
        QTest::addColumn<QByteArrayList>("hiddenEntries");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        const QString noModule = ErrorMessageText(ENOENT), noEntry = ErrorMessageText(ENOSYS);
        QTest::newRow("complete") << QByteArray() << QByteArrayList{} << 0 << QString();
        QTest::newRow("no Icmp.dll") << QByteArray("Icmp.dll") << QByteArrayList{} << -1 << noModule;
        QTest::newRow("no IPHlpApi.dll") << QByteArray("IPHlpApi.dll") << QByteArrayList{} << -1 << noModule;
        QTest::newRow("unused entry missing") << QByteArray() << QByteArrayList{"GetNumberOfInterfaces"} << -1 << noEntry;
        QTest::newRow("last ICMP entry missing") << QByteArray() << QByteArrayList{"IcmpSendEcho"} << -1 << noEntry;
        // An entry missing stops the chain before the ICMP module is looked for.
        QTest::newRow("entry missing and no Icmp.dll")
            << QByteArray("Icmp.dll") << QByteArrayList{"GetIpNetTable"} << -1 << noEntry;
    }

    void binding()
    {
        QFETCH(QByteArray, hiddenModule);
        QFETCH(QByteArrayList, hiddenEntries);
        QFETCH(int, status);
        QFETCH(QString, error);
        PlatformModules modules;
        RegisterFakes(modules);
        for (const QByteArray& entry : hiddenEntries)
            modules.HideEntry(entry.startsWith("Icmp") ? "Icmp.dll" : "IPHlpApi.dll", entry);
        if (!hiddenModule.isEmpty())
            modules.Hide(hiddenModule);

        RecordedErrors sink;
        WinsockCalls winsock;
        {
            const IpHelper helper(modules, winsock.Winsock());
            QCOMPARE(helper.GetStartupStatus(), status);
            QCOMPARE(sink.Texts(), error.isEmpty() ? QStringList{} : QStringList{error});
            QCOMPARE(winsock.startups, 1);
            QCOMPARE(winsock.cleanups, 0);
        }
        QCOMPARE(winsock.cleanups, 1);
    }

    void winsockFailure()
    {
        PlatformModules modules;
        RegisterFakes(modules);
        RecordedErrors sink;
        WinsockCalls winsock;
        winsock.result = 10091;
        const IpHelper helper(modules, winsock.Winsock());
        QCOMPARE(helper.GetStartupStatus(), -2);
        QCOMPARE(sink.Texts(), QStringList{"Winsock Error: 10091"});
        // Name services answer nothing without the socket layer.
        QString text = QStringLiteral("unchanged");
        QCOMPARE(helper.ResolveAddress(text, inet_addr("127.0.0.1")), 0);
        QCOMPARE(helper.FormatPort(text, htons(80), "TCP"), 0);
        QCOMPARE(text, QStringLiteral("unchanged"));
    }

    void passThroughReads()
    {
        PlatformModules modules;
        RegisterFakes(modules);
        WinsockCalls winsock;
        const IpHelper helper(modules, winsock.Winsock());
        m_fakeIpHelper.routes = {MIB_IPFORWARDROW{}, MIB_IPFORWARDROW{}};
        m_fakeIpHelper.routes[1].dwForwardMetric1 = 0xFFFFFFFF;
        ULONG size = 0;
        QCOMPARE(helper.GetIpForwardTable(nullptr, &size, FALSE), ERROR_INSUFFICIENT_BUFFER);
        QCOMPARE(size, TableSize<MIB_IPFORWARDTABLE>(2));
        std::vector<char> buffer(size);
        auto* table = reinterpret_cast<MIB_IPFORWARDTABLE*>(buffer.data());
        QCOMPARE(helper.GetIpForwardTable(table, &size, FALSE), NO_ERROR);
        QCOMPARE(table->table[1].dwForwardMetric1, 0xFFFFFFFFu);

        MIB_TCPROW row{MIB_TCP_STATE_DELETE_TCB, 1, 2, 3, 4};
        m_fakeIpHelper.setTcpEntryResult = EPERM;
        QCOMPARE(helper.SetTcpEntry(&row), DWORD(EPERM));
        QCOMPARE(m_fakeIpHelper.setTcpEntryCalls.size(), size_t(1));
        m_fakeIpHelper.failWith = EIO;
        MIB_TCPSTATS stats{};
        QCOMPARE(helper.GetTcpStatistics(&stats), DWORD(EIO));
        m_fakeIpHelper.failWith = 0;
    }

    // The system's modules are complete: every entry table binds.
    void systemModulesComplete()
    {
        RecordedErrors sink;
        const IpHelper helper(PlatformModules::System(), IpHelper::SystemWinsock());
        QCOMPARE(helper.GetStartupStatus(), 0);
        NetApiEntries netApi;
        QVERIFY(ModuleEntries::Bind(PlatformModules::System(), netApi));
        QVERIFY(sink.Texts().isEmpty());
    }

    // A table that outgrew its buffer between the probe and the read is
    // measured and read again in the same pass; one that grows at every
    // look fails after a few, and another failure at once.
    void sizeProbeReadsAgain()
    {
        PlatformModules modules;
        RegisterFakes(modules);
        WinsockCalls winsock;
        const IpHelper helper(modules, winsock.Winsock());
        m_fakeIpHelper.Clear();
        m_fakeIpHelper.routes = {MIB_IPFORWARDROW{}};
        int probes = 0;
        m_fakeIpHelper.afterProbe = [&] {
            if (++probes == 1)
                m_fakeIpHelper.routes.push_back(MIB_IPFORWARDROW{});
        };
        const auto read = [&](void* buffer, ULONG* size) {
            return helper.GetIpForwardTable(static_cast<MIB_IPFORWARDTABLE*>(buffer), size, FALSE);
        };
        SizeProbe probe;
        QCOMPARE(probe.Read(read, ERROR_INSUFFICIENT_BUFFER), SizeProbe::kRead);
        QCOMPARE(probe.EntryCount<MIB_IPFORWARDTABLE>(), 2u);
        QCOMPARE(probes, 2);

        probes = 0;
        m_fakeIpHelper.afterProbe = [&] {
            ++probes;
            m_fakeIpHelper.routes.push_back(MIB_IPFORWARDROW{});
        };
        QCOMPARE(probe.Read(read, ERROR_INSUFFICIENT_BUFFER), SizeProbe::kReadFailed);
        QCOMPARE(probes, 4);
        QVERIFY(!probe.As<MIB_IPFORWARDTABLE>());

        probes = 0;
        m_fakeIpHelper.afterProbe = [&] { ++probes; };
        m_fakeIpHelper.fillAnswers["GetIpForwardTable"] = EIO;
        QCOMPARE(probe.Read(read, ERROR_INSUFFICIENT_BUFFER), SizeProbe::kReadFailed);
        QCOMPARE(probes, 1);
        m_fakeIpHelper.Clear();
    }

    // No adapter is an empty list: a read with no record in it.
    void emptyAdapterList()
    {
        PlatformModules modules;
        RegisterFakes(modules);
        WinsockCalls winsock;
        const IpHelper helper(modules, winsock.Winsock());
        m_fakeIpHelper.Clear();
        const auto read = [&](void* buffer, ULONG* size) {
            return helper.GetAdaptersInfo(static_cast<IP_ADAPTER_INFO*>(buffer), size);
        };
        SizeProbe probe;
        QCOMPARE(probe.Read(read, ERROR_BUFFER_OVERFLOW), SizeProbe::kRead);
        QVERIFY(!probe.As<IP_ADAPTER_INFO>());
        m_fakeIpHelper.adapters = {IP_ADAPTER_INFO{}};
        QCOMPARE(probe.Read(read, ERROR_BUFFER_OVERFLOW), SizeProbe::kRead);
        QVERIFY(probe.As<IP_ADAPTER_INFO>());
        QVERIFY(!probe.As<IP_ADAPTER_INFO>()->Next);
        m_fakeIpHelper.Clear();
    }

    // The size is 16 bits: 65537 sends one byte with a 29-byte reply buffer.
    void echoRequest_data()
    {
        QTest::addColumn<uint>("size");
        QTest::addColumn<int>("sent");
        QTest::newRow("default") << 32u << 32;
        QTest::newRow("65537") << 65537u << 1;
        QTest::newRow("65536") << 65536u << 0;
    }

    void echoRequest()
    {
        QFETCH(uint, size);
        QFETCH(int, sent);
        PlatformModules modules;
        RegisterFakes(modules);
        WinsockCalls winsock;
        const IpHelper helper(modules, winsock.Winsock());
        m_fakeIcmp.requests.clear();
        m_fakeIcmp.reply = ICMP_ECHO_REPLY{};
        m_fakeIcmp.reply.Status = IP_TTL_EXPIRED_TRANSIT;
        std::vector<char> buffer(sizeof(ICMP_ECHO_REPLY) + 32);
        IP_OPTION_INFORMATION options{3, 0, 0, 0, 0};
        QCOMPARE(helper.EchoRequest(inet_addr("198.18.2.10"), buffer.data(), 700, size, &options), 1u);

        QCOMPARE(m_fakeIcmp.requests.size(), size_t(1));
        const FakeIcmp::Request& request = m_fakeIcmp.requests[0];
        QCOMPARE(request.data, QByteArray(sent, 'a'));
        QCOMPARE(request.replySize, DWORD(sent + 28));
        QCOMPARE(request.roundTripBefore, 0xFFFFFFFFu);
        QCOMPARE(request.timeout, 700u);
        QCOMPARE(request.destination, inet_addr("198.18.2.10"));
        QVERIFY(request.hasOptions);
        QCOMPARE(request.options.Ttl, BYTE(3));
        QCOMPARE(reinterpret_cast<ICMP_ECHO_REPLY*>(buffer.data())->Status, IP_TTL_EXPIRED_TRANSIT);
        QCOMPARE(m_fakeIcmp.openHandles, 0);
    }

    // Each request that cannot open a handle reports the system's text.
    void echoWithoutHandle()
    {
        PlatformModules modules;
        RegisterFakes(modules);
        WinsockCalls winsock;
        const IpHelper helper(modules, winsock.Winsock());
        m_fakeIcmp.createError = EPERM;
        m_fakeIcmp.requests.clear();
        RecordedErrors sink;
        ICMP_ECHO_REPLY reply[2]{};
        QCOMPARE(helper.EchoRequest(inet_addr("127.0.0.1"), reply, 100, 8, nullptr), DWORD(EPERM));
        QCOMPARE(helper.EchoRequest(inet_addr("127.0.0.1"), reply, 100, 8, nullptr), DWORD(EPERM));
        m_fakeIcmp.createError = 0;
        QCOMPARE(sink.Texts(), QStringList(2, QStringLiteral("Operation not permitted")));
        QVERIFY(m_fakeIcmp.requests.empty());
    }

    void statusText_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "ip success";
        QTest::newRow("-1") << -1 << "inet_addr: bad IP format";
        QTest::newRow("11001") << 11001 << "ip buf too_small";
        QTest::newRow("11010") << 11010 << "ip req timed out";
        QTest::newRow("11022") << 11022 << "ip unload";
        QTest::newRow("11023") << 11023 << "unknown  msg returned";
        QTest::newRow("11049") << 11049 << "unknown  msg returned";
        QTest::newRow("11050") << 11050 << "ip general failure";
        QTest::newRow("11051") << 11051 << "unknown  msg returned";
        QTest::newRow("11255") << 11255 << "ip pending";
    }

    void statusText()
    {
        QFETCH(int, status);
        QFETCH(QString, text);
        QString result;
        IpHelper::StatusText(result, status);
        QCOMPARE(result, text);
    }

    void formatPort_data()
    {
        QTest::addColumn<int>("port");
        QTest::addColumn<QByteArray>("protocol");
        QTest::addColumn<QString>("text");
        QTest::newRow("80 TCP") << 80 << QByteArray("TCP") << "http";
        QTest::newRow("21 TCP") << 21 << QByteArray("TCP") << "ftp";
        QTest::newRow("137 UDP") << 137 << QByteArray("UDP") << "netbios-ns";
        QTest::newRow("0") << 0 << QByteArray("TCP") << "0";
        QTest::newRow("5000 unnamed") << 5000 << QByteArray("TCP") << "5000";
        QTest::newRow("6000 named but high") << 6000 << QByteArray("TCP") << "6000";
        QTest::newRow("4095 unnamed") << 4095 << QByteArray("UDP") << "4095";
    }

    void formatPort()
    {
        QFETCH(int, port);
        QFETCH(QByteArray, protocol);
        QFETCH(QString, text);
        PlatformModules modules;
        RegisterFakes(modules);
        WinsockCalls winsock;
        const IpHelper helper(modules, winsock.Winsock());
        QString result;
        QCOMPARE(helper.FormatPort(result, htons(std::uint16_t(port)), protocol.constData()), 1);
        QCOMPARE(result, text);
    }

    // Name lookups and the lack of the ICMP right, in namespaces of the
    // test's own: an empty resolv.conf (the machine's resolver is never
    // asked) and a network where ordinary users may not send echoes.
    void privateNamespaces()
    {
        if (qEnvironmentVariableIsEmpty(kPrivateEnvironment)) {
            QVERIFY2(::geteuid() == 0, "this test builds namespaces: run it as root");
            QTemporaryFile empty;
            QVERIFY(empty.open());
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedChannels);
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(kPrivateEnvironment, "1");
            child.setProcessEnvironment(environment);
            child.start("unshare", {"--mount", "--net", "--propagation", "private", "sh", "-c",
                                    "{ [ ! -e /etc/resolv.conf ] || mount --bind \"$1\" /etc/resolv.conf; } && ip link set lo up && "
                                    "exec \"$2\" "
                                    "privateNamespaces",
                                    "sh", empty.fileName(), QCoreApplication::applicationFilePath()});
            QVERIFY(child.waitForFinished(120000));
            QCOMPARE(child.exitCode(), 0);
            return;
        }

        PlatformModules modules;
        LinuxIpHelper::Register(modules);
        LinuxIcmp::Register(modules);
        RecordedErrors sink;
        const IpHelper helper(modules, IpHelper::SystemWinsock());
        QCOMPARE(helper.GetStartupStatus(), 0);

        QElapsedTimer timer;
        timer.start();
        DWORD address = 0;
        const int unknown = helper.ResolveHostName(address, "no-such-host.invalid");
        QVERIFY2(unknown == 11001 || unknown == 11002, QByteArray::number(unknown).constData());
        QString text;
        QCOMPARE(helper.ResolveAddress(text, inet_addr("198.18.0.77")), 0);
        QCOMPARE(text, QStringLiteral("198.18.0.77"));
        QVERIFY(timer.elapsed() < 3000);
        QCOMPARE(helper.ResolveHostName(address, "localhost"), 0);
        QCOMPARE(address, inet_addr("127.0.0.1"));
        QCOMPARE(helper.ResolveHostName(address, "198.18.0.5"), 0);
        QCOMPARE(address, inet_addr("198.18.0.5"));
        QCOMPARE(helper.ResolveAddress(text, inet_addr("127.0.0.1")), 1);
        QCOMPARE(text, QStringLiteral("localhost"));

        // A new network namespace allows no datagram echo sockets; without
        // the capability raw ones are refused too: one report per request.
        std::vector<char> reply(sizeof(ICMP_ECHO_REPLY) + 32);
        DWORD results[2] = {};
        std::thread thread([&] {
            __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
            __user_cap_data_struct data[2]{};
            ::syscall(SYS_capset, &header, data); // this thread only
            for (DWORD& result : results)
                result = helper.EchoRequest(inet_addr("127.0.0.1"), reply.data(), 500, 32, nullptr);
        });
        thread.join();
        QCOMPARE(results[0], DWORD(EPERM));
        QCOMPARE(results[1], DWORD(EPERM));
        QCOMPARE(sink.Texts(), QStringList(2, ErrorMessageText(EPERM)));

        // With the right, the real module answers from loopback.
        ICMP_ECHO_REPLY* record = reinterpret_cast<ICMP_ECHO_REPLY*>(reply.data());
        QCOMPARE(helper.EchoRequest(inet_addr("127.0.0.1"), reply.data(), 1000, 32, nullptr), 1u);
        QCOMPARE(record->Status, IP_SUCCESS);
        QCOMPARE(record->DataSize, WORD(32));
    }
};

QTEST_GUILESS_MAIN(TestIpHelper)
#include "tst_iphelper.moc"
