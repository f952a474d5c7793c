#include "ToolColumns.h"
#include "pages/support/MessageRecorder.h"
#include "support/RecordedErrors.h"

#include "core/AppMessages.h"
#include "core/GeneralSettings.h"
#include "core/Profile.h"
#include "netstack/IpHelper.h"
#include "pages/PageIds.h"
#include "pages/OutputList.h"
#include "pages/RowItem.h"
#include "tools/ProbePort.h"
#include "tools/Ipv6Literal.h"
#include "tools/ScanRange.h"
#include "tools/SystemScanProbes.h"
#include "util/StringTable.h"
#include "tools/ScanEngine.h"
#include "tools/ScanOnce.h"
#include "tools/ScanPage.h"
#include "tools/ScanProbes.h"

#include <QElapsedTimer>
#include <QSettings>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <chrono>
#include <map>
#include <set>
#include <thread>

namespace {

constexpr quint32 Ip(int a, int b, int c, int d)
{
    return quint32(a) << 24 | quint32(b) << 16 | quint32(c) << 8 | quint32(d);
}

// Answers from tables, any number at once, each after its own delay; keeps
// what was asked and how many questions were open at most.
class FakeProbes : public ScanProbes
{
public:
    std::set<quint32> alive;            // host byte order
    std::set<std::pair<quint32, int>> open; // address, port
    std::function<int(quint32)> echoDelayMs = [](quint32) { return 0; };
    bool failEchoes = false;
    // Questions beyond this many at once find no socket.
    int sockets = INT_MAX;

    void SendEcho(quint64 tag, const ScanAddress& address, quint32) override
    {
        Answer answer{tag, Echo::NoSocket, 0, {}};
        if (!TakeSocket()) {
            Later(answer, 0, false);
            return;
        }
        const quint32 host = address.V4HostOrder();
        m_echoed.push_back(host);
        answer.echo = failEchoes ? Echo::Failed : alive.count(host) ? Echo::Alive : Echo::Silent;
        Later(answer, echoDelayMs(host), true);
    }

    void AskName(quint64 tag, const ScanAddress& address) override
    {
        Later({tag, Echo::Silent, 0, QStringLiteral("host-%1").arg(address.V4HostOrder() & 0xFF)}, 0, false);
    }

    void TryPort(quint64 tag, const ScanAddress& address, quint16 port, int, quint32) override
    {
        if (!TakeSocket()) {
            Later({tag, Echo::Silent, kPortNoSocket, {}}, 0, false);
            return;
        }
        m_ports.push_back(port);
        m_mostPorts = std::max(m_mostPorts, ++m_portsOpen);
        Later({tag, Echo::Silent, open.count({address.V4HostOrder(), port}) ? kPortOpen : kPortClosed, {}}, 0,
              true, true);
    }

    void Wait(std::chrono::milliseconds wait, std::vector<Answer>& answers) override
    {
        const auto now = Clock::now();
        if (!m_due.empty() && m_due.begin()->first > now)
            std::this_thread::sleep_until(std::min(m_due.begin()->first, now + wait));
        else if (m_due.empty())
            std::this_thread::sleep_for(wait);
        while (!m_due.empty() && m_due.begin()->first <= Clock::now()) {
            const Due& due = m_due.begin()->second;
            answers.push_back(due.answer);
            m_open -= due.holdsSocket;
            m_portsOpen -= due.port;
            m_due.erase(m_due.begin());
        }
    }

    std::vector<quint32> Echoed() const
    {
        std::vector<quint32> sorted = m_echoed;
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }
    std::vector<int> PortsProbed() const
    {
        std::vector<int> sorted = m_ports;
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }
    int MostAtOnce() const { return m_most; }
    int MostPortsAtOnce() const { return m_mostPorts; }
    int Refused() const { return m_refused; }

private:
    using Clock = std::chrono::steady_clock;

    bool TakeSocket()
    {
        if (m_open >= sockets) {
            ++m_refused;
            return false;
        }
        m_most = std::max(m_most, ++m_open);
        return true;
    }

    struct Due
    {
        Answer answer;
        bool holdsSocket;
        bool port;
    };

    void Later(const Answer& answer, int delayMs, bool holdsSocket, bool port = false)
    {
        m_due.emplace(Clock::now() + std::chrono::milliseconds(delayMs), Due{answer, holdsSocket, port});
    }

    std::multimap<Clock::time_point, Due> m_due;
    std::vector<quint32> m_echoed;
    std::vector<int> m_ports;
    int m_open = 0;
    int m_most = 0;
    int m_portsOpen = 0;
    int m_mostPorts = 0;
    int m_refused = 0;
};

// The page with fake probes, which the test keeps a hand on.
struct FakePage
{
    FakeProbes* probes;
    std::unique_ptr<ScanPage> page;

    FakePage()
    {
        auto owned = std::make_unique<FakeProbes>();
        probes = owned.get();
        page = std::make_unique<ScanPage>(std::move(owned));
        UseCatalogueColumns(*page);
    }
};

// "cell | cell | cell (image)" for each listed row.
QStringList Rows(const OutputList& list)
{
    QStringList rows;
    for (const RowItem* row : list.Items()) {
        QStringList cells;
        for (int col = 0; col < row->Cells().ColumnCount(); ++col)
            cells << row->Cells().Text(col);
        rows << cells.join(QStringLiteral(" | ")) + QStringLiteral(" (%1)").arg(row->Cells().Image());
    }
    return rows;
}

// Binds `fd` to a free port of `address`; the port, 0 on failure.
quint16 BindAnyPort(int fd, const ScanAddress& address)
{
    sockaddr_storage local{};
    socklen_t size = address.SocketAddress(local, 0);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&local), size) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size) != 0)
        return 0;
    return ntohs(local.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(local).sin6_port
                                             : reinterpret_cast<sockaddr_in&>(local).sin_port);
}

// One port probe over the scan's real sockets, waited for.
int AskPort(const ScanAddress& address, quint16 port, int protocol, quint32 timeout)
{
    SystemScanProbes probes(IpHelper::Instance());
    probes.TryPort(7, address, port, protocol, timeout);
    std::vector<ScanProbes::Answer> answers;
    while (answers.empty())
        probes.Wait(std::chrono::milliseconds(100), answers);
    probes.EndRun();
    return answers.size() == 1 && answers.front().tag == 7 ? answers.front().port : INT_MIN;
}

ScanRange Range(quint32 first, quint32 last)
{
    int error = 0;
    return *ScanRange::Make(first, last, error);
}

QString Dotted(quint32 address)
{
    return QStringLiteral("%1.%2.%3.%4").arg(address >> 24).arg(address >> 16 & 0xFF).arg(address >> 8 & 0xFF).arg(address & 0xFF);
}

// Records what the engine hands on, checking each time that the progress
// names the lowest address not yet handed on.
class RecordingSink : public ScanEngine::Sink
{
public:
    explicit RecordingSink(quint32 first) : m_expectedNext(first) {}

    void Progress(const QList<ScanEngine::Host>& finished, const std::optional<ScanAddress>& probing) override
    {
        for (const ScanEngine::Host& host : finished) {
            const quint32 address = host.address.V4HostOrder();
            if (address != m_expectedNext)
                m_faults << QStringLiteral("handed on %1 before %2").arg(Dotted(address), Dotted(m_expectedNext));
            m_expectedNext = address + 1;
            hosts.append(host);
        }
        if (probing && probing->V4HostOrder() != m_expectedNext)
            m_faults << QStringLiteral("progress names %1, lowest is %2")
                            .arg(Dotted(probing->V4HostOrder()), Dotted(m_expectedNext));
        lastProbing = probing;
    }

    QList<ScanEngine::Host> hosts;
    std::optional<ScanAddress> lastProbing;
    const QStringList& Faults() const { return m_faults; }

private:
    quint32 m_expectedNext;
    QStringList m_faults;
};

} // namespace

class TestScan : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        QSettings(Profile::kOrganization, Profile::kApplication).clear();
        GeneralSettings::Set(GeneralSettings::kDefaultMaxItems, GeneralSettings::kDefaultRefreshPeriod);
    }

    // Later addresses answer first, yet hosts come out in address order and
    // the progress always names the lowest address still being probed.
    void engineHandsOnInAddressOrder()
    {
        FakeProbes probes;
        for (quint32 a = Ip(10, 0, 0, 1); a <= Ip(10, 0, 0, 60); a += 3)
            probes.alive.insert(a);
        probes.echoDelayMs = [](quint32 address) { return int(60 - (address & 0xFF)) / 4; };
        probes.open = {{Ip(10, 0, 0, 4), 80}, {Ip(10, 0, 0, 4), 21}, {Ip(10, 0, 0, 7), 110}};
        ScanSettings settings;
        settings.SetScanPorts(true);
        PortList ports;
        ports.SetItems(PortList::Defaults());
        ScanEngine engine(probes, settings, ports, 16);
        RecordingSink sink(Ip(10, 0, 0, 1));
        QVERIFY(engine.Run(Range(Ip(10, 0, 0, 1), Ip(10, 0, 0, 60)), sink, {}));

        QCOMPARE(sink.Faults(), QStringList());
        QCOMPARE(sink.hosts.size(), 60);
        QVERIFY(!sink.lastProbing);
        QVERIFY2(probes.MostAtOnce() > 1, qPrintable(QString::number(probes.MostAtOnce())));
        QVERIFY2(probes.MostPortsAtOnce() <= 16, qPrintable(QString::number(probes.MostPortsAtOnce())));
        QCOMPARE(sink.hosts[3].ports, QStringLiteral("FTP,HTTP")); // list order, whatever answered first
        QCOMPARE(sink.hosts[6].ports, QStringLiteral("POP3"));
        QVERIFY(sink.hosts[0].alive && !sink.hosts[1].alive);
        QCOMPARE(sink.hosts[0].hostName, QStringLiteral("10.0.0.1"));
        // Ports only on alive hosts: 20 of them, five ports each.
        QCOMPARE(probes.PortsProbed().size(), size_t(100));
    }

    void pageRows_data()
    {
        QTest::addColumn<bool>("aliveOnly");
        QTest::addColumn<bool>("names");
        QTest::addColumn<bool>("ports");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("plain") << false << false << false
                               << QStringList{"192.0.2.1 | 192.0.2.1 |  (0)", "192.0.2.2 | Host not alive! |  (1)",
                                              "192.0.2.3 | 192.0.2.3 |  (0)"};
        QTest::newRow("alive only, names, ports") << true << true << true
                                                  << QStringList{"192.0.2.1 | host-1 | FTP,HTTP (0)",
                                                                 "192.0.2.3 | host-3 |  (0)"};
    }

    void pageRows()
    {
        QFETCH(bool, aliveOnly);
        QFETCH(bool, names);
        QFETCH(bool, ports);
        QFETCH(QStringList, rows);
        FakePage fake;
        fake.probes->alive = {Ip(192, 0, 2, 1), Ip(192, 0, 2, 3)};
        fake.probes->open = {{Ip(192, 0, 2, 1), 21}, {Ip(192, 0, 2, 1), 80}, {Ip(192, 0, 2, 1), 25}};
        ScanSettings& settings = fake.page->Settings();
        settings.SetShowAliveHostOnly(aliveOnly);
        settings.SetShowHostName(names);
        settings.SetScanPorts(ports);
        // SMTP is open but not checked: it is never probed.
        QList<PortList::Item> list = PortList::Defaults();
        list[2].scan = false;
        fake.page->Ports().SetItems(list);
        MessageRecorder window;
        OutputList output;
        QVERIFY(ScanOnce::Run(*fake.page, Ip(192, 0, 2, 1), Ip(192, 0, 2, 3), output));
        QCOMPARE(Rows(output), rows);
        const std::vector<int> probed = ports ? std::vector<int>{21, 21, 23, 23, 80, 80, 110, 110} : std::vector<int>();
        QCOMPARE(fake.probes->PortsProbed(), probed);
        QTRY_COMPARE(window.Count(WM_PAGE_DONE, kPageScan), 1);
        fake.page->Detach();
    }

    // The last address may be the highest there is; a last address of 0
    // stands for the first one's last octet.
    void ranges_data()
    {
        QTest::addColumn<quint32>("first");
        QTest::addColumn<quint32>("last");
        QTest::addColumn<std::vector<quint32>>("echoed");
        QTest::newRow("one address") << Ip(10, 1, 2, 3) << Ip(10, 1, 2, 3) << std::vector<quint32>{Ip(10, 1, 2, 3)};
        QTest::newRow("up to 255.255.255.255")
            << Ip(255, 255, 255, 253) << Ip(255, 255, 255, 255)
            << std::vector<quint32>{Ip(255, 255, 255, 253), Ip(255, 255, 255, 254), Ip(255, 255, 255, 255)};
        QTest::newRow("last below first") << Ip(10, 0, 0, 9) << Ip(10, 0, 0, 8) << std::vector<quint32>{};
        QTest::newRow("last 0 above 0.0.0.255") << Ip(10, 0, 0, 7) << 0u << std::vector<quint32>{};
        QTest::newRow("last 0 below 0.0.1.0") << Ip(0, 0, 0, 5) << 0u << std::vector<quint32>{Ip(0, 0, 0, 5)};
    }

    void ranges()
    {
        QFETCH(quint32, first);
        QFETCH(quint32, last);
        QFETCH(std::vector<quint32>, echoed);
        FakePage fake;
        OutputList output;
        QVERIFY(ScanOnce::Run(*fake.page, first, last, output));
        QCOMPARE(fake.probes->Echoed(), echoed);
        QCOMPARE(int(output.Items().size()), int(echoed.size()));
        if (!echoed.empty())
            QCOMPARE(output.Items().back()->Cells().Text(0), Dotted(echoed.back()));
        fake.page->Detach();
    }

    // Stop sends nothing more; what was under way ends and is listed, in
    // order from the first address, and the progress row goes.
    void stopMidRange()
    {
        FakePage fake;
        fake.probes->echoDelayMs = [](quint32) { return 40; };
        fake.probes->alive = {Ip(10, 0, 0, 2)};
        OutputList output;
        fake.page->Attach(&output);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(fake.page->Start(QVariant::fromValue(Ip(10, 0, 0, 0)), QVariant::fromValue(Ip(10, 0, 255, 255))),
                 PageWorker::kStarted);
        QTRY_VERIFY(output.Items().size() > 300);
        fake.page->RequestStop();
        QTRY_VERIFY_WITH_TIMEOUT(!fake.page->IsBusy(), 2000);
        QVERIFY(clock.elapsed() < 3000); // the whole range would take over 10 s
        const auto& items = output.Items();
        const int listed = int(items.size());
        QVERIFY(listed < 65536);
        QCOMPARE(int(fake.probes->Echoed().size()), listed);
        for (int i = 0; i < listed; ++i)
            QCOMPARE(items[size_t(i)]->Cells().Text(0), Dotted(Ip(10, 0, 0, 0) + quint32(i)));
        QCOMPARE(items[2]->Cells().Image(), 0);
        fake.page->Detach();
    }

    // Echo requests that cannot be sent at all end the run at once instead
    // of failing once per address.
    void unsendableEchoesEndTheRun()
    {
        FakePage fake;
        fake.probes->failEchoes = true;
        OutputList output;
        QVERIFY(!ScanOnce::Run(*fake.page, Ip(10, 0, 0, 0), Ip(10, 0, 255, 255), output));
        QVERIFY(fake.probes->Echoed().size() <= size_t(ScanEngine::kMaxWindow));
        QVERIFY(!fake.page->LastRunSucceeded());
        fake.page->Detach();
    }

    // Rows stay bounded by MaxItems, probes by the limit, however long the range.
    void longRangeStaysFlat()
    {
        FakePage fake;
        fake.page->SetLimits({500, GeneralSettings::kDefaultRefreshPeriod});
        fake.page->Settings().SetShowAliveHostOnly(false);
        OutputList output;
        QVERIFY(ScanOnce::Run(*fake.page, Ip(10, 1, 0, 0), Ip(10, 1, 15, 255), output));
        QCOMPARE(fake.probes->Echoed().size(), size_t(4096));
        QVERIFY(fake.probes->MostAtOnce() <= ScanEngine::kMaxWindow);
        QCOMPARE(int(output.Items().size()), 500);
        QCOMPARE(output.Items().back()->Cells().Text(0), QStringLiteral("10.1.15.255"));
        fake.page->Detach();
    }

    // Every address of 127.0.0.0/8 answers: many replies at once all reach
    // the request that asked, also through raw sockets, which see every
    // reply of the host.
    void loopbackHostsAllAnswer()
    {
        ScanPage page(IpHelper::Instance());
        UseCatalogueColumns(page);
        page.Settings().SetTimeOut(2000);
        OutputList output;
        QVERIFY(ScanOnce::Run(page, Ip(127, 0, 0, 1), Ip(127, 0, 1, 0), output));
        QCOMPARE(int(output.Items().size()), 256);
        int alive = 0;
        for (const RowItem* row : output.Items())
            alive += row->Cells().Image() == 0;
        QCOMPARE(alive, 256);
        page.Detach();
    }

    // A UDP port is closed only when the host says so (an ICMP port
    // unreachable); a bound socket that never answers is open. Both
    // families, over the real sockets of the scan.
    void probePortOnLoopback_data()
    {
        QTest::addColumn<bool>("v6");
        QTest::addColumn<int>("protocol");
        QTest::addColumn<bool>("listening");
        QTest::addColumn<int>("result");
        for (const bool v6 : {false, true}) {
            const char* family = v6 ? "IPv6" : "IPv4";
            QTest::addRow("%s TCP listener", family) << v6 << 0 << true << kPortOpen;
            QTest::addRow("%s TCP closed", family) << v6 << 0 << false << kPortClosed;
            QTest::addRow("%s UDP listener, silent", family) << v6 << 1 << true << kPortOpen;
            QTest::addRow("%s UDP closed", family) << v6 << 1 << false << kPortClosed;
            QTest::addRow("%s other protocol", family) << v6 << 2 << true << kPortError;
        }
    }

    void probePortOnLoopback()
    {
        QFETCH(bool, v6);
        QFETCH(int, protocol);
        QFETCH(bool, listening);
        QFETCH(int, result);
        const ScanAddress loopback = *ScanAddress::Parse(v6 ? QStringLiteral("::1") : QStringLiteral("127.0.0.1"));
        int listener = ::socket(v6 ? AF_INET6 : AF_INET, protocol == 1 ? SOCK_DGRAM : SOCK_STREAM, 0);
        const quint16 port = BindAnyPort(listener, loopback);
        QVERIFY(port != 0);
        if (listening && protocol == 0)
            QVERIFY(::listen(listener, 4) == 0);
        if (!listening && protocol == 1) {
            // A datagram port is closed once nothing is bound to it.
            ::close(listener);
            listener = -1;
        }
        QCOMPARE(AskPort(loopback, port, protocol, 300), result);
        if (listener >= 0)
            ::close(listener);
    }

    // A UDP port that answers is open at once, without waiting out the
    // time-out.
    void probeUdpAnswered()
    {
        const ScanAddress loopback = ScanAddress::V4(Ip(127, 0, 0, 1));
        const int server = ::socket(AF_INET, SOCK_DGRAM, 0);
        const quint16 port = BindAnyPort(server, loopback);
        QVERIFY(port != 0);
        // The answerer gives up if no datagram ever comes.
        const timeval wait{20, 0};
        QVERIFY(::setsockopt(server, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait) == 0);
        std::thread answer([server] {
            char byte = 0;
            sockaddr_in from{};
            socklen_t fromSize = sizeof from;
            if (::recvfrom(server, &byte, 1, 0, reinterpret_cast<sockaddr*>(&from), &fromSize) >= 0)
                ::sendto(server, "x", 1, 0, reinterpret_cast<sockaddr*>(&from), fromSize);
        });
        QElapsedTimer clock;
        clock.start();
        const int result = AskPort(loopback, port, 1, 60000);
        const qint64 took = clock.elapsed();
        answer.join();
        ::close(server);
        QCOMPARE(result, kPortOpen);
        QVERIFY2(took < 30000, qPrintable(QString::number(took)));
    }

    // What a range may be: one family; an IPv6 range inside one /112.
    void rangeChecks_data()
    {
        QTest::addColumn<QVariant>("first");
        QTest::addColumn<QVariant>("last");
        QTest::addColumn<int>("error");
        QTest::addColumn<quint64>("count");
        QTest::addColumn<QString>("lastText");
        QTest::newRow("IPv4 numbers") << QVariant(Ip(10, 0, 0, 1)) << QVariant(Ip(10, 0, 1, 0)) << 0 << quint64(256)
                                      << "10.0.1.0";
        QTest::newRow("IPv4 texts") << QVariant("10.0.0.1") << QVariant("10.0.0.3") << 0 << quint64(3) << "10.0.0.3";
        QTest::newRow("whole IPv4") << QVariant(0u) << QVariant(0xFFFFFFFFu) << 0 << (quint64(1) << 32)
                                    << "255.255.255.255";
        QTest::newRow("IPv6 /112 whole") << QVariant("2001:db8::") << QVariant("2001:db8::ffff") << 0
                                         << quint64(65536) << "2001:db8::ffff";
        QTest::newRow("IPv6 last below first") << QVariant("2001:db8::9") << QVariant("2001:db8::8") << 0
                                               << quint64(0) << "";
        QTest::newRow("IPv6 beyond 16 bits") << QVariant("2001:db8::") << QVariant("2001:db8::1:0")
                                             << int(ScanRange::kRangeTooLarge) << quint64(0) << "";
        QTest::newRow("IPv6 other prefix") << QVariant("2001:db8::1") << QVariant("2001:db9::1")
                                           << int(ScanRange::kRangeTooLarge) << quint64(0) << "";
        QTest::newRow("families mixed") << QVariant("10.0.0.1") << QVariant("::1") << int(ScanRange::kMixedFamilies)
                                        << quint64(0) << "";
        QTest::newRow("number and IPv6") << QVariant(Ip(10, 0, 0, 1)) << QVariant("2001:db8::1")
                                         << int(ScanRange::kMixedFamilies) << quint64(0) << "";
        QTest::newRow("a name") << QVariant("example.org") << QVariant("::1") << int(ScanRange::kInvalidAddress)
                                << quint64(0) << "";
        // Zones: one interface for the whole range, as ping's rules have it.
        QTest::newRow("link-local with zones") << QVariant("fe80::1%lo") << QVariant("fe80::2%1") << 0 << quint64(2)
                                               << "fe80::2%lo";
        QTest::newRow("the last taking the first's zone")
            << QVariant("fe80::1%lo") << QVariant("fe80::ff") << 0 << quint64(255) << "fe80::ff%lo";
        QTest::newRow("link-local without zone") << QVariant("fe80::1") << QVariant("fe80::2")
                                                 << int(Ipv6Literal::kZoneMissing) << quint64(0) << "";
        QTest::newRow("zone on a global address") << QVariant("2001:db8::1%lo") << QVariant("2001:db8::2")
                                                  << int(Ipv6Literal::kZoneNotLinkLocal) << quint64(0) << "";
        QTest::newRow("zone on the last only") << QVariant("2001:db8::1") << QVariant("2001:db8::2%lo")
                                               << int(Ipv6Literal::kZoneNotLinkLocal) << quint64(0) << "";
        QTest::newRow("zone the computer lacks") << QVariant("fe80::1%nosuch0") << QVariant("fe80::2")
                                                 << int(Ipv6Literal::kNoSuchZone) << quint64(0) << "";
        QTest::newRow("malformed IPv6") << QVariant("2001:db8:::1") << QVariant("2001:db8::2")
                                        << int(ScanRange::kInvalidAddress) << quint64(0) << "";
    }

    void rangeChecks()
    {
        QFETCH(QVariant, first);
        QFETCH(QVariant, last);
        QFETCH(int, error);
        QFETCH(quint64, count);
        QFETCH(QString, lastText);
        int errorId = -1;
        const std::optional<ScanRange> range = ScanRange::Make(first, last, errorId);
        QCOMPARE(errorId, error);
        QCOMPARE(range.has_value(), error == 0);
        if (!range)
            return;
        QCOMPARE(range->Count(), count);
        if (count > 0)
            QCOMPARE(range->At(count - 1).Text(), lastText);
    }

    // A range that cannot be scanned says why and lists nothing.
    void refusedRangeIsReported()
    {
        RecordedErrors errors;
        FakePage fake;
        OutputList output;
        QVERIFY(!ScanOnce::Run(*fake.page, QStringLiteral("2001:db8::"), QStringLiteral("2001:db8::2:0"), output));
        QCOMPARE(errors.Texts(), QStringList{LoadString(ScanRange::kRangeTooLarge)});
        QVERIFY(output.Items().empty());
        QVERIFY(fake.probes->Echoed().empty());
        fake.page->Detach();
    }

    // The IPv6 loopback answers ICMPv6 echoes; its neighbours have no route.
    // Rows carry the RFC 5952 text.
    void ipv6LoopbackRange()
    {
        ScanPage page(IpHelper::Instance());
        UseCatalogueColumns(page);
        page.Settings().SetTimeOut(300);
        page.Settings().SetScanPorts(true);
        const int listener = ::socket(AF_INET6, SOCK_STREAM, 0);
        const quint16 port = BindAnyPort(listener, *ScanAddress::Parse(QStringLiteral("::1")));
        QVERIFY(port != 0 && ::listen(listener, 4) == 0);
        page.Ports().SetItems({{{port, PortEntry::kTcp, QStringLiteral("Mine")}, true},
                               {{quint16(port + 1), PortEntry::kTcp, QStringLiteral("Other")}, true}});
        OutputList output;
        QVERIFY(ScanOnce::Run(page, QStringLiteral("::0"), QStringLiteral("0:0::2"), output));
        ::close(listener);
        QCOMPARE(Rows(output), (QStringList{":: | Host not alive! |  (1)", "::1 | ::1 | Mine (0)",
                                            "::2 | Host not alive! |  (1)"}));
        page.Detach();
    }

    // Probes that cannot get a socket (the process is at its file limit)
    // wait and are made again: the rows are those of a scan with sockets
    // to spare, never a port or host missed for want of one.
    void socketsRunShort_data()
    {
        QTest::addColumn<int>("sockets");
        QTest::newRow("one socket") << 1;
        QTest::newRow("five sockets") << 5;
        QTest::newRow("as many as probes") << 16;
    }

    void socketsRunShort()
    {
        QFETCH(int, sockets);
        FakeProbes probes;
        probes.sockets = sockets;
        for (quint32 a = Ip(10, 0, 0, 1); a <= Ip(10, 0, 0, 40); a += 3)
            probes.alive.insert(a);
        probes.echoDelayMs = [](quint32 address) { return 5 + int(address & 3); };
        probes.open = {{Ip(10, 0, 0, 4), 80}, {Ip(10, 0, 0, 4), 21}, {Ip(10, 0, 0, 40), 110}};
        ScanSettings settings;
        settings.SetScanPorts(true);
        PortList ports;
        ports.SetItems(PortList::Defaults());
        ScanEngine engine(probes, settings, ports, 16);
        RecordingSink sink(Ip(10, 0, 0, 1));
        QVERIFY(engine.Run(Range(Ip(10, 0, 0, 1), Ip(10, 0, 0, 40)), sink, {}));

        QCOMPARE(sink.Faults(), QStringList());
        QCOMPARE(sink.hosts.size(), 40);
        QStringList rows;
        for (const ScanEngine::Host& host : sink.hosts) {
            if (host.alive)
                rows << host.address.Text() + ' ' + host.ports;
        }
        QCOMPARE(rows, (QStringList{"10.0.0.1 ", "10.0.0.4 FTP,HTTP", "10.0.0.7 ", "10.0.0.10 ", "10.0.0.13 ",
                                    "10.0.0.16 ", "10.0.0.19 ", "10.0.0.22 ", "10.0.0.25 ", "10.0.0.28 ",
                                    "10.0.0.31 ", "10.0.0.34 ", "10.0.0.37 ", "10.0.0.40 POP3"}));
        // Each answer counted once: 40 echoes, five ports on each of 14 hosts.
        QCOMPARE(probes.Echoed().size(), size_t(40));
        QCOMPARE(probes.PortsProbed().size(), size_t(70));
        if (sockets < 16)
            QVERIFY(probes.Refused() > 0);
    }
};

QTEST_GUILESS_MAIN(TestScan)
#include "tst_scan.moc"
