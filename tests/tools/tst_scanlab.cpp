// The scanner against the namespace lab of scripts/lab.sh: live hosts,
// addresses nobody answers for, and rejected ones. Root only.
#include "ToolColumns.h"
#include "platform/support/NetworkLab.h"

#include "core/Profile.h"
#include "netstack/IpHelper.h"
#include "pages/OutputList.h"
#include "pages/RowItem.h"
#include "tools/ScanOnce.h"
#include "tools/ScanPage.h"
#include "tools/ScanRange.h"
#include "tools/SystemScanProbes.h"
#include "support/RecordedErrors.h"

#include <QDir>
#include <QSettings>
#include <QTest>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr quint16 kOpenPort = 8080;
constexpr quint16 kClosedPort = 8081;
constexpr quint16 kUdpPort = 8082;
constexpr char kClient6[] = "fd00:5ca::1";
constexpr char kRouter6[] = "fd00:5ca::2";

quint32 HostOrder(const char* dotted)
{
    return ntohl(inet_addr(dotted));
}

// Moves the calling thread, and the threads it starts from now on, into a
// lab namespace.
bool JoinNamespace(const QString& name)
{
    const int fd = ::open(("/run/netns/" + name).toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
    const bool joined = fd >= 0 && ::setns(fd, CLONE_NEWNET) == 0;
    if (fd >= 0)
        ::close(fd);
    return joined;
}

// A TCP listener, or a bound datagram socket that never answers, on an
// address of either family.
int Listen(const char* address, quint16 port, int type = SOCK_STREAM)
{
    const ScanAddress local = *ScanAddress::Parse(QString::fromLatin1(address));
    sockaddr_storage socketAddress{};
    const socklen_t size = local.SocketAddress(socketAddress, port);
    const int fd = ::socket(socketAddress.ss_family, type | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&socketAddress), size) != 0
        || (type == SOCK_STREAM && ::listen(fd, 16) != 0)) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    return fd;
}

// Ports on: a TCP port with a listener, one without, a UDP port with a
// silent socket bound to it, one without.
void ScanFourPorts(ScanPage& page)
{
    UseCatalogueColumns(page);
    page.Settings().SetTimeOut(300);
    page.Settings().SetScanPorts(true);
    page.Ports().SetItems({{{kOpenPort, PortEntry::kTcp, QStringLiteral("Open")}, true},
                           {{kClosedPort, PortEntry::kTcp, QStringLiteral("Closed")}, true},
                           {{kClosedPort, PortEntry::kUdp, QStringLiteral("Datagram")}, true},
                           {{kUdpPort, PortEntry::kUdp, QStringLiteral("Bound")}, true}});
}

class IgnoredSink : public ScanEngine::Sink
{
public:
    void Progress(const QList<ScanEngine::Host>&, const std::optional<ScanAddress>&) override {}
};
QStringList Rows(const OutputList& list)
{
    QStringList rows;
    for (const RowItem* row : list.Items()) {
        const RowCells& cells = row->Cells();
        rows << QStringLiteral("%1 | %2 | %3 (%4)").arg(cells.Text(0), cells.Text(1), cells.Text(2)).arg(cells.Image());
    }
    return rows;
}

int OpenFiles()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

// Lowers the soft open-file limit while it lives.
class FileLimit
{
public:
    explicit FileLimit(rlim_t files)
    {
        ::getrlimit(RLIMIT_NOFILE, &m_saved);
        rlimit lowered = m_saved;
        lowered.rlim_cur = files;
        m_set = ::setrlimit(RLIMIT_NOFILE, &lowered) == 0;
    }
    ~FileLimit() { ::setrlimit(RLIMIT_NOFILE, &m_saved); }
    bool IsSet() const { return m_set; }

private:
    rlimit m_saved{};
    bool m_set = false;
};

} // namespace

class TestScanLab : public QObject
{
    Q_OBJECT

    std::unique_ptr<NetworkLab::Lab> m_lab;
    int m_listener = -1;
    int m_udpListener = -1;
    int m_listener6 = -1;
    int m_udpListener6 = -1;
    int m_linkListener = -1;
    int m_linkUdpListener = -1;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(::geteuid() == 0, "these tests build network namespaces: run them as root");
        m_lab = std::make_unique<NetworkLab::Lab>(QStringLiteral("scan"));
        QVERIFY(m_lab->IsUp());
        // A listener on the first lab host; the socket stays in its namespace.
        QVERIFY(NetworkLab::RunInNamespace(m_lab->Namespace(QStringLiteral("h1")),
                                           [this] {
                                               m_listener = Listen("198.18.2.10", kOpenPort);
                                               m_udpListener = Listen("198.18.2.10", kUdpPort, SOCK_DGRAM);
                                           }));
        QVERIFY(m_listener >= 0 && m_udpListener >= 0);
        // IPv6 on the client's link to the first router, ready at once (no
        // duplicate address detection), with listeners on the router.
        const QString client = m_lab->Namespace(QStringLiteral("c"));
        const QString router = m_lab->Namespace(QStringLiteral("r1"));
        QVERIFY(NetworkLab::Run(QStringLiteral("ip -n %1 addr add %2/64 dev eth0 nodad && "
                                               "ip -n %3 addr add %4/64 dev eth0 nodad")
                                    .arg(client, QLatin1String(kClient6), router, QLatin1String(kRouter6))));
        QVERIFY(NetworkLab::RunInNamespace(router, [this] {
            m_listener6 = Listen(kRouter6, kOpenPort);
            m_udpListener6 = Listen(kRouter6, kUdpPort, SOCK_DGRAM);
            // The lab's known link-local address of the router.
            m_linkListener = Listen("fe80::fe%eth0", kOpenPort);
            m_linkUdpListener = Listen("fe80::fe%eth0", kUdpPort, SOCK_DGRAM);
        }));
        QVERIFY(m_listener6 >= 0 && m_udpListener6 >= 0 && m_linkListener >= 0 && m_linkUdpListener >= 0);
        QVERIFY(JoinNamespace(client));
        QSettings(Profile::kOrganization, Profile::kApplication).clear();
    }

    void cleanupTestCase()
    {
        if (m_listener >= 0)
            ::close(m_listener);
        for (const int fd : {m_udpListener, m_listener6, m_udpListener6, m_linkListener, m_linkUdpListener}) {
            if (fd >= 0)
                ::close(fd);
        }
        m_lab.reset();
    }

    // Live hosts with an open and a closed TCP port, a UDP port with a
    // socket bound to it (silent, so not known to be closed) and one
    // without (the host answers port unreachable: closed), hosts the last
    // router cannot find, a blackholed range and a rejected one.
    void labRanges()
    {
        ScanPage page(IpHelper::Instance());
        ScanFourPorts(page);
        OutputList list;
        QVERIFY(ScanOnce::Run(page, HostOrder("198.18.2.9"), HostOrder("198.18.2.12"), list));
        QVERIFY(ScanOnce::Run(page, HostOrder("198.18.3.254"), HostOrder("198.18.4.1"), list));
        QCOMPARE(Rows(list), (QStringList{
                                 "198.18.2.9 | Host not alive! |  (1)",
                                 "198.18.2.10 | 198.18.2.10 | Open,Bound (0)",
                                 "198.18.2.11 | 198.18.2.11 |  (0)",
                                 "198.18.2.12 | Host not alive! |  (1)",
                                 "198.18.3.254 | Host not alive! |  (1)",
                                 "198.18.3.255 | Host not alive! |  (1)",
                                 "198.18.4.0 | Host not alive! |  (1)",
                                 "198.18.4.1 | Host not alive! |  (1)",
                             }));
        page.Detach();
    }

    // Many silent addresses and a few live ones probed at once over real
    // sockets: only the live ones are listed, in address order.
    void aliveHostsOnlyAcrossTheBridge()
    {
        ScanPage page(IpHelper::Instance());
        UseCatalogueColumns(page);
        page.Settings().SetTimeOut(300);
        page.Settings().SetShowAliveHostOnly(true);
        OutputList list;
        QVERIFY(ScanOnce::Run(page, HostOrder("198.18.2.0"), HostOrder("198.18.2.255"), list));
        QCOMPARE(Rows(list), (QStringList{"198.18.2.1 | 198.18.2.1 |  (0)", "198.18.2.10 | 198.18.2.10 |  (0)",
                                          "198.18.2.11 | 198.18.2.11 |  (0)"}));
        page.Detach();
    }

    // Over IPv6: ICMPv6 echoes find the client itself and the router, no
    // one else on the link answers; the router's ports are told apart as
    // over IPv4.
    void ipv6Link()
    {
        ScanPage page(IpHelper::Instance());
        ScanFourPorts(page);
        OutputList list;
        // From ::1: a router answers for the subnet's anycast ::0.
        QVERIFY(ScanOnce::Run(page, QStringLiteral("fd00:5ca::1"), QStringLiteral("fd00:5ca::3"), list));
        QCOMPARE(Rows(list), (QStringList{
                                 "fd00:5ca::1 | fd00:5ca::1 |  (0)",
                                 "fd00:5ca::2 | fd00:5ca::2 | Open,Bound (0)",
                                 "fd00:5ca::3 | Host not alive! |  (1)",
                             }));
        page.Detach();
    }

    // A link-local range is probed on its zone, echoes and ports alike; the
    // last address takes the first's zone. Ends on two interfaces are
    // refused.
    void ipv6LinkLocal()
    {
        ScanPage page(IpHelper::Instance());
        ScanFourPorts(page);
        OutputList list;
        QVERIFY(ScanOnce::Run(page, QStringLiteral("fe80::fd%eth0"), QStringLiteral("fe80::ff"), list));
        QCOMPARE(Rows(list), (QStringList{
                                 "fe80::fd%eth0 | Host not alive! |  (1)",
                                 "fe80::fe%eth0 | fe80::fe%eth0 | Open,Bound (0)",
                                 "fe80::ff%eth0 | Host not alive! |  (1)",
                             }));
        page.Detach();
        int errorId = 0;
        QVERIFY(!ScanRange::Make(QStringLiteral("fe80::fd%eth0"), QStringLiteral("fe80::ff%lo"), errorId));
        QCOMPARE(errorId, int(ScanRange::kZonesDiffer));
    }

    // Without the right to open an ICMP socket of either kind, the scan
    // says why once, not once per address, and ends.
    void echoSocketRefused()
    {
        RecordedErrors errors;
        bool ran = true;
        IgnoredSink sink;
        NetworkLab::RunInPrivateNetwork([&ran, &sink] {
            NetworkLab::RunWithoutCapabilities([&ran, &sink] {
                SystemScanProbes probes(IpHelper::Instance());
                ScanSettings settings;
                PortList ports;
                ScanEngine engine(probes, settings, ports);
                int error = 0;
                ran = engine.Run(*ScanRange::Make(QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.200"), error),
                                 sink, {});
                probes.EndRun();
            });
        });
        QVERIFY(!ran);
        QCOMPARE(errors.Texts().size(), 1);
    }

    // Under a low open-file limit a /24 with a long port list lists what it
    // lists with files to spare, only slower, and reports no error.
    void lowFileLimit()
    {
        QList<PortList::Item> ports{{{kOpenPort, PortEntry::kTcp, QStringLiteral("Open")}, true},
                                    {{kUdpPort, PortEntry::kUdp, QStringLiteral("Bound")}, true},
                                    {{kClosedPort, PortEntry::kUdp, QStringLiteral("Datagram")}, true}};
        for (quint16 port = 9000; port < 9100; ++port)
            ports.append({{port, PortEntry::kTcp, QString::number(port)}, true});
        const QStringList expected{"198.18.2.1 | 198.18.2.1 |  (0)", "198.18.2.10 | 198.18.2.10 | Open,Bound (0)",
                                   "198.18.2.11 | 198.18.2.11 |  (0)"};
        auto scan = [&ports](QStringList& rows) {
            ScanPage page(IpHelper::Instance());
            UseCatalogueColumns(page);
            page.Settings().SetTimeOut(300);
            page.Settings().SetShowAliveHostOnly(true);
            page.Settings().SetScanPorts(true);
            page.Ports().SetItems(ports);
            OutputList list;
            const bool ran = ScanOnce::Run(page, HostOrder("198.18.2.0"), HostOrder("198.18.2.255"), list);
            rows = Rows(list);
            page.Detach();
            return ran;
        };
        RecordedErrors errors;
        QStringList unlimited;
        QVERIFY(scan(unlimited));
        QCOMPARE(unlimited, expected);

        QVERIFY2(OpenFiles() < 40, qPrintable(QString::number(OpenFiles())));
        QStringList limited;
        {
            const FileLimit limit(64);
            QVERIFY(limit.IsSet());
            QVERIFY(scan(limited));
        }
        QCOMPARE(limited, expected);
        QCOMPARE(errors.Texts(), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestScanLab)
#include "tst_scanlab.moc"
