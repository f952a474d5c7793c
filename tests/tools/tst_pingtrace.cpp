// Ping and trace with real packets, over IPv4 and IPv6: in the namespace
// lab (routers at TTL 1 and 2, the target at 3, a blackholed prefix and
// refusals) and on loopback, with names only from a private /etc/hosts and an empty
// resolv.conf.
#include "ToolColumns.h"
#include "netstack/support/PrivateResolver.h"
#include "platform/support/NetworkLab.h"

#include "core/AppMessages.h"
#include "core/Profile.h"
#include "netstack/IpHelper.h"
#include "platform/LinuxIcmp.h"
#include "platform/LinuxIpHelper.h"
#include "platform/PlatformModules.h"
#include "platform/SnmpCounters.h"
#include "pages/OutputList.h"
#include "pages/RowItem.h"
#include "tools/PingPage.h"
#include "tools/ToolRun.h"
#include "tools/TracePage.h"
#include "util/StringTable.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>

namespace {

const QByteArray kHosts = "127.0.0.1 localhost\n198.18.2.10 target.lab\n198.18.0.254 r1.lab\n"
                          "2001:db8:2::10 target6.lab\n";

// A row as "cell|cell|... [image]", times as "N ms": lab times are whole
// milliseconds of a few microseconds, 0 or now and then 1.
QString RowText(const ToolRun::Row& row)
{
    QStringList cells;
    for (int col = 0; col < row.cells.ColumnCount(); ++col)
        cells << row.cells.Text(col);
    static const QRegularExpression time(QStringLiteral("^\\d+ ms$"));
    cells.replaceInStrings(time, QStringLiteral("N ms"));
    return QStringLiteral("%1 [%2]").arg(cells.join(u'|')).arg(row.cells.Image());
}

// The host row, then its children: the only rows of a run on a fresh page.
QStringList RunRows(const ToolRun::Result& result)
{
    QStringList rows;
    for (const ToolRun::Row& row : result.rows)
        rows << QString(row.indent * 2, u' ') + RowText(row);
    return rows;
}

QStringList Children(const QString& host, int hostImage, const QStringList& children)
{
    QStringList rows{QStringLiteral("%1 [%2]").arg(host).arg(hostImage)};
    for (const QString& child : children)
        rows << QStringLiteral("  ") + child;
    return rows;
}

RunOverrides Quick(int hops = 0, int timeout = 300)
{
    RunOverrides overrides;
    overrides.count = 2;
    overrides.timeout = timeout;
    if (hops)
        overrides.hops = hops;
    return overrides;
}

// The list's rows as RowText shows them, indented two spaces per level.
QStringList ListRows(const OutputList& list)
{
    QStringList rows;
    for (const RowItem* row : list.Items())
        rows << QString(row->Indent() * 2, u' ') + RowText({row->Cells(), row->Indent()});
    return rows;
}

// Echo requests this thread's network namespace has sent.
quint32 OutEchos()
{
    QFile file(QStringLiteral("/proc/thread-self/net/snmp"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return SnmpCounters::Parse(file.readAll()).Counter32("Icmp", "OutEchos");
}

// The lab's second router forwards but drops the time-exceeded messages it
// would send (of both families), while this lives.
class SilentRouter
{
public:
    explicit SilentRouter(const QString& router) : m_router(router)
    {
        m_on = NetworkLab::Run(QStringLiteral("ip netns exec %1 nft -f - <<'NFT'\n"
                                              "table inet quiet {\n chain out {\n type filter hook output priority 0;\n"
                                              " icmp type time-exceeded drop\n icmpv6 type time-exceeded drop\n }\n}\nNFT")
                                   .arg(router));
    }
    ~SilentRouter() { NetworkLab::Run(QStringLiteral("ip netns exec %1 nft delete table inet quiet").arg(m_router)); }
    bool IsOn() const { return m_on; }

private:
    QString m_router;
    bool m_on = false;
};

// An echo module whose second request asks the page to stop.
PageWorker* g_stopAfterTwo = nullptr;
std::atomic<int> g_sent{0};

DWORD StoppingSendEcho(HANDLE handle, IPAddr destination, void* data, WORD size, IP_OPTION_INFORMATION* options,
                       void* reply, DWORD replySize, DWORD timeout)
{
    const DWORD count = LinuxIcmp::IcmpSendEcho(handle, destination, data, size, options, reply, replySize, timeout);
    if (++g_sent == 2)
        g_stopAfterTwo->RequestStop();
    return count;
}

// Stands in for the main window: the pages it hears WM_PAGE_DONE from.
class DoneRecorder : public QObject
{
public:
    QList<qintptr> pages;

    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::Type(WM_PAGE_DONE))
            return QObject::event(event);
        pages << static_cast<AppMessageEvent*>(event)->WParam();
        return true;
    }
};

} // namespace

class TestPingTrace : public QObject
{
    Q_OBJECT

public:
    explicit TestPingTrace(QString resolverError) : m_resolverError(std::move(resolverError)) {}

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_resolverError.isEmpty(), qPrintable(m_resolverError));
        QVERIFY2(::geteuid() == 0, "these tests build network namespaces: run them as root");
        m_lab = std::make_unique<NetworkLab::Lab>(QStringLiteral("tool"));
        QVERIFY2(m_lab->IsUp(), "scripts/lab.sh up failed");
        // This thread, and the workers it starts, in the lab's client.
        m_client = std::make_unique<NetworkLab::ThreadInNamespace>(m_lab->Namespace("c"));
        QVERIFY(m_client->IsIn());
    }

    void cleanupTestCase()
    {
        m_client.reset();
        m_lab.reset();
    }

    void init()
    {
        QSettings(QString::fromLatin1(Profile::kOrganization), QString::fromLatin1(Profile::kApplication)).clear();
    }

    void ping_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QStringList>("children");
        QTest::addColumn<bool>("reached");
        QTest::addColumn<int>("timeout");
        const QString loopback = QStringLiteral("127.0.0.1|32 bytes|N ms|64 [4]");
        const QString target = QStringLiteral("198.18.2.10|32 bytes|N ms|62 [4]");
        QTest::newRow("loopback") << "127.0.0.1" << QStringList{loopback, loopback} << true << 0;
        QTest::newRow("lab target by name") << "target.lab" << QStringList{target, target} << true << 0;
        QTest::newRow("blackholed") << "198.18.3.1" << QStringList(2, QStringLiteral("ip req timed out [5]"))
                                    << false << 0;
        QTest::newRow("admin-prohibited") << "198.18.4.1"
                                          << QStringList(2, QStringLiteral("ip dest prot unreachable [5]")) << false << 0;
        QTest::newRow("net-unreachable") << "198.18.5.1"
                                         << QStringList(2, QStringLiteral("ip dest net unreachable [5]")) << false << 0;
        QTest::newRow("host-unreachable") << "198.18.6.1"
                                          << QStringList(2, QStringLiteral("ip dest host unreachable [5]")) << false << 0;
        QTest::newRow("all ones") << "255.255.255.255" << QStringList{QStringLiteral("Invalid ip address. [5]")}
                                  << false << 0;

        // IPv6: the hop limit where IPv4 shows the TTL, the same statuses.
        const auto twice = [](const char* row) { return QStringList(2, QString::fromLatin1(row)); };
        const auto once = [](const char* row) { return QStringList{QString::fromLatin1(row)}; };
        QTest::newRow("IPv6 loopback") << "::1" << twice("::1|32 bytes|N ms|64 [4]") << true << 0;
        QTest::newRow("IPv6 lab target") << "2001:db8:2::10" << twice("2001:db8:2::10|32 bytes|N ms|62 [4]") << true << 0;
        QTest::newRow("IPv6 name") << "target6.lab" << twice("2001:db8:2::10|32 bytes|N ms|62 [4]") << true << 0;
        QTest::newRow("IPv6 link-local with zone") << "fe80::fe%eth0" << twice("fe80::fe%eth0|32 bytes|N ms|64 [4]")
                                                   << true << 0;
        QTest::newRow("IPv6 blackholed") << "2001:db8:3::1" << twice("ip req timed out [5]") << false << 0;
        QTest::newRow("IPv6 admin-prohibited") << "2001:db8:4::1" << twice("ip dest prot unreachable [5]") << false << 0;
        QTest::newRow("IPv6 no route") << "2001:db8:5::1" << twice("ip dest net unreachable [5]") << false << 0;
        // Neighbour discovery fails after 0.3 s in the lab.
        QTest::newRow("IPv6 address unreachable") << "2001:db8:6::1" << twice("ip dest host unreachable [5]") << false
                                                  << 3000;
        QTest::newRow("IPv6 malformed") << "2001:db8::g" << once("Invalid ip address. [5]") << false << 0;
        QTest::newRow("IPv6 empty zone") << "fe80::fe%" << once("This computer has no interface for that zone. [5]")
                                         << false << 0;
        QTest::newRow("IPv6 unknown zone") << "fe80::fe%nosuch0"
                                           << once("This computer has no interface for that zone. [5]") << false << 0;
        QTest::newRow("IPv6 zone on a global address")
            << "2001:db8:2::10%eth0" << once("Only a link-local IPv6 address takes a zone. [5]") << false << 0;
        QTest::newRow("IPv6 link-local without zone")
            << "fe80::fe" << once("A link-local IPv6 address needs a zone, for example fe80::1%eth0. [5]") << false << 0;
    }

    void ping()
    {
        QFETCH(QString, host);
        QFETCH(QStringList, children);
        QFETCH(bool, reached);
        QFETCH(int, timeout);
        PingPage page(IpHelper::Instance());
        UseCatalogueColumns(page);
        const ToolRun::Result result = ToolRun::Once(page, host, Quick(0, timeout ? timeout : 300));
        QVERIFY(result.started);
        QCOMPARE(result.headers, (QStringList{"Reply from", "Reply size", "RTT", "TTL"}));
        QCOMPARE(RunRows(result), Children(host, 0, children));
        QCOMPARE(result.reached, reached);
    }

    // With the stored settings: four requests of 32 bytes.
    void pingDefaults()
    {
        PingPage page(IpHelper::Instance());
        UseCatalogueColumns(page);
        const ToolRun::Result result = ToolRun::Once(page, QStringLiteral("198.18.2.10"));
        QCOMPARE(RunRows(result),
                 Children(QStringLiteral("198.18.2.10"), 0, QStringList(4, "198.18.2.10|32 bytes|N ms|62 [4]")));
    }

    // A text with a letter is a name, and this one is unknown.
    void pingUnknownName()
    {
        PingPage page(IpHelper::Instance());
        UseCatalogueColumns(page);
        const ToolRun::Result result = ToolRun::Once(page, QStringLiteral("10.0.0.a"), Quick());
        QCOMPARE(result.rows.size(), 2);
        const QString text = result.rows[1].cells.Text(0);
        QVERIFY2(text == LoadString(11001) || text == LoadString(11002), qPrintable(text));
        QCOMPARE(result.rows[1].cells.Image(), 5);
    }

    void pingStopAfterTwoOfFour()
    {
        PlatformModules modules;
        LinuxIpHelper::Register(modules);
        PlatformModule& icmp = modules.Register(IcmpApi::kModuleName);
        icmp.Add("IcmpCreateFile", reinterpret_cast<ProcAddress>(&LinuxIcmp::IcmpCreateFile));
        icmp.Add("IcmpCloseHandle", reinterpret_cast<ProcAddress>(&LinuxIcmp::IcmpCloseHandle));
        icmp.Add("IcmpSendEcho", reinterpret_cast<ProcAddress>(&StoppingSendEcho));
        const IpHelper helper(modules, IpHelper::SystemWinsock());
        PingPage page(helper);
        UseCatalogueColumns(page);
        g_stopAfterTwo = &page;
        g_sent = 0;
        const ToolRun::Result result = ToolRun::Once(page, QStringLiteral("127.0.0.1"));
        QCOMPARE(g_sent.load(), 2);
        QCOMPARE(RunRows(result), Children(QStringLiteral("127.0.0.1"), 0, QStringList(2, "127.0.0.1|32 bytes|N ms|64 [4]")));
    }

    // Until stopped, a lost request does not hold back the next: at 100 ms
    // with a 1 s time-out, a blackholed host and the lab's target go on at
    // the same pace, the lost requests as gaps in the graph, and the host
    // that does not answer reads 100% loss.
    void pingUntilStoppedKeepsPace()
    {
        PingPage page(IpHelper::Instance());
        UseCatalogueColumns(page);
        page.Settings().SetUntilStopped(true);
        page.Settings().SetInterval(100);
        page.Settings().SetTimeOut(1000);
        OutputList list;
        page.Attach(&list);
        QCOMPARE(page.Start(QStringLiteral("198.18.3.1")), int(PageWorker::kStarted));
        QCOMPARE(page.AddHost(QStringLiteral("198.18.2.10")), PingPage::Added::Yes);
        QTest::qWait(2500);
        page.RequestStop();
        page.WaitUntilIdle();
        const auto summaries = page.LastSummaries();
        QCOMPARE(int(summaries.size()), 2);
        const PingSummary& lost = summaries[0].second;
        const PingSummary& answered = summaries[1].second;
        // Paced by the interval, not by the time-out: 15 or more in 2.5 s,
        // those still waiting when Stop came not counted.
        QVERIFY2(lost.Sent() >= 10, qPrintable(lost.CountsText()));
        QVERIFY2(answered.Sent() >= 20, qPrintable(answered.CountsText()));
        QCOMPARE(lost.Received(), 0);
        QVERIFY(lost.CountsText().endsWith(QStringLiteral(", 0 received, 100% packet loss")));
        QVERIFY(lost.TimesText().isEmpty());
        QCOMPARE(answered.Received(), answered.Sent());
        const std::vector<GraphModel::Window> series = page.Graph()->Windows(0, QDateTime::currentMSecsSinceEpoch());
        QCOMPARE(int(series.size()), 2);
        QCOMPARE(int(series[0].points.size()), lost.Sent());
        QVERIFY(std::none_of(series[0].points.begin(), series[0].points.end(),
                             [](const TimePoint& point) { return point.value.has_value(); }));
        QCOMPARE(ListRows(list).count(QStringLiteral("  ip req timed out [5]")), lost.Sent());
        page.Detach();
    }

    void trace_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("hops");
        QTest::addColumn<QStringList>("children");
        QTest::addColumn<bool>("reached");
        const QString r1 = QStringLiteral("198.18.0.254|1|N ms [0]");
        const QString r2 = QStringLiteral("198.18.1.2|2|N ms [0]");
        // A hop without an address to show says which hop it is.
        const auto timedOut = [](int hop) { return QStringLiteral("Hop %1: ip req timed out [1]").arg(hop); };
        QTest::newRow("three hops") << "198.18.2.10" << 0 << QStringList{r1, r2, "198.18.2.10|3|N ms [0]"} << true;
        QTest::newRow("hops 2") << "198.18.2.10" << 2 << QStringList{r1, r2} << false;
        QTest::newRow("blackholed") << "198.18.3.1" << 4 << QStringList{r1, timedOut(2), timedOut(3), timedOut(4)}
                                    << false;
        QTest::newRow("admin-prohibited")
            << "198.18.4.1" << 4
            << QStringList{r1, r2, "Hop 3: ip dest prot unreachable [1]", "Hop 4: ip dest prot unreachable [1]"}
            << false;
        QTest::newRow("loopback") << "127.0.0.1" << 0 << QStringList{"127.0.0.1|1|N ms [0]"} << true;
        QTest::newRow("all ones") << "255.255.255.255" << 0 << QStringList{"Invalid ip address. [5]"} << false;

        const QString r1v6 = QStringLiteral("2001:db8::fe|1|N ms [0]");
        const QString r2v6 = QStringLiteral("2001:db8:1::2|2|N ms [0]");
        QTest::newRow("IPv6 three hops") << "2001:db8:2::10" << 0
                                         << QStringList{r1v6, r2v6, "2001:db8:2::10|3|N ms [0]"} << true;
        QTest::newRow("IPv6 hops 2") << "2001:db8:2::10" << 2 << QStringList{r1v6, r2v6} << false;
        QTest::newRow("IPv6 blackholed") << "2001:db8:3::1" << 3 << QStringList{r1v6, timedOut(2), timedOut(3)}
                                         << false;
        // The second router refuses before it counts the hop down, as
        // traceroute -6 shows too (!N at hop 2).
        QTest::newRow("IPv6 no route") << "2001:db8:5::1" << 3
                                       << QStringList{r1v6, "Hop 2: ip dest net unreachable [1]",
                                                      "Hop 3: ip dest net unreachable [1]"}
                                       << false;
        QTest::newRow("IPv6 loopback") << "::1" << 0 << QStringList{"::1|1|N ms [0]"} << true;
        QTest::newRow("IPv6 link-local router") << "fe80::fe%eth0" << 0 << QStringList{"fe80::fe%eth0|1|N ms [0]"}
                                                << true;
    }

    void trace()
    {
        QFETCH(QString, host);
        QFETCH(int, hops);
        QFETCH(QStringList, children);
        QFETCH(bool, reached);
        TracePage page(IpHelper::Instance());
        UseCatalogueColumns(page);
        const ToolRun::Result result = ToolRun::Once(page, host, Quick(hops));
        QVERIFY(result.started);
        QCOMPARE(result.headers, (QStringList{"IP Address", "Hop", "RTT"}));
        QCOMPARE(RunRows(result), Children(host, 7, children));
        QCOMPARE(result.reached, reached);
    }

    // Only the last hop shows its name, and only when asked to.
    void traceShowsLastHostName_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QStringList>("children");
        QTest::newRow("IPv4") << "target.lab"
                              << QStringList{"198.18.0.254|1|N ms [0]", "198.18.1.2|2|N ms [0]",
                                             "target.lab [198.18.2.10]|3|N ms [0]"};
        QTest::newRow("IPv6") << "target6.lab"
                              << QStringList{"2001:db8::fe|1|N ms [0]", "2001:db8:1::2|2|N ms [0]",
                                             "target6.lab [2001:db8:2::10]|3|N ms [0]"};
    }

    void traceShowsLastHostName()
    {
        QFETCH(QString, host);
        QFETCH(QStringList, children);
        TracePage page(IpHelper::Instance());
        UseCatalogueColumns(page);
        page.Settings().SetShowHostName(true);
        const ToolRun::Result result = ToolRun::Once(page, host, Quick());
        QCOMPARE(RunRows(result), Children(host, 7, children));
    }

    // A router that forwards but never answers: its hop says so and the
    // trace goes on to the target.
    void traceSilentRouter_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("router");
        QTest::newRow("IPv4") << "198.18.2.10" << "198.18.0.254";
        QTest::newRow("IPv6") << "2001:db8:2::10" << "2001:db8::fe";
    }

    void traceSilentRouter()
    {
        QFETCH(QString, host);
        QFETCH(QString, router);
        const SilentRouter silent(m_lab->Namespace("r2"));
        QVERIFY(silent.IsOn());
        TracePage page(IpHelper::Instance());
        UseCatalogueColumns(page);
        RunOverrides overrides = Quick();
        overrides.count = 4;
        const ToolRun::Result result = ToolRun::Once(page, host, overrides);
        QCOMPARE(RunRows(result), Children(host, 7, {router + "|1|N ms [0]", "Hop 2: ip req timed out [1]",
                                                     host + "|3|N ms [0]"}));
    }

    // Each hop's row shows as soon as it and the hops before it are
    // settled: hop 1 while the silent hop 2 still waits, hop 3 (answered
    // long before) only once hop 2 is settled.
    void traceRowsShowAsHopsSettle()
    {
        const SilentRouter silent(m_lab->Namespace("r2"));
        QVERIFY(silent.IsOn());
        TracePage page(IpHelper::Instance());
        UseCatalogueColumns(page);
        RunOverrides overrides;
        overrides.count = 4;
        overrides.timeout = 4000;
        OutputList list;
        page.Attach(&list);
        const QString host = QStringLiteral("198.18.2.10");
        const QStringList firstHop{"Trace Route to 198.18.2.10 [7]", host + " [7]", "  198.18.0.254|1|N ms [0]"};
        QCOMPARE(page.StartRun(host, overrides), int(PageWorker::kStarted));
        QTRY_COMPARE_WITH_TIMEOUT(ListRows(list), firstHop, 3000);
        QVERIFY(page.IsBusy());
        QTest::qWait(300);
        QCOMPARE(ListRows(list), firstHop);
        QVERIFY(page.IsBusy());
        page.WaitUntilIdle();
        QCOMPARE(ListRows(list), Children(host, 7, {"198.18.0.254|1|N ms [0]", "Hop 2: ip req timed out [1]",
                                                    "198.18.2.10|3|N ms [0]"}));
        page.Detach();
    }

    // Requests go a few hops ahead of the farthest router that answered,
    // not to every hop up to the limit at once: at most twice the
    // sequential trace's 3 x 4, as the kernel counts echo requests sent.
    void traceProbeCount()
    {
        TracePage page(IpHelper::Instance());
        UseCatalogueColumns(page);
        RunOverrides overrides = Quick();
        overrides.count = 4;
        const quint32 before = OutEchos();
        const ToolRun::Result result = ToolRun::Once(page, QStringLiteral("198.18.2.10"), overrides);
        const quint32 sent = OutEchos() - before;
        QVERIFY(result.reached);
        QCOMPARE(result.rows.size(), 4);
        QVERIFY2(sent >= 12 && sent <= 24, QByteArray::number(sent));
    }

    // A stop, or closing the page as Exit does, wakes a run that waits out
    // a long time-out: the run ends at once, listing what was settled
    // before (a request or hop cut short lists nothing).
    void stopWakesLongWait_data()
    {
        QTest::addColumn<bool>("trace");
        QTest::addColumn<bool>("close");
        QTest::addColumn<QStringList>("children");
        QTest::newRow("ping, Stop") << false << false << QStringList{};
        QTest::newRow("ping, Exit") << false << true << QStringList{};
        QTest::newRow("trace, Stop") << true << false << QStringList{"198.18.0.254|1|N ms [0]"};
        QTest::newRow("trace, Exit") << true << true << QStringList{"198.18.0.254|1|N ms [0]"};
    }

    void stopWakesLongWait()
    {
        QFETCH(bool, trace);
        QFETCH(bool, close);
        QFETCH(QStringList, children);
        std::unique_ptr<HostToolPage> page;
        if (trace)
            page = std::make_unique<TracePage>(IpHelper::Instance());
        else
            page = std::make_unique<PingPage>(IpHelper::Instance());
        UseCatalogueColumns(*page);
        RunOverrides overrides;
        overrides.count = 2;
        overrides.hops = 4;
        overrides.timeout = 100000;
        OutputList list;
        page->Attach(&list);
        const QString host = QStringLiteral("198.18.3.1"); // blackholed behind the second router
        QCOMPARE(page->StartRun(host, overrides), int(PageWorker::kStarted));
        // Ping: its first request is out; trace: hop 1 is listed, hop 2 waits.
        QTRY_COMPARE_WITH_TIMEOUT(ListRows(list).size(), trace ? 3 : 1, 5000);
        QTest::qWait(200);
        QVERIFY(page->IsBusy());
        QElapsedTimer timer;
        timer.start();
        if (close) {
            page->Close();
        } else {
            page->RequestStop();
            page->WaitUntilIdle();
        }
        QVERIFY2(timer.elapsed() < 5000, QByteArray::number(timer.elapsed()));
        if (!close)
            QCOMPARE(ListRows(list), Children(host, trace ? 7 : 0, children));
        page->Detach();
    }

    // Stored values outside the options page's ranges are read into them: a
    // count of 2^31 - 1 pings 100 times, a time-out of -1 waits 0 ms.
    void storedValuesOutOfRange()
    {
        const QString section = QString::fromLatin1(PingPage::kSection);
        Profile::WriteString(section, QStringLiteral("EchoRequestsNumber"), QStringLiteral("2147483647"));
        Profile::WriteString(section, QStringLiteral("TimeOut"), QStringLiteral("-1"));
        PingPage page(IpHelper::Instance());
        UseCatalogueColumns(page);
        const ToolRun::Result result = ToolRun::Once(page, QStringLiteral("198.18.3.1"));
        QCOMPARE(RunRows(result),
                 Children(QStringLiteral("198.18.3.1"), 0, QStringList(100, QStringLiteral("ip req timed out [5]"))));
    }

    // Start puts the host on top of the page's own history, which the page
    // writes when it goes; an empty host is not kept (reading the list back
    // would stop at it) and a window-less run leaves the list alone.
    void history()
    {
        const QString section = QString::fromLatin1(PingPage::kHistorySection);
        Profile::WriteString(section, QStringLiteral("000"), QStringLiteral("older"));
        Profile::WriteString(section, QStringLiteral("002"), QStringLiteral("after a gap"));
        {
            PingPage page(IpHelper::Instance());
            UseCatalogueColumns(page);
            QCOMPARE(page.GetHostHistory().Entries(), QStringList{"older"});
            for (const char* host : {"Host1", "host1", "", "older"}) {
                QVERIFY(page.Start(QString::fromLatin1(host)) != PageWorker::kStartFailed);
                QTRY_VERIFY(!page.IsBusy());
            }
            ToolRun::Once(page, QStringLiteral("not.kept"), Quick());
            QCOMPARE(page.GetHostHistory().Entries(), (QStringList{"older", "host1", "Host1"}));
            TracePage trace(IpHelper::Instance());
            UseCatalogueColumns(trace);
            QVERIFY(trace.GetHostHistory().Entries().isEmpty());
        }
        QCOMPARE(Profile::GetString(section, QStringLiteral("000")), QStringLiteral("older"));
        QCOMPARE(Profile::GetString(section, QStringLiteral("001")), QStringLiteral("host1"));
        QCOMPARE(Profile::GetString(section, QStringLiteral("002")), QStringLiteral("Host1"));
        QVERIFY(Profile::GetString(QString::fromLatin1(TracePage::kHistorySection), QStringLiteral("000")).isEmpty());
    }

    // A run started as the view starts it ends with WM_PAGE_DONE and the
    // page's id.
    void startPostsPageDone()
    {
        DoneRecorder window;
        SetAppMessageReceiver(&window);
        PingPage ping(IpHelper::Instance());
        UseCatalogueColumns(ping);
        TracePage trace(IpHelper::Instance());
        UseCatalogueColumns(trace);
        ping.Settings().SetEchoRequestsNumber(1);
        trace.Settings().SetHops(1);
        QCOMPARE(ping.Start(QStringLiteral("127.0.0.1")), int(PageWorker::kStarted));
        QCOMPARE(trace.Start(QStringLiteral("127.0.0.1")), int(PageWorker::kStarted));
        QTRY_COMPARE(int(window.pages.size()), 2);
        SetAppMessageReceiver(nullptr);
        std::sort(window.pages.begin(), window.pages.end());
        QCOMPARE(window.pages, (QList<qintptr>{21, 22}));
        QVERIFY(!ping.IsBusy() && !trace.IsBusy());
    }

private:
    QString m_resolverError;
    std::unique_ptr<NetworkLab::Lab> m_lab;
    std::unique_ptr<NetworkLab::ThreadInNamespace> m_client;
};

int main(int argc, char** argv)
{
    // Before any thread: the whole process then sees only these names.
    const QString resolverError = EnterPrivateResolver(kHosts, "");
    QCoreApplication app(argc, argv);
    TestPingTrace test(resolverError);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pingtrace.moc"
