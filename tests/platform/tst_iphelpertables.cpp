#include "NetworkLab.h"

#include "platform/IpHelperApi.h"
#include "platform/LinuxAdapters.h"
#include "platform/LinkStateHistory.h"
#include "platform/LinuxInterfaces.h"
#include "platform/LinuxIpHelper.h"
#include "platform/SystemPaths.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Reads a table the way the pages do: probe, allocate, read. `result` is
// the probe's answer when it refused, else the read's.
template <typename Table, typename Function>
std::vector<std::remove_extent_t<decltype(Table::table)>> ReadTable(Function read, DWORD* result = nullptr)
{
    DWORD answer = 0;
    if (!result)
        result = &answer;
    ULONG size = 0;
    if ((*result = read(nullptr, &size, TRUE)) != ERROR_INSUFFICIENT_BUFFER)
        return {};
    std::vector<char> buffer(size);
    auto* table = reinterpret_cast<Table*>(buffer.data());
    if ((*result = read(table, &size, FALSE)) != NO_ERROR)
        return {};
    return {table->table, table->table + table->dwNumEntries};
}

std::vector<MIB_IFROW> Interfaces() { return ReadTable<MIB_IFTABLE>(&LinuxIpHelper::GetIfTable); }
std::vector<MIB_IPADDRROW> Addresses() { return ReadTable<MIB_IPADDRTABLE>(&LinuxIpHelper::GetIpAddrTable); }
std::vector<MIB_IPFORWARDROW> Routes() { return ReadTable<MIB_IPFORWARDTABLE>(&LinuxIpHelper::GetIpForwardTable); }
std::vector<MIB_IPNETROW> Neighbours() { return ReadTable<MIB_IPNETTABLE>(&LinuxIpHelper::GetIpNetTable); }
std::vector<MIB_TCPROW> Tcp() { return ReadTable<MIB_TCPTABLE>(&LinuxIpHelper::GetTcpTable); }
std::vector<MIB_UDPROW> Udp() { return ReadTable<MIB_UDPTABLE>(&LinuxIpHelper::GetUdpTable); }

DWORD Ip(const char* text)
{
    return inet_addr(text);
}

// A socket that closes itself.
struct Socket
{
    int fd;
    explicit Socket(int domain, int type) : fd(::socket(domain, type | SOCK_CLOEXEC, 0)) {}
    ~Socket() { ::close(fd); }
    std::uint16_t Port() const
    {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        return reinterpret_cast<sockaddr_in&>(address).sin_port; // same offset for IPv6
    }
};

sockaddr_in Loopback(std::uint16_t port = 0)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = port;
    return address;
}

const MIB_TCPROW* FindTcp(const std::vector<MIB_TCPROW>& rows, DWORD state, std::uint16_t localPort)
{
    const auto found = std::find_if(rows.begin(), rows.end(), [&](const MIB_TCPROW& row) {
        return row.dwState == state && row.dwLocalPort == localPort;
    });
    return found == rows.end() ? nullptr : &*found;
}

} // namespace

// The tables read from the running kernel, in a network namespace of the
// test's own so that nothing else changes them meanwhile.
class TestIpHelperTables : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(::geteuid() == 0, "these tests build network namespaces: run them as root");
        QVERIFY(NetworkLab::EnterPrivateNetwork());
        // An adapter: a veth pair, one end with a fixed address, a default
        // route and a static neighbour, the other end with a leased address.
        QVERIFY(NetworkLab::Run(
            "ip link add v0 type veth peer name v1 && ip link set v0 up && ip link set v1 up && "
            "ip addr add 198.18.9.1/24 dev v0 && ip route add default via 198.18.9.2 dev v0 && "
            "ip neigh add 198.18.9.2 lladdr 02:00:00:00:09:02 nud permanent dev v0 && "
            "ip addr add 198.18.10.5/24 dev v1 valid_lft 3600 preferred_lft 3600"));
    }

    void sizeProbe()
    {
        ULONG size = 0;
        QCOMPARE(LinuxIpHelper::GetIfTable(nullptr, &size, TRUE), ERROR_INSUFFICIENT_BUFFER);
        QCOMPARE(size, TableSize<MIB_IFTABLE>(3));
        std::vector<char> buffer(size);
        auto* table = reinterpret_cast<MIB_IFTABLE*>(buffer.data());
        ULONG tooSmall = size - 1;
        QCOMPARE(LinuxIpHelper::GetIfTable(table, &tooSmall, FALSE), ERROR_INSUFFICIENT_BUFFER);
        QCOMPARE(tooSmall, size);
        QCOMPARE(LinuxIpHelper::GetIfTable(table, &size, FALSE), NO_ERROR);
        QCOMPARE(table->dwNumEntries, 3u);
        QCOMPARE(LinuxIpHelper::GetIfTable(table, nullptr, FALSE), DWORD(EINVAL));

        // The read right after a probe returns the table the probe measured,
        // however it grew in between; the next pass sees the change.
        ULONG probed = 0;
        QCOMPARE(LinuxIpHelper::GetIpAddrTable(nullptr, &probed, FALSE), ERROR_INSUFFICIENT_BUFFER);
        QVERIFY(NetworkLab::Run("ip addr add 198.18.9.77/32 dev v0"));
        std::vector<char> probedBuffer(probed);
        auto* probedTable = reinterpret_cast<MIB_IPADDRTABLE*>(probedBuffer.data());
        QCOMPARE(LinuxIpHelper::GetIpAddrTable(probedTable, &probed, FALSE), NO_ERROR);
        QCOMPARE(TableSize<MIB_IPADDRTABLE>(probedTable->dwNumEntries), probed);
        auto holds77 = [](const std::vector<MIB_IPADDRROW>& rows) {
            return std::any_of(rows.begin(), rows.end(),
                               [](const MIB_IPADDRROW& row) { return row.dwAddr == Ip("198.18.9.77"); });
        };
        QVERIFY(!holds77({probedTable->table, probedTable->table + probedTable->dwNumEntries}));
        QVERIFY(holds77(Addresses()));
        QVERIFY(NetworkLab::Run("ip addr del 198.18.9.77/32 dev v0"));

        ULONG adapters = 0, params = 0;
        QCOMPARE(LinuxAdapters::GetAdaptersInfo(nullptr, &adapters), ERROR_BUFFER_OVERFLOW);
        QCOMPARE(LinuxAdapters::GetNetworkParams(nullptr, &params), ERROR_BUFFER_OVERFLOW);
        QVERIFY(params >= sizeof(FIXED_INFO));
    }

    void interfacesAndAddresses()
    {
        const auto interfaces = Interfaces();
        QCOMPARE(interfaces.size(), size_t(3));
        const MIB_IFROW& lo = interfaces[0];
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(lo.bDescr), int(lo.dwDescrLen)), QByteArray("lo"));
        QCOMPARE(QString::fromUtf16(lo.wszName), QStringLiteral("lo"));
        QCOMPARE(lo.dwType, 24u);
        QCOMPARE(lo.dwAdminStatus, 1u);
        QCOMPARE(lo.dwOperStatus, 5u);
        QCOMPARE(lo.dwMtu, 65536u);
        const auto v0 = std::find_if(interfaces.begin(), interfaces.end(), [](const MIB_IFROW& row) {
            return QByteArray(reinterpret_cast<const char*>(row.bDescr), int(row.dwDescrLen)).startsWith("v0");
        });
        QVERIFY(v0 != interfaces.end());
        QCOMPARE(v0->dwType, 6u);
        QCOMPARE(v0->dwPhysAddrLen, 6u);
        QCOMPARE(v0->dwLastChange, 0u); // unchanged since first seen

        const auto addresses = Addresses();
        const auto loopback = std::find_if(addresses.begin(), addresses.end(),
                                           [](const MIB_IPADDRROW& row) { return row.dwAddr == Ip("127.0.0.1"); });
        QVERIFY(loopback != addresses.end());
        QCOMPARE(loopback->dwIndex, lo.dwIndex);
        QCOMPARE(loopback->dwMask, Ip("255.0.0.0"));
        QCOMPARE(loopback->dwBCastAddr, Ip("127.255.255.255"));
        QCOMPARE(loopback->dwReasmSize, 65535u);
    }

    // Speed and model come from sysfs and the device database; the last
    // change is the first time a read saw the current state.
    void interfaceExtras()
    {
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath("sys/class/net/eth7") && QDir(root.path()).mkpath("run/udev/data"));
        auto write = [&](const QString& path, const QByteArray& text) {
            QFile file(root.path() + path);
            return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
        };
        QVERIFY(write("/sys/class/net/eth7/speed", "1000\n"));
        QVERIFY(write("/run/udev/data/n4242", "I:1\nE:ID_MODEL_FROM_DATABASE=Example Gigabit Adapter\nE:ID_MODEL=x\n"));
        LinkRecord link;
        link.index = 4242;
        link.name = "eth7";
        link.hardwareType = 1; // Ethernet
        SystemPaths::SetRoot(root.path());
        const MIB_IFROW row = LinuxInterfaces::Row(link);
        SystemPaths::SetRoot("/");
        QCOMPARE(row.dwSpeed, 1000000000u);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(row.bDescr), int(row.dwDescrLen)),
                 QByteArray("eth7 (Example Gigabit Adapter)"));
        QCOMPARE(row.dwAdminStatus, 2u);
        QCOMPARE(LinuxInterfaces::Row(link).dwSpeed, 0u); // no sysfs entry: unknown

        // The model is kept between reads, but udev rewriting its file shows.
        SystemPaths::SetRoot(root.path());
        QCOMPARE(LinuxInterfaces::Description(link), QByteArray("eth7 (Example Gigabit Adapter)"));
        QVERIFY(write("/run/udev/data/n4242", "E:ID_MODEL=Other\n"));
        QCOMPARE(LinuxInterfaces::Description(link), QByteArray("eth7 (Other)"));
        QVERIFY(QFile::remove(root.path() + "/run/udev/data/n4242"));
        QCOMPARE(LinuxInterfaces::Description(link), QByteArray("eth7"));

        // A description cut to the record's 255 bytes keeps its last
        // character whole: "eth7 (" and 125 two-byte characters take 256.
        QByteArray model;
        for (int i = 0; i < 125; ++i)
            model += "\xc3\xa4";
        QVERIFY(write("/run/udev/data/n4242", "E:ID_MODEL=" + model + "\n"));
        const MIB_IFROW longRow = LinuxInterfaces::Row(link);
        SystemPaths::SetRoot("/");
        QCOMPARE(longRow.dwDescrLen, 254u);
        QVERIFY(QUtf8StringView(reinterpret_cast<const char*>(longRow.bDescr), longRow.dwDescrLen).isValidUtf8());

        LinkStateHistory& history = LinkStateHistory::Instance();
        QCOMPARE(history.LastChange(4243, 5), 0u);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        const std::uint32_t changed = history.LastChange(4243, 2);
        QVERIFY(changed >= 3);
        QCOMPARE(history.LastChange(4243, 2), changed);
    }

    // Short-lived links do not grow the history without end, and a link
    // seen on every pass keeps its last change meanwhile.
    void linkStateHistoryBounded()
    {
        LinkStateHistory history(16);
        QCOMPARE(history.LastChange(1, 5), 0u);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        const std::uint32_t changed = history.LastChange(1, 2);
        QVERIFY(changed >= 3);
        for (int index = 2; index < 100000; ++index) {
            history.LastChange(index, 5);
            if (index % 4 == 0)
                QCOMPARE(history.LastChange(1, 2), changed);
        }
        QVERIFY(history.Size() <= 16);
        QCOMPARE(history.LastChange(1, 2), changed);
    }

    // A name's bytes that are not UTF-8 read as escapes, so two such names
    // read differently; the adapter's name reads the same way.
    void interfaceNamesNotUtf8()
    {
        QVERIFY(NetworkLab::Run("ip link add \"$(printf 'q\\377')\" type veth peer name \"$(printf 'q\\376')\" && "
                                "ip addr add 198.18.11.1/24 dev \"$(printf 'q\\377')\""));
        QStringList names;
        for (const MIB_IFROW& row : Interfaces()) {
            const QString name = QString::fromUtf16(row.wszName);
            if (name.startsWith('q')) {
                names << name;
                QCOMPARE(QByteArray(reinterpret_cast<const char*>(row.bDescr), int(row.dwDescrLen)), name.toUtf8());
            }
        }
        names.sort();
        QCOMPARE(names, QStringList({"q\\xfe", "q\\xff"}));

        ULONG size = 0;
        QCOMPARE(LinuxAdapters::GetAdaptersInfo(nullptr, &size), ERROR_BUFFER_OVERFLOW);
        std::vector<char> buffer(size);
        auto* adapter = reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data());
        QCOMPARE(LinuxAdapters::GetAdaptersInfo(adapter, &size), NO_ERROR);
        QByteArrayList adapterNames;
        for (; adapter; adapter = adapter->Next)
            adapterNames << QByteArray(adapter->AdapterName);
        QVERIFY(NetworkLab::Run("ip link del \"$(printf 'q\\377')\""));
        QVERIFY2(adapterNames.contains("q\\xff"), adapterNames.join(' ').constData());
    }

    // A machine (here a fresh network namespace) with only loopback has no
    // adapters: an empty list, not a failure.
    void onlyLoopbackGivesNoAdapters()
    {
        DWORD probe = 0, read = 0;
        ULONG size = 1;
        NetworkLab::RunInPrivateNetwork([&] {
            probe = LinuxAdapters::GetAdaptersInfo(nullptr, &size);
            IP_ADAPTER_INFO unused;
            read = LinuxAdapters::GetAdaptersInfo(&unused, &size);
        });
        QCOMPARE(probe, ERROR_BUFFER_OVERFLOW);
        QCOMPARE(size, 0u);
        QCOMPARE(read, NO_ERROR);
    }

    void routesAndNeighbours()
    {
        // An IPv4 route via an IPv6 router is remote; the record cannot hold
        // that router, so the next hop reads 0.0.0.0.
        QVERIFY(NetworkLab::Run("ip route add 198.18.30.0/24 via inet6 fe80::1 dev v0"));
        const auto routes = Routes();
        QVERIFY(NetworkLab::Run("ip route del 198.18.30.0/24"));
        QCOMPARE(routes.size(), size_t(4));
        const auto viaIpv6 = std::find_if(routes.begin(), routes.end(), [](const MIB_IPFORWARDROW& row) {
            return row.dwForwardDest == Ip("198.18.30.0");
        });
        QVERIFY(viaIpv6 != routes.end());
        QCOMPARE(viaIpv6->dwForwardType, 4u);
        QCOMPARE(viaIpv6->dwForwardNextHop, 0u);
        QCOMPARE(viaIpv6->dwForwardMask, Ip("255.255.255.0"));

        const auto defaultRoute = std::find_if(routes.begin(), routes.end(),
                                               [](const MIB_IPFORWARDROW& row) { return row.dwForwardDest == 0; });
        QVERIFY(defaultRoute != routes.end());
        QCOMPARE(defaultRoute->dwForwardMask, 0u);
        QCOMPARE(defaultRoute->dwForwardNextHop, Ip("198.18.9.2"));
        QCOMPARE(defaultRoute->dwForwardType, 4u);
        QCOMPARE(defaultRoute->dwForwardProto, 3u);
        QCOMPARE(defaultRoute->dwForwardMetric1, 0u);
        for (DWORD metric : {defaultRoute->dwForwardMetric2, defaultRoute->dwForwardMetric3,
                             defaultRoute->dwForwardMetric4, defaultRoute->dwForwardMetric5})
            QCOMPARE(metric, 0xFFFFFFFFu);
        const auto connected = std::find_if(routes.begin(), routes.end(), [](const MIB_IPFORWARDROW& row) {
            return row.dwForwardDest == Ip("198.18.9.0");
        });
        QVERIFY(connected != routes.end());
        QCOMPARE(connected->dwForwardType, 3u);
        QCOMPARE(connected->dwForwardProto, 2u);
        QCOMPARE(connected->dwForwardNextHop, Ip("198.18.9.1"));

        const auto neighbours = Neighbours();
        const auto gateway = std::find_if(neighbours.begin(), neighbours.end(),
                                          [](const MIB_IPNETROW& row) { return row.dwAddr == Ip("198.18.9.2"); });
        QVERIFY(gateway != neighbours.end());
        QCOMPARE(gateway->dwType, 4u);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(gateway->bPhysAddr), int(gateway->dwPhysAddrLen)),
                 QByteArray::fromHex("020000000902"));
    }

    void tcpAndUdpTables()
    {
        Socket listener(AF_INET, SOCK_STREAM);
        sockaddr_in address = Loopback();
        QCOMPARE(::bind(listener.fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        QCOMPARE(::listen(listener.fd, 4), 0);
        Socket client(AF_INET, SOCK_STREAM);
        address = Loopback(listener.Port());
        QCOMPARE(::connect(client.fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        // A dual-stack listener counts as an IPv4 listener on 0.0.0.0.
        Socket dualStack(AF_INET6, SOCK_STREAM);
        sockaddr_in6 any6{};
        any6.sin6_family = AF_INET6;
        QCOMPARE(::bind(dualStack.fd, reinterpret_cast<sockaddr*>(&any6), sizeof any6), 0);
        QCOMPARE(::listen(dualStack.fd, 4), 0);
        Socket udp(AF_INET, SOCK_DGRAM);
        address = Loopback();
        QCOMPARE(::bind(udp.fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

        const auto tcp = Tcp();
        const MIB_TCPROW* listen = FindTcp(tcp, 2, listener.Port());
        QVERIFY(listen);
        QCOMPARE(listen->dwLocalAddr, Ip("127.0.0.1"));
        const MIB_TCPROW* established = FindTcp(tcp, 5, client.Port());
        QVERIFY(established);
        QCOMPARE(established->dwRemotePort, DWORD(listener.Port()));
        QCOMPARE(established->dwRemoteAddr, Ip("127.0.0.1"));
        QVERIFY(FindTcp(tcp, 5, listener.Port())); // the accepted end
        const MIB_TCPROW* any = FindTcp(tcp, 2, dualStack.Port());
        QVERIFY(any);
        QCOMPARE(any->dwLocalAddr, 0u);

        // The probe may ask for more room than the rows take, never less; a
        // buffer that is too small gets the exact size.
        ULONG probed = 0;
        QCOMPARE(LinuxIpHelper::GetTcpTable(nullptr, &probed, FALSE), ERROR_INSUFFICIENT_BUFFER);
        QVERIFY(probed >= TableSize<MIB_TCPTABLE>(tcp.size()));
        std::vector<char> small(TableSize<MIB_TCPTABLE>(1));
        ULONG smallSize = ULONG(small.size());
        QCOMPARE(LinuxIpHelper::GetTcpTable(reinterpret_cast<MIB_TCPTABLE*>(small.data()), &smallSize, FALSE),
                 ERROR_INSUFFICIENT_BUFFER);
        QCOMPARE(smallSize, TableSize<MIB_TCPTABLE>(tcp.size()));

        const auto udpRows = Udp();
        QVERIFY(std::any_of(udpRows.begin(), udpRows.end(), [&](const MIB_UDPROW& row) {
            return row.dwLocalAddr == Ip("127.0.0.1") && row.dwLocalPort == udp.Port();
        }));

        MIB_TCPSTATS tcpStats{};
        QCOMPARE(LinuxIpHelper::GetTcpStatistics(&tcpStats), NO_ERROR);
        QCOMPARE(tcpStats.dwNumConns, DWORD(tcp.size()));
        QCOMPARE(tcpStats.dwMaxConn, 0xFFFFFFFFu);
        QVERIFY(tcpStats.dwActiveOpens >= 1);
        MIB_UDPSTATS udpStats{};
        QCOMPARE(LinuxIpHelper::GetUdpStatistics(&udpStats), NO_ERROR);
        QCOMPARE(udpStats.dwNumAddrs, DWORD(udpRows.size()));
    }

    // A socket only bound is no connection: not a row. Connections opened
    // after the probe, half-open ones among them, cannot fail the read that
    // follows it; the next pass shows them all.
    void tcpProbeAndReadAreOneLook()
    {
        Socket bound(AF_INET, SOCK_STREAM);
        sockaddr_in address = Loopback();
        QCOMPARE(::bind(bound.fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        Socket listener(AF_INET, SOCK_STREAM);
        QCOMPARE(::bind(listener.fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        QCOMPARE(::listen(listener.fd, 512), 0);
        // The clients' acknowledgements never reach the listener: its side
        // of each connection stays half-open (SYN-RECV).
        QVERIFY(NetworkLab::Run(QStringLiteral("nft add table inet qhalf && "
                                               "nft add chain inet qhalf out '{ type filter hook output priority 0; }' && "
                                               "nft add rule inet qhalf out tcp dport %1 'tcp flags & (syn | ack) == ack' drop")
                                    .arg(ntohs(listener.Port()))));

        ULONG probed = 0;
        QCOMPARE(LinuxIpHelper::GetTcpTable(nullptr, &probed, FALSE), ERROR_INSUFFICIENT_BUFFER);
        constexpr int kHalfOpen = 200;
        std::vector<std::unique_ptr<Socket>> clients;
        address = Loopback(listener.Port());
        for (int i = 0; i < kHalfOpen; ++i) {
            clients.push_back(std::make_unique<Socket>(AF_INET, SOCK_STREAM));
            QCOMPARE(::connect(clients.back()->fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        }
        std::vector<char> buffer(probed);
        auto* table = reinterpret_cast<MIB_TCPTABLE*>(buffer.data());
        const DWORD read = LinuxIpHelper::GetTcpTable(table, &probed, FALSE);
        const auto rows = Tcp();
        QVERIFY(NetworkLab::Run("nft delete table inet qhalf"));

        QCOMPARE(read, NO_ERROR);
        QCOMPARE(TableSize<MIB_TCPTABLE>(table->dwNumEntries), probed);
        QVERIFY(std::none_of(rows.begin(), rows.end(),
                             [&](const MIB_TCPROW& row) { return row.dwLocalPort == bound.Port(); }));
        const auto halfOpen = std::count_if(rows.begin(), rows.end(), [&](const MIB_TCPROW& row) {
            return row.dwState == MIB_TCP_STATE_SYN_RCVD && row.dwLocalPort == listener.Port();
        });
        QCOMPARE(halfOpen, kHalfOpen);
        QVERIFY(TableSize<MIB_TCPTABLE>(rows.size()) > probed);
    }

    void countersRiseAfterTraffic()
    {
        auto loopbackOctets = [] {
            const auto rows = Interfaces();
            return std::pair(rows[0].dwInOctets, rows[0].dwOutOctets);
        };
        MIB_IPSTATS before{};
        QCOMPARE(LinuxIpHelper::GetIpStatistics(&before), NO_ERROR);
        const auto [inBefore, outBefore] = loopbackOctets();

        Socket sender(AF_INET, SOCK_DGRAM), receiver(AF_INET, SOCK_DGRAM);
        sockaddr_in address = Loopback();
        QCOMPARE(::bind(receiver.fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        address = Loopback(receiver.Port());
        const QByteArray payload(1000, 'x');
        for (int i = 0; i < 10; ++i)
            QCOMPARE(::sendto(sender.fd, payload.constData(), payload.size(), 0, reinterpret_cast<sockaddr*>(&address),
                              sizeof address),
                     ssize_t(payload.size()));

        const auto [inAfter, outAfter] = loopbackOctets();
        // Unsigned differences: right across a wrap of the 32-bit counters.
        QVERIFY(DWORD(inAfter - inBefore) >= 10000u);
        QVERIFY(DWORD(outAfter - outBefore) >= 10000u);
        MIB_IPSTATS after{};
        QCOMPARE(LinuxIpHelper::GetIpStatistics(&after), NO_ERROR);
        QVERIFY(DWORD(after.dwOutRequests - before.dwOutRequests) >= 10u);
        QCOMPARE(after.dwNumIf, DWORD(Interfaces().size()));
        QCOMPARE(after.dwNumAddr, DWORD(Addresses().size()));
        QCOMPARE(after.dwNumRoutes, DWORD(Routes().size()));
        MIB_ICMP icmp{};
        QCOMPARE(LinuxIpHelper::GetIcmpStatistics(&icmp), NO_ERROR);
    }

    // The 64-bit table against sysfs for loopback, once past 2^32 bytes:
    // sysfs is mounted afresh in a child's mount namespace, as the host's
    // shows the host's network namespace.
    void interfaceTable2MatchesSysfs()
    {
        Socket sender(AF_INET, SOCK_DGRAM), receiver(AF_INET, SOCK_DGRAM);
        sockaddr_in address = Loopback();
        QCOMPARE(::bind(receiver.fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        address = Loopback(receiver.Port());
        const QByteArray payload(65000, 'x');
        for (int i = 0; i < 67000; ++i) // a little over 4 GiB, unread: loopback counts it all the same
            ::sendto(sender.fd, payload.constData(), payload.size(), 0, reinterpret_cast<sockaddr*>(&address),
                     sizeof address);

        const auto loopback = [](MIB_IF_TABLE2* table) {
            const MIB_IF_ROW2* begin = table->Table;
            const MIB_IF_ROW2* found = std::find_if(begin, begin + table->NumEntries, [](const MIB_IF_ROW2& row) {
                return row.InterfaceIndex == 1;
            });
            return found == begin + table->NumEntries ? MIB_IF_ROW2{} : *found;
        };
        MIB_IF_TABLE2* table = nullptr;
        QCOMPARE(LinuxIpHelper::GetIfTable2(&table), NO_ERROR);
        QCOMPARE(table->NumEntries, ULONG(Interfaces().size()));
        const MIB_IF_ROW2 before = loopback(table);
        LinuxIpHelper::FreeMibTable(table);
        QCOMPARE(before.InterfaceIndex, NET_IFINDEX(1));
        QVERIFY(before.InOctets > (ULONG64(1) << 32));

        QProcess cat;
        cat.start("unshare", {"-m", "sh", "-c",
                              "mount -t sysfs sysfs /sys && cat /sys/class/net/lo/statistics/rx_bytes "
                              "/sys/class/net/lo/statistics/tx_bytes"});
        QVERIFY(cat.waitForFinished() && cat.exitCode() == 0);
        const QList<QByteArray> sysfs = cat.readAllStandardOutput().split('\n');
        QVERIFY(sysfs.size() >= 2);

        table = nullptr;
        QCOMPARE(LinuxIpHelper::GetIfTable2(&table), NO_ERROR);
        const MIB_IF_ROW2 after = loopback(table);
        LinuxIpHelper::FreeMibTable(table);
        const ULONG64 received = sysfs[0].toULongLong(), sent = sysfs[1].toULongLong();
        QVERIFY2(before.InOctets <= received && received <= after.InOctets, sysfs[0].constData());
        QVERIFY2(before.OutOctets <= sent && sent <= after.OutOctets, sysfs[1].constData());
        QCOMPARE(LinuxIpHelper::GetIfTable2(nullptr), DWORD(EINVAL));
    }

    void setTcpEntryDeletesConnection()
    {
        Socket listener(AF_INET, SOCK_STREAM);
        sockaddr_in address = Loopback();
        QCOMPARE(::bind(listener.fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        QCOMPARE(::listen(listener.fd, 4), 0);
        Socket client(AF_INET, SOCK_STREAM);
        address = Loopback(listener.Port());
        QCOMPARE(::connect(client.fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        const auto before = Tcp();
        const MIB_TCPROW* found = FindTcp(before, 5, client.Port());
        QVERIFY(found);
        MIB_TCPROW row = *found;

        QCOMPARE(LinuxIpHelper::SetTcpEntry(&row), DWORD(EINVAL)); // only "delete" is accepted
        row.dwState = MIB_TCP_STATE_DELETE_TCB;
        // Without the right: the error, and the connection stays.
        DWORD refused = 0;
        NetworkLab::RunWithoutCapabilities([&] { refused = LinuxIpHelper::SetTcpEntry(&row); });
        QCOMPARE(refused, DWORD(EPERM));
        QVERIFY(FindTcp(Tcp(), 5, client.Port()));

        QCOMPARE(LinuxIpHelper::SetTcpEntry(&row), NO_ERROR);
        QVERIFY(!FindTcp(Tcp(), 5, client.Port()));
        char byte;
        QCOMPARE(::recv(client.fd, &byte, 1, MSG_DONTWAIT), ssize_t(-1));
        QCOMPARE(errno, ECONNABORTED);
    }

    void adaptersInfo()
    {
        ULONG size = 0;
        QCOMPARE(LinuxAdapters::GetAdaptersInfo(nullptr, &size), ERROR_BUFFER_OVERFLOW);
        std::vector<char> buffer(size);
        auto* first = reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data());
        QCOMPARE(LinuxAdapters::GetAdaptersInfo(first, &size), NO_ERROR);
        QVERIFY(first->Next && !first->Next->Next); // v0 and v1, not loopback
        QVERIFY(first->Index < first->Next->Index);
        const bool v0First = QByteArray(first->AdapterName) == "v0";

        const IP_ADAPTER_INFO& fixed = v0First ? *first : *first->Next;
        QCOMPARE(QByteArray(fixed.AdapterName), QByteArray("v0"));
        QCOMPARE(fixed.AddressLength, 6u);
        QCOMPARE(fixed.Type, 6u);
        QCOMPARE(fixed.DhcpEnabled, 0u);
        QCOMPARE(QByteArray(fixed.IpAddressList.IpAddress.String), QByteArray("198.18.9.1"));
        QCOMPARE(QByteArray(fixed.IpAddressList.IpMask.String), QByteArray("255.255.255.0"));
        QCOMPARE(QByteArray(fixed.GatewayList.IpAddress.String), QByteArray("198.18.9.2"));
        QCOMPARE(QByteArray(fixed.DhcpServer.IpAddress.String), QByteArray());
        QCOMPARE(fixed.LeaseExpires, std::time_t(0));

        const IP_ADAPTER_INFO& leased = v0First ? *first->Next : *first;
        QCOMPARE(QByteArray(leased.AdapterName), QByteArray("v1"));
        QCOMPARE(leased.DhcpEnabled, 1u);
        const std::time_t now = std::time(nullptr);
        QVERIFY(leased.LeaseExpires > now + 3500 && leased.LeaseExpires <= now + 3600);
        QVERIFY(leased.LeaseObtained >= now - 100 && leased.LeaseObtained <= now);
        QCOMPARE(QByteArray(leased.GatewayList.IpAddress.String), QByteArray());
    }

    // Reads while another process adds and removes routes and neighbours
    // all the time, over a table of 10,000 routes: every pass succeeds.
    void readsUnderChurn()
    {
        constexpr int kRoutes = 10000;
        QTemporaryFile fixture, churn;
        QVERIFY(fixture.open() && churn.open());
        for (int i = 0; i < kRoutes; ++i)
            fixture.write(QStringLiteral("route add 10.1.%1.%2/32 dev v0\n").arg(i / 256).arg(i % 256).toLatin1());
        for (int round = 0; round < 40; ++round) {
            for (const char* verb : {"add", "del"}) {
                for (int i = 1; i < 250; ++i) {
                    churn.write(QStringLiteral("route %1 10.2.0.%2/32 dev v0\n").arg(verb).arg(i).toLatin1());
                    churn.write(QStringLiteral("neigh %1 198.18.10.%2 %3 dev v1\n")
                                    .arg(verb == QLatin1String("add") ? "replace" : "del")
                                    .arg(i)
                                    .arg(verb == QLatin1String("add") ? "lladdr 02:00:00:00:0a:01" : "")
                                    .toLatin1());
                }
            }
        }
        QVERIFY(fixture.flush() && churn.flush());
        QVERIFY(NetworkLab::Run("ip -batch " + fixture.fileName()));

        QProcess churner;
        churner.start(QStringLiteral("ip"), {"-force", "-batch", churn.fileName()});
        QVERIFY(churner.waitForStarted());
        int passes = 0;
        for (; passes < 30 && churner.state() == QProcess::Running; ++passes) {
            DWORD result = 0;
            const auto routes = ReadTable<MIB_IPFORWARDTABLE>(&LinuxIpHelper::GetIpForwardTable, &result);
            QCOMPARE(result, NO_ERROR);
            QVERIFY(routes.size() >= size_t(kRoutes));
            ReadTable<MIB_IPNETTABLE>(&LinuxIpHelper::GetIpNetTable, &result);
            QCOMPARE(result, NO_ERROR);
            ReadTable<MIB_IPADDRTABLE>(&LinuxIpHelper::GetIpAddrTable, &result);
            QCOMPARE(result, NO_ERROR);
        }
        churner.kill();
        churner.waitForFinished();
        QVERIFY(NetworkLab::Run("ip route flush root 10.0.0.0/8 && ip neigh flush dev v1"));
        QVERIFY2(passes >= 10, "the churn ended before the reads");
    }

    void networkParams()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(QDir(root.path()).mkpath("etc") && QDir(root.path()).mkpath("proc/sys/net/ipv4"));
        auto write = [&](const char* path, const QByteArray& text) {
            QFile file(root.path() + path);
            return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
        };
        QVERIFY(write("/etc/resolv.conf", "search lab.example\nnameserver 198.18.0.53\nnameserver 198.18.0.54\n"));
        QVERIFY(write("/etc/nsswitch.conf", "hosts: files dns\n"));
        QVERIFY(write("/proc/sys/net/ipv4/ip_forward", "1\n"));
        SystemPaths::SetRoot(root.path());
        ULONG size = 0;
        const DWORD probe = LinuxAdapters::GetNetworkParams(nullptr, &size);
        std::vector<char> buffer(size);
        auto* info = reinterpret_cast<FIXED_INFO*>(buffer.data());
        const DWORD read = LinuxAdapters::GetNetworkParams(info, &size);
        SystemPaths::SetRoot("/");
        QCOMPARE(probe, ERROR_BUFFER_OVERFLOW);
        QCOMPARE(read, NO_ERROR);

        char host[256] = {};
        ::gethostname(host, sizeof host - 1);
        QCOMPARE(QByteArray(info->HostName), QByteArray(host));
        QCOMPARE(QByteArray(info->DomainName), QByteArray("lab.example"));
        QCOMPARE(info->CurrentDnsServer, &info->DnsServerList);
        QCOMPARE(QByteArray(info->DnsServerList.IpAddress.String), QByteArray("198.18.0.53"));
        QVERIFY(info->DnsServerList.Next);
        QCOMPARE(QByteArray(info->DnsServerList.Next->IpAddress.String), QByteArray("198.18.0.54"));
        QVERIFY(!info->DnsServerList.Next->Next);
        QCOMPARE(info->EnableRouting, 1u);
        QCOMPARE(info->EnableDns, 1u);
        QCOMPARE(info->NodeType, BROADCAST_NODETYPE);
    }
};

QTEST_GUILESS_MAIN(TestIpHelperTables)
#include "tst_iphelpertables.moc"
