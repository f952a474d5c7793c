#include "ListedPage.h"
#include "PageRows.h"
#include "PageTreeText.h"
#include "PrivateResolver.h"
#include "pages/support/TestList.h"

#include "core/GeneralSettings.h"
#include "netstack/AdaptersPage.h"
#include "netstack/AddressNames.h"
#include "netstack/AddressTablePage.h"
#include "netstack/ArpTablePage.h"
#include "netstack/RouteTablePage.h"
#include "netstack/TableRows.h"
#include "netstack/ConnectionSettings.h"
#include "netstack/Icmp6StatsPage.h"
#include "netstack/IpStatsPage.h"
#include "netstack/IpHelper.h"
#include "netstack/Ipv6Text.h"
#include "netstack/TcpConnectionsPage.h"
#include "netstack/UdpListenersPage.h"
#include "platform/SnmpCounters.h"
#include "pages/CommandIds.h"
#include "util/Format.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

namespace {

const QByteArray kHosts = "127.0.0.1 localhost\n2001:db8::5 far6.example\n";
const QByteArray kResolvConf = "nameserver 127.0.0.1\noptions timeout:1 attempts:1\n";

QString Run(const QString& commandLine)
{
    QProcess process;
    process.start(QStringLiteral("sh"), {QStringLiteral("-c"), commandLine});
    process.waitForFinished(20000);
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

bool Ok(const QString& commandLine)
{
    QProcess process;
    process.start(QStringLiteral("sh"), {QStringLiteral("-c"), commandLine});
    return process.waitForFinished(20000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// A socket of either family, closed with its scope.
struct Socket
{
    int fd = -1;
    int family = AF_INET;
    Socket() = default;
    Socket(int domain, int type) : fd(::socket(domain, type | SOCK_CLOEXEC, 0)), family(domain) {}
    Socket(Socket&& other) noexcept : fd(std::exchange(other.fd, -1)), family(other.family) {}
    ~Socket()
    {
        if (fd >= 0)
            ::close(fd);
    }
    int LocalPort() const
    {
        sockaddr_in6 address{};
        socklen_t length = sizeof address;
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        return ntohs(address.sin6_port); // same place in sockaddr_in
    }
};

sockaddr_in6 Address6(const char* text, int port, unsigned scope = 0)
{
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    inet_pton(AF_INET6, text, &address.sin6_addr);
    address.sin6_port = htons(std::uint16_t(port));
    address.sin6_scope_id = scope;
    return address;
}

sockaddr_in Address4(const char* text, int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    inet_pton(AF_INET, text, &address.sin_addr);
    address.sin_port = htons(std::uint16_t(port));
    return address;
}

template <typename Address>
bool Bind(const Socket& socket, const Address& address)
{
    return ::bind(socket.fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

template <typename Address>
bool Connect(const Socket& socket, const Address& address)
{
    return ::connect(socket.fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

Socket Listener(const sockaddr_in6& address, bool v6Only)
{
    Socket socket(AF_INET6, SOCK_STREAM);
    const int only = v6Only ? 1 : 0;
    setsockopt(socket.fd, IPPROTO_IPV6, IPV6_V6ONLY, &only, sizeof only);
    if (!Bind(socket, address) || ::listen(socket.fd, 16) != 0)
        socket.fd = -1;
    return socket;
}

IN6_ADDR In6(const char* text)
{
    IN6_ADDR address{};
    inet_pton(AF_INET6, text, address.u);
    return address;
}

// ss's endpoint as the page shows it. The page's rules: a dual-stack socket
// and its mapped peers are IPv4 rows, so ss's "*" (any address of both
// families) is 0.0.0.0 and a mapped address its IPv4 address; brackets go;
// a listener's remote port is 0.
QStringList SsEndpoint(const QString& endpoint)
{
    const qsizetype colon = endpoint.lastIndexOf(QLatin1Char(':'));
    QString address = endpoint.left(colon);
    QString port = endpoint.mid(colon + 1);
    if (address == QLatin1String("*"))
        address = QStringLiteral("0.0.0.0");
    address.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    if (address.startsWith(QLatin1String("::ffff:")) && address.contains(QLatin1Char('.')))
        address = address.mid(7);
    if (port == QLatin1String("*"))
        port = QStringLiteral("0");
    return {address, port};
}

QString StateText(const QString& ssState)
{
    static const QHash<QString, QString> kTexts = {
        {"LISTEN", "Listen"},        {"ESTAB", "Established"},    {"SYN-SENT", "SynSent"},
        {"SYN-RECV", "SynReceived"}, {"FIN-WAIT-1", "FinWait1"},  {"FIN-WAIT-2", "FinWait2"},
        {"CLOSE-WAIT", "CloseWait"}, {"CLOSING", "Closing"},      {"LAST-ACK", "LastAck"},
        {"TIME-WAIT", "TimeWait"},   {"UNCONN", "Closed"},
    };
    return kTexts.value(ssState, ssState);
}

// `ss -tan` (both families) as the TCP page's rows, sorted. ss gives the
// zone of a link-local end only to the local side; the page gives it to
// both, so a zone-less link-local remote takes the local side's.
QStringList SsTcpRows()
{
    QStringList rows;
    for (const QString& line : Run(QStringLiteral("ss -tanH")).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        const QStringList local = SsEndpoint(fields[3]);
        QStringList remote = SsEndpoint(fields[4]);
        const qsizetype zone = local[0].indexOf(QLatin1Char('%'));
        if (zone > 0 && remote[0].startsWith(QLatin1String("fe80:")) && !remote[0].contains(QLatin1Char('%')))
            remote[0] += local[0].mid(zone);
        if (fields[0] == QLatin1String("LISTEN"))
            remote[1] = QStringLiteral("0");
        rows << QStringList{StateText(fields[0]), local[0], local[1], remote[0], remote[1]}.join(" | ");
    }
    rows.sort();
    return rows;
}

QStringList SsUdpRows()
{
    QStringList rows;
    for (const QString& line : Run(QStringLiteral("ss -uanH")).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        rows << SsEndpoint(fields[3]).join(" | ");
    }
    rows.sort();
    return rows;
}

QStringList Sorted(QStringList rows)
{
    rows.sort();
    return rows;
}

std::shared_ptr<ConnectionSettings> Settings(bool hostName = false, bool localIp = false)
{
    auto settings = std::make_shared<ConnectionSettings>();
    settings->SetShowHostName(hostName);
    settings->SetExcludeLocalIP(localIp);
    settings->SetShowProcess(false); // the rows as ss -tan shows them
    return settings;
}


QJsonArray IpJson(const QString& arguments)
{
    return QJsonDocument::fromJson(Run("ip -j " + arguments).toUtf8()).array();
}

// The interface names the pages show, by the kernel's interface name.
QHash<QString, QString> InterfaceNamesByDevice()
{
    TableRows<MIB_IFTABLE> interfaces;
    QHash<QString, QString> names;
    if (!interfaces.Read([](MIB_IFTABLE* table, ULONG* size, BOOL order) {
            return IpHelper::Instance().GetIfTable(table, size, order);
        }))
        return names;
    std::array<char, IF_NAMESIZE> device{};
    for (const MIB_IFROW& row : interfaces) {
        if (if_indextoname(row.dwIndex, device.data()))
            names.insert(QString::fromLocal8Bit(device.data()),
                         QString::fromUtf8(reinterpret_cast<const char*>(row.bDescr), int(row.dwDescrLen)));
    }
    return names;
}

QString Mask4(int prefixLength)
{
    const quint32 mask = prefixLength == 0 ? 0 : htonl(0xFFFFFFFFu << (32 - prefixLength));
    return FormatIpAddress(mask);
}

// "2001:db8::/64", "default" or a host address: address and prefix length.
std::pair<QString, int> Destination(const QString& dst, bool v6)
{
    if (dst == QLatin1String("default"))
        return {v6 ? QStringLiteral("::") : QStringLiteral("0.0.0.0"), 0};
    const QStringList parts = dst.split(QLatin1Char('/'));
    return {parts[0], parts.size() > 1 ? parts[1].toInt() : (v6 ? 128 : 32)};
}

// The first `columns` cells of each page row, sorted.
QStringList Columns(const QStringList& rows, const QList<int>& columns)
{
    QStringList out;
    for (const QString& row : rows) {
        const QStringList cells = row.split(QStringLiteral(" | "));
        QStringList kept;
        for (int column : columns)
            kept << cells.value(column);
        out << kept.join(QStringLiteral(" | "));
    }
    out.sort();
    return out;
}
} // namespace

// The pages of both families against the system's own tools, in a network
// namespace of the test's own: nothing else opens sockets or changes tables
// there meanwhile.
class TestDualStackPages : public QObject
{
    Q_OBJECT

public:
    TestDualStackPages(QString setupError) : m_setupError(std::move(setupError)) {}

private:
    QString m_setupError;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_setupError.isEmpty(), qPrintable(m_setupError));
        QCOMPARE(IpHelper::Instance().GetStartupStatus(), 0);
        QVERIFY(IpHelper::Instance().HasIpv6());
        GeneralSettings::Set(GeneralSettings::kDefaultMaxItems, 100);
        // A second link for link-local ends (its zone) and a global address.
        QVERIFY(Ok("ip link add q6a type veth peer name q6b && ip link set q6a up && ip link set q6b up"
                   " && ip -6 addr add fe80::1/64 dev q6a nodad && ip -6 addr add 2001:db8::1/64 dev q6a nodad"));
        // The addresses take connections once the link has its carrier and
        // their local routes, which a loaded machine makes a moment later.
        QTRY_VERIFY_WITH_TIMEOUT(Run("ip -6 route show table local dev q6a").contains("local 2001:db8::1 ")
                                     && Run("ip -6 route show table local dev q6a").contains("local fe80::1 "),
                                 10000);
    }

    void ipv6Text_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<uint>("scope");
        QTest::addColumn<QString>("text");
        QTest::newRow("loopback") << "::1" << 0u << "::1";
        QTest::newRow("unspecified") << "::" << 0u << "::";
        QTest::newRow("leading zeros and case") << "2001:0DB8:000a::0001" << 0u << "2001:db8:a::1";
        QTest::newRow("longest run") << "2001:db8:0:0:1:0:0:0" << 0u << "2001:db8:0:0:1::";
        QTest::newRow("first of equal runs") << "2001:0:0:1:0:0:1:1" << 0u << "2001::1:0:0:1:1";
        QTest::newRow("one zero group stays") << "2001:db8:0:1:1:1:1:1" << 0u << "2001:db8:0:1:1:1:1:1";
        QTest::newRow("no zeros") << "1:2:3:4:5:6:7:8" << 0u << "1:2:3:4:5:6:7:8";
        QTest::newRow("mapped shows IPv4") << "::ffff:192.0.2.1" << 0u << "192.0.2.1";
        QTest::newRow("compatible is not mapped") << "::192.0.2.1" << 0u << "::c000:201";
        QTest::newRow("zone by name") << "fe80::1" << 1u << "fe80::1%lo";
        QTest::newRow("zone of a gone interface") << "fe80::1" << 99999u << "fe80::1%99999";
    }

    void ipv6Text()
    {
        QFETCH(QString, address);
        QFETCH(uint, scope);
        QFETCH(QString, text);
        QCOMPARE(Ipv6Text::Format(In6(address.toLatin1().constData()), scope), text);
    }

    // Every socket kind of both families, in several states, and the page's
    // rows equal `ss -tan`'s; the count in the status bar counts them all.
    void tcpRowsEqualSs()
    {
        std::vector<Socket> sockets;
        // A client that failed to connect fails the test here: accepting
        // after it would wait for ever.
        const auto connection = [&sockets](int family, const auto& address, const Socket& listener) {
            Socket socket(family, SOCK_STREAM);
            if (!Connect(socket, address))
                return false;
            sockets.push_back(std::move(socket));
            Socket accepted;
            accepted.fd = ::accept4(listener.fd, nullptr, nullptr, SOCK_CLOEXEC);
            sockets.push_back(std::move(accepted));
            return sockets.back().fd >= 0;
        };

        Socket v4(AF_INET, SOCK_STREAM);
        QVERIFY(Bind(v4, Address4("127.0.0.1", 0)) && ::listen(v4.fd, 16) == 0);
        Socket v6Only = Listener(Address6("::1", 0), true);
        Socket dualStack = Listener(Address6("::", 0), false);
        Socket anyV6Only = Listener(Address6("::", 0), true);
        const unsigned zone = if_nametoindex("q6a");
        QVERIFY(v6Only.fd >= 0 && dualStack.fd >= 0 && anyV6Only.fd >= 0 && zone);

        QVERIFY(connection(AF_INET, Address4("127.0.0.1", v4.LocalPort()), v4));
        QVERIFY(connection(AF_INET6, Address6("::1", v6Only.LocalPort()), v6Only));
        QVERIFY(connection(AF_INET, Address4("127.0.0.1", dualStack.LocalPort()), dualStack)); // a mapped peer
        QVERIFY(connection(AF_INET6, Address6("::1", dualStack.LocalPort()), dualStack));
        QVERIFY(connection(AF_INET6, Address6("2001:db8::1", anyV6Only.LocalPort()), anyV6Only));
        QVERIFY(connection(AF_INET6, Address6("fe80::1", anyV6Only.LocalPort(), zone), anyV6Only));
        // The last client closes: FinWait2 on its side, CloseWait on the other.
        ::shutdown(sockets[sockets.size() - 2].fd, SHUT_WR);

        auto page = ListedPage<TcpConnectionsPage>(IpHelper::Instance(), Settings());
        TestList list;
        page->Attach(&list);
        const QStringList expected = SsTcpRows();
        QVERIFY2(expected.join('\n').contains("CloseWait | fe80::1%q6a"), qPrintable(expected.join('\n')));
        QVERIFY(expected.join('\n').contains("Listen | :: | "));
        QTRY_COMPARE(Sorted(DisplayRows(*page)), expected);
        page->Detach();
    }

    void udpRowsEqualSs()
    {
        Socket v4(AF_INET, SOCK_DGRAM);
        Socket v6(AF_INET6, SOCK_DGRAM);
        Socket linkLocal(AF_INET6, SOCK_DGRAM);
        Socket dualStack(AF_INET6, SOCK_DGRAM);
        QVERIFY(Bind(v4, Address4("127.0.0.1", 0)) && Bind(v6, Address6("::1", 0))
                && Bind(linkLocal, Address6("fe80::1", 0, if_nametoindex("q6a")))
                && Bind(dualStack, Address6("::", 0)));
        auto page = ListedPage<UdpListenersPage>(IpHelper::Instance(), Settings());
        TestList list;
        page->Attach(&list);
        const QStringList expected = SsUdpRows();
        QCOMPARE(expected.size(), 4);
        QVERIFY(expected.contains("::1 | " + QString::number(v6.LocalPort())));
        QVERIFY(expected.contains("fe80::1%q6a | " + QString::number(linkLocal.LocalPort())));
        QTRY_COMPARE(Sorted(DisplayRows(*page)), expected);
        page->Detach();
    }

    // Host names: the computer's own IPv6 addresses (::1 too) show its host
    // name and are left out with ExcludeLocalIP, as the IPv4 ones.
    void ownAddresses()
    {
        Socket listener = Listener(Address6("::1", 0), true);
        Socket client(AF_INET6, SOCK_STREAM);
        QVERIFY(listener.fd >= 0 && Connect(client, Address6("::1", listener.LocalPort())));
        const QString port = QString::number(client.LocalPort());
        const QString host = ConnectionPage::LocalHostName();

        auto named = ListedPage<TcpConnectionsPage>(IpHelper::Instance(), Settings(true, false));
        TestList list;
        named->Attach(&list);
        QTRY_VERIFY(DisplayRows(*named).contains("Established | " + host + " | " + port + " | " + host + " | "
                                                  + QString::number(listener.LocalPort())));
        named->Detach();

        auto excluding = ListedPage<TcpConnectionsPage>(IpHelper::Instance(), Settings(false, true));
        excluding->Attach(&list);
        // Only the listener (remote ::) is left.
        QTRY_COMPARE(DisplayRows(*excluding),
                     QStringList{"Listen | ::1 | " + QString::number(listener.LocalPort()) + " | :: | 0"});
        excluding->Detach();
    }

    // A reverse look-up of an IPv6 address finds its name; a mapped one is
    // looked up as its IPv4 address; the wildcard never.
    void reverseNames()
    {
        QStringList asked;
        std::mutex mutex;
        AddressNames names(
            [&](quint32 address) {
                std::lock_guard lock(mutex);
                asked << FormatIpAddress(address);
                return QStringLiteral("v4.example");
            },
            [&](const IN6_ADDR& address) {
                {
                    std::lock_guard lock(mutex);
                    asked << Ipv6Text::Format(address);
                }
                return IpHelper::ReverseName(address);
            });
        QCOMPARE(names.NameOrNumber(In6("2001:db8::5")), QStringLiteral("2001:db8::5"));
        QTRY_COMPARE(names.NameOrNumber(In6("2001:db8::5")), QStringLiteral("far6.example"));
        QTRY_COMPARE(names.NameOrNumber(In6("::ffff:192.0.2.7")), QStringLiteral("v4.example"));
        QCOMPARE(names.NameOrNumber(In6("::")), QStringLiteral("::"));
        QTRY_COMPARE(names.NameOrNumber(In6("2001:db8::6")), QStringLiteral("2001:db8::6"));
        // The look-up threads call the resolvers above: none may still be in one when they go.
        QVERIFY(names.WaitUntilAnswered(std::chrono::steady_clock::now() + std::chrono::seconds(10)));
        std::lock_guard lock(mutex);
        QVERIFY(!asked.contains("::"));
        QVERIFY(asked.contains("192.0.2.7"));
    }

    // Addresses of both families against `ip addr`: address, interface and
    // mask, or prefix length for IPv6 (no broadcast).
    void addressesEqualIp()
    {
        QVERIFY(Ok("ip addr add 198.18.0.1/24 dev q6a && ip -6 addr add 2001:db8:1::7/48 dev q6a nodad"));
        const QHash<QString, QString> names = InterfaceNamesByDevice();
        QStringList expected;
        for (const QJsonValue& link : IpJson("addr")) {
            const QString device = link[QLatin1String("ifname")].toString();
            for (const QJsonValue& address : link[QLatin1String("addr_info")].toArray()) {
                const bool v6 = address[QLatin1String("family")].toString() == QLatin1String("inet6");
                const int length = address[QLatin1String("prefixlen")].toInt();
                expected << QStringList{address[QLatin1String("local")].toString(), names.value(device),
                                        v6 ? QString("/" + QString::number(length)) : Mask4(length)}
                                .join(" | ");
            }
        }
        expected.sort();
        QVERIFY(expected.contains("2001:db8:1::7 | " + names.value("q6a") + " | /48"));
        QVERIFY(expected.contains("::1 | " + names.value("lo") + " | /128"));

        auto page = ListedPage<AddressTablePage>(IpHelper::Instance());
        TestList list;
        page->Attach(&list);
        QTRY_COMPARE(Columns(DisplayRows(*page), {0, 1, 2}), expected);
        QVERIFY(DisplayRows(*page).contains("2001:db8:1::7 | " + names.value("q6a") + " | /48 |  | 65,535"));
        page->Detach();
    }

    // Routes of both families against `ip route` and `ip -6 route`: one row
    // per next hop of a multipath route; blackhole and unreachable routes
    // are invalid ones.
    void routesEqualIp()
    {
        QVERIFY(Ok("ip addr add 198.18.1.1/24 dev q6b && ip route add 198.18.5.0/24 via 198.18.1.2"
                   " && ip -6 addr add 2001:db8:2::1/64 dev q6b nodad"
                   " && ip -6 route add 2001:db8:5::/64 via 2001:db8::2 dev q6a metric 7"
                   " && ip -6 route add 2001:db8:6::/64 nexthop via 2001:db8::2 dev q6a nexthop via 2001:db8:2::2 dev q6b"
                   " && ip -6 route add default via fe80::2 dev q6b"
                   " && ip -6 route add blackhole 2001:db8:7::/64 && ip -6 route add unreachable 2001:db8:8::/64"));
        const QHash<QString, QString> names = InterfaceNamesByDevice();
        QStringList expected;
        QStringList invalid;
        for (const bool v6 : {false, true}) {
            for (const QJsonValue& route : IpJson(v6 ? "-6 route" : "-4 route")) {
                const auto [destination, length] = Destination(route[QLatin1String("dst")].toString(), v6);
                QJsonArray hops = route[QLatin1String("nexthops")].toArray();
                if (hops.isEmpty())
                    hops.append(route);
                for (const QJsonValue& hop : hops) {
                    QString nextHop = hop[QLatin1String("gateway")].toString();
                    if (nextHop.isEmpty())
                        nextHop = v6 ? QStringLiteral("::") : route[QLatin1String("prefsrc")].toString();
                    expected << QStringList{destination, v6 ? QString("/" + QString::number(length)) : Mask4(length),
                                            nextHop, names.value(hop[QLatin1String("dev")].toString())}
                                    .join(" | ");
                }
                if (route[QLatin1String("type")].toString() == QLatin1String("blackhole")
                    || route[QLatin1String("type")].toString() == QLatin1String("unreachable"))
                    invalid << destination;
            }
        }
        expected.sort();
        QCOMPARE(invalid.size(), 2);
        QVERIFY(expected.contains("2001:db8:6:: | /64 | 2001:db8:2::2 | " + names.value("q6b")));
        QVERIFY(expected.contains("2001:db8:6:: | /64 | 2001:db8::2 | " + names.value("q6a")));
        QVERIFY(expected.contains(":: | /0 | fe80::2 | " + names.value("q6b")));

        auto page = ListedPage<RouteTablePage>(IpHelper::Instance());
        TestList list;
        page->Attach(&list);
        QTRY_COMPARE(Columns(DisplayRows(*page), {0, 1, 2, 3}), expected);
        const QStringList rows = DisplayRows(*page);
        QVERIFY(rows.contains("2001:db8:5:: | /64 | 2001:db8::2 | " + names.value("q6a")
                              + " | Remote Route | NETMGMT | 0 | 1"));
        QVERIFY(rows.contains("2001:db8:: | /64 | :: | " + names.value("q6a") + " | Local Route | local | 0 | 1"));
        for (const QString& destination : invalid)
            QVERIFY(rows.filter(QRegularExpression("^" + QRegularExpression::escape(destination) + " \\|.* Invalid")).size() == 1);
        page->Detach();
    }

    // Neighbours of both families against `ip neigh`, beside each other on
    // the one page.
    void neighboursEqualIp()
    {
        QVERIFY(Ok("ip -6 neigh add 2001:db8::9 lladdr 02:00:00:00:00:09 dev q6a"
                   " && ip -6 neigh add 2001:db8::a lladdr 02:00:00:00:00:0a dev q6a nud stale"
                   " && ip -6 neigh add 2001:db8::b dev q6a nud failed"
                   " && ip neigh add 198.18.0.9 lladdr 02:00:00:00:00:19 dev q6a"));
        const QHash<QString, QString> names = InterfaceNamesByDevice();
        // Multicast entries (NOARP) come and go with the links' own
        // traffic: `ip` is asked again for each comparison.
        const auto ipRows = [&names] {
            QStringList expected;
            for (const QJsonValue& neighbour : IpJson("neigh show nud all")) {
                const QString state = neighbour[QLatin1String("state")].toArray().first().toString();
                QString type = "Invalid";
                if (state == QLatin1String("PERMANENT"))
                    type = "Static";
                else if (state == QLatin1String("NOARP"))
                    type = "Other";
                else if (QStringList{"REACHABLE", "STALE", "DELAY", "PROBE"}.contains(state))
                    type = "Dynamic";
                // The page shows an unknown hardware address as 00.
                QString hardware = neighbour[QLatin1String("lladdr")].toString().toUpper().replace(':', '-');
                if (hardware.isEmpty())
                    hardware = QStringLiteral("00");
                expected << QStringList{names.value(neighbour[QLatin1String("dev")].toString()), hardware,
                                        neighbour[QLatin1String("dst")].toString(), type}
                                .join(" | ");
            }
            expected.sort();
            return expected;
        };
        const QStringList expected = ipRows();
        QVERIFY(expected.contains(names.value("q6a") + " | 02-00-00-00-00-09 | 2001:db8::9 | Static"));
        QVERIFY(expected.contains(names.value("q6a") + " | 02-00-00-00-00-0A | 2001:db8::a | Dynamic"));
        QVERIFY(expected.contains(names.value("q6a") + " | 00 | 2001:db8::b | Invalid"));
        QVERIFY(expected.contains(names.value("q6a") + " | 02-00-00-00-00-19 | 198.18.0.9 | Static"));

        auto page = ListedPage<ArpTablePage>(IpHelper::Instance());
        TestList list;
        page->Attach(&list);
        QTRY_COMPARE(Sorted(DisplayRows(*page)), ipRows());
        page->Detach();
    }

    // An adapter lists its IPv6 addresses with their prefix lengths and its
    // IPv6 default routers after its IPv4 rows, as `ip` has them.
    void adapterIpv6()
    {
        QVERIFY(Ok("ip -6 route replace default via fe80::2 dev q6b"));
        const QHash<QString, QString> names = InterfaceNamesByDevice();
        QStringList expected;
        for (const QJsonValue& link : IpJson("-6 addr show dev q6b")) {
            for (const QJsonValue& address : link[QLatin1String("addr_info")].toArray())
                expected << "IPv6 Address|" + address[QLatin1String("local")].toString() + "/"
                                + QString::number(address[QLatin1String("prefixlen")].toInt());
        }
        for (const QJsonValue& route : IpJson("-6 route show default dev q6b"))
            expected << "IPv6 Default Gateway|" + route[QLatin1String("gateway")].toString();
        QVERIFY(expected.contains("IPv6 Address|2001:db8:2::1/64"));
        QVERIFY(expected.contains("IPv6 Default Gateway|fe80::2"));

        auto page = ListedPage<AdaptersPage>(IpHelper::Instance());
        TestList list;
        page->Attach(&list);
        const auto children = [&page, &names] {
            auto lock = page->LockUpdate();
            const RowTree& tree = page->GetDisplayTree();
            QStringList lines;
            if (RowItem* adapter = RowLabelled(tree, names.value("q6b")))
                lines = TreeLines(tree, adapter);
            return lines;
        };
        QTRY_VERIFY(children().size() > 13);
        const QStringList lines = children();
        QCOMPARE(Sorted(lines.mid(13)), Sorted(expected));
        page->Detach();
    }

    void snmp6Parse_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QByteArray>("column");
        QTest::addColumn<qint64>("value");
        const QByteArray text = "Ip6InReceives                   \t17\nIcmp6InType135 3\nUdpLite6InErrors 4\n"
                                "Ip6InOctets 5000000000\nbroken line here\nNo6 x\n6Lead 1\n";
        QTest::newRow("ip") << text << QByteArray("Ip6") << QByteArray("InReceives") << qint64(17);
        QTest::newRow("per type") << text << QByteArray("Icmp6") << QByteArray("InType135") << qint64(3);
        QTest::newRow("longer section") << text << QByteArray("UdpLite6") << QByteArray("InErrors") << qint64(4);
        QTest::newRow("past 32 bits") << text << QByteArray("Ip6") << QByteArray("InOctets") << qint64(5000000000);
        QTest::newRow("not a number") << text << QByteArray("No6") << QByteArray("x") << qint64(0);
        QTest::newRow("missing") << text << QByteArray("Ip6") << QByteArray("OutRequests") << qint64(0);
    }

    void snmp6Parse()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, section);
        QFETCH(QByteArray, column);
        QFETCH(qint64, value);
        QCOMPARE(qint64(SnmpCounters::ParseSnmp6(text).Value(section, column)), value);
    }

    // The IPv6 and ICMPv6 tabs count what /proc/net/snmp6 counts: echoes to
    // ::1 raise the echo rows and the packets received, both ways.
    void ipv6Counters()
    {
        auto ip6 = MakePage<IpStatsPage>(IpHelper::Instance(), IpStatsPage::Family::Ipv6);
        ip6->SetColumns({51400, 51401});
        auto icmp6 = MakePage<Icmp6StatsPage>(IpHelper::Instance());
        icmp6->SetColumns({51400, 51405, 51404});
        TestList ipList, icmpList;
        ip6->Attach(&ipList);
        icmp6->Attach(&icmpList);
        const auto value = [](PageWorker& page, const QString& label, int column) {
            const QStringList rows = DisplayRows(page).filter(QRegularExpression("^" + label + " \\|"));
            return rows.size() == 1 ? rows[0].split(" | ").value(column).remove(u',').toLongLong() : -1;
        };
        QTRY_VERIFY(value(*icmp6, "Echos", 1) >= 0);
        QTRY_VERIFY(value(*ip6, "Datagrams Received", 1) >= 0);
        QCOMPARE(DisplayRows(*ip6).size(), 18);
        QCOMPARE(DisplayRows(*icmp6).size(), 17);
        QVERIFY(DisplayRows(*icmp6).filter(QRegularExpression("^Neighbor Solicitations \\|")).size() == 1);
        const qlonglong echos = value(*icmp6, "Echos", 1);
        const qlonglong replies = value(*icmp6, "Echo Replies", 2);
        const qlonglong received = value(*ip6, "Datagrams Received", 1);
        QVERIFY(Ok("ping -6 -c 3 -i 0.01 -W 1 ::1"));
        const SnmpCounters kernel = SnmpCounters::ParseSnmp6(Run("cat /proc/net/snmp6").toLatin1());
        QVERIFY(kernel.Value("Icmp6", "InEchos") >= echos + 3);
        QTRY_COMPARE(value(*icmp6, "Echos", 1), qlonglong(kernel.Value("Icmp6", "InEchos")));
        QTRY_COMPARE(value(*icmp6, "Echo Replies", 2), qlonglong(kernel.Value("Icmp6", "OutEchoReplies")));
        QVERIFY(value(*icmp6, "Echo Replies", 2) >= replies + 3);
        QTRY_VERIFY(value(*ip6, "Datagrams Received", 1) >= received + 6);
        ip6->Detach();
        icmp6->Detach();
    }

    // Disconnect resets an IPv6 connection directly: its owner learns the
    // connection was aborted and the row goes.
    void disconnectIpv6()
    {
        Socket listener = Listener(Address6("::1", 0), true);
        Socket client(AF_INET6, SOCK_STREAM);
        QVERIFY(listener.fd >= 0 && Connect(client, Address6("::1", listener.LocalPort())));
        Socket server;
        server.fd = ::accept(listener.fd, nullptr, nullptr);
        const QString port = QString::number(client.LocalPort());
        const QString row = "Established | ::1 | " + port + " | ::1 | " + QString::number(listener.LocalPort());

        auto page = ListedPage<TcpConnectionsPage>(IpHelper::Instance(), Settings());
        TestList list;
        page->Attach(&list);
        QTRY_VERIFY(DisplayRows(*page).contains(row));
        RowItem* found = nullptr;
        {
            auto lock = page->LockUpdate();
            RowTree& tree = page->GetDisplayTree();
            for (RowItem* item = tree.GetChildItem(ROW_ROOT); item; item = tree.GetNextSiblingItem(item)) {
                if (tree.GetItemText(item, 2) == port)
                    found = item;
                else if (tree.GetItemText(item, 0) == QLatin1String("Listen"))
                    QVERIFY(!page->CanRun(CommandId::kDisconnectTcp, item));
            }
        }
        QVERIFY(found && page->CanRun(CommandId::kDisconnectTcp, found));
        QCOMPARE(page->Run(CommandId::kDisconnectTcp, found), QString());
        QVERIFY(!page->CanRun(CommandId::kDisconnectTcp, found));
        QTRY_VERIFY(!DisplayRows(*page).contains(row));
        char byte = 0;
        QCOMPARE(::recv(client.fd, &byte, 1, 0), ssize_t(-1));
        QCOMPARE(errno, ECONNABORTED);
        page->Detach();
    }
};

int main(int argc, char** argv)
{
    // Before any thread: the workers must inherit both namespaces.
    QString setupError = EnterPrivateResolver(kHosts, kResolvConf);
    if (setupError.isEmpty() && unshare(CLONE_NEWNET) != 0)
        setupError = QStringLiteral("unshare(CLONE_NEWNET): %1").arg(strerror(errno));
    if (setupError.isEmpty() && std::system("ip link set lo up") != 0)
        setupError = QStringLiteral("ip link set lo up failed");
    QCoreApplication app(argc, argv);
    TestDualStackPages test(setupError);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dualstackpages.moc"
