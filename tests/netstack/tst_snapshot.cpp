// The snapshot program against the system's own tools, in a network namespace
// of the test's own: its interfaces, routes and neighbours are set up here and
// its only sockets are the ones the test opens, so `ip` and `ss` see exactly
// what the pages should show. Names are looked up only at a stub name server
// on that namespace's loopback.
#include "ListedPage.h"
#include "PrivateResolver.h"
#include "StubNameServer.h"

#include "netstack/ConnectionSettings.h"
#include "netstack/IpHelper.h"
#include "netstack/TcpConnectionsPage.h"
#include "pages/CommandIds.h"
#include "pages/OnePass.h"
#include "pages/OutputList.h"
#include "pages/RowItem.h"
#include "core/Profile.h"
#include "util/StringTable.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <grp.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <utility>

namespace {

const QString kSnapshot = QStringLiteral(QUILLON_BINARY_DIR "/app/snapshot/quillon-snapshot");

// Interfaces, addresses, routes of every type and protocol group, and
// neighbours in each state that can be set by hand.
const char kLab[] = R"(link set lo up
link add qs0 type veth peer name qs1
link set qs0 up
link set qs1 up
addr add 198.18.7.1/24 dev qs0
addr add 198.18.7.77/32 dev qs0
addr add 198.18.9.1/24 brd 198.18.9.255 dev qs1
route add default via 198.18.7.254 dev qs0 proto dhcp metric 100
route add 198.18.64.0/18 via 198.18.7.2 dev qs0 proto static metric 5
route add 198.19.0.0/16 dev qs1 scope link
route add blackhole 198.18.200.0/24
neigh add 198.18.7.9 lladdr 00:a0:c9:14:c8:29 dev qs0 nud permanent
neigh add 198.18.7.10 lladdr 02:00:00:00:00:0a dev qs0 nud reachable
neigh add 198.18.7.11 lladdr 02:00:00:00:00:0b dev qs1 nud stale
)";

// A lookup that reaches the name server and is not answered gives up after
// this: far beyond what a snapshot waits for names.
constexpr int kResolverTimeoutS = 20;

// Enters a namespace of its own and builds the lab there. Before any thread,
// so that the whole process and its children live in it.
QString EnterLab()
{
    // Its own mounts first, with a resolver that asks only the stub some tests
    // run on this namespace's loopback (refused at once while none runs).
    QString error = EnterPrivateResolver("127.0.0.1 localhost\n",
                                         "nameserver 127.0.0.1\noptions attempts:1 timeout:"
                                             + QByteArray::number(kResolverTimeoutS) + '\n');
    if (!error.isEmpty())
        return error;
    // Names come from the hosts file and the name server only.
    const char nsswitch[] = "/tmp/quillon-snapshot-nsswitch.conf";
    FILE* hostsOrder = std::fopen(nsswitch, "w");
    const bool written = hostsOrder && std::fputs("hosts: files dns\n", hostsOrder) >= 0;
    if (hostsOrder)
        std::fclose(hostsOrder);
    const bool bound = written && mount(nsswitch, "/etc/nsswitch.conf", nullptr, MS_BIND, nullptr) == 0;
    unlink(nsswitch);
    if (!bound)
        return QStringLiteral("nsswitch.conf: %1").arg(strerror(errno));
    if (unshare(CLONE_NEWNET) != 0)
        return QStringLiteral("unshare: %1").arg(strerror(errno));
    // /sys shows the namespace that mounted it.
    if (umount2("/sys", MNT_DETACH) != 0 || mount("sysfs", "/sys", "sysfs", 0, nullptr) != 0)
        return QStringLiteral("mounting /sys: %1").arg(strerror(errno));
    FILE* ip = popen("ip -batch -", "w");
    if (!ip)
        return QStringLiteral("cannot start ip");
    std::fputs(kLab, ip);
    return pclose(ip) == 0 ? QString() : QStringLiteral("the lab commands failed");
}

struct Run
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// `asNobody`: the program runs as an ordinary user without groups, with
// `path` as its PATH.
Run Execute(const QString& program, const QStringList& arguments, bool asNobody = false, const QString& path = {})
{
    QProcess process;
    if (asNobody) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PATH"), path);
        process.setProcessEnvironment(environment);
        process.setChildProcessModifier([] {
            constexpr uid_t kNobody = 65534;
            if (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0
                || setresuid(kNobody, kNobody, kNobody) != 0)
                _exit(125);
        });
    }
    process.start(program, arguments);
    Run run;
    // A periodic page that is not stopped after its first pass sleeps for
    // the test's refresh period, far beyond this.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        run.err = "did not finish";
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

Run Snapshot(const QStringList& arguments)
{
    return Execute(kSnapshot, arguments);
}

// The tools' lines of --list, in navigation order.
const QStringList kToolLines = {"Scanner FIRST LAST [--timeout MS]", "Ping HOST [--count N] [--timeout MS] [--summary]",
                                "Trace HOST [--count N] [--timeout MS] [--hops N] [--rounds N]"};

// A stored value the test changes for a while; the default comes back.
struct StoredSetting
{
    StoredSetting(const char* section, const char* name, int value, int restored)
        : section(QLatin1String(section)), name(QLatin1String(name)), restored(restored)
    {
        Profile::WriteInt(this->section, this->name, value);
    }
    ~StoredSetting() { Profile::WriteInt(section, name, restored); }
    QString section;
    QString name;
    int restored;
};

QStringList Lines(const QByteArray& text)
{
    return QString::fromUtf8(text).split(u'\n', Qt::SkipEmptyParts);
}

QStringList Words(const QString& line)
{
    return line.split(u' ', Qt::SkipEmptyParts);
}

// The table of a snapshot as "cell|cell|..." rows, cut at the header's
// column starts; the caller sorts where order does not matter.
QStringList SnapshotRows(const QByteArray& snapshot)
{
    const QStringList lines = QString::fromUtf8(snapshot).split(QStringLiteral("\r\n"));
    const int rule = int(lines.indexOf(QRegularExpression(QStringLiteral("^=+$"))));
    if (rule < 1)
        return {QStringLiteral("<no table>")};
    const QString header = lines[rule - 1];
    QList<int> starts{0};
    for (int at = 0;;) {
        const int gap = int(header.indexOf(QStringLiteral("    "), at));
        if (gap < 0)
            break;
        int next = gap;
        while (next < header.size() && header[next] == u' ')
            ++next;
        starts << next;
        at = next;
    }
    QStringList rows;
    for (int i = rule + 1; i < lines.size() && !lines[i].isEmpty(); ++i) {
        QStringList cells;
        for (int col = 0; col < starts.size(); ++col) {
            const int length = col + 1 < starts.size() ? starts[col + 1] - starts[col] : -1;
            cells << lines[i].mid(starts[col], length).trimmed();
        }
        rows << cells.join(u'|');
    }
    return rows;
}

// The records of an RFC 4180 text: quoted fields may hold commas, quotes
// (doubled) and line ends; records end in CR LF.
QList<QStringList> CsvRecords(const QString& text, bool& wellFormed)
{
    QList<QStringList> records;
    QStringList fields;
    QString field;
    bool quoted = false;
    wellFormed = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"')
                field += text[++i];
            else if (c == u'"')
                quoted = false;
            else
                field += c;
        } else if (c == u'"' && field.isEmpty()) {
            quoted = true;
        } else if (c == u',') {
            fields << std::exchange(field, QString());
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            fields << std::exchange(field, QString());
            records << std::exchange(fields, QStringList());
            ++i;
        } else if (c == u'"' || c == u'\r' || c == u'\n') {
            wellFormed = false;
        } else {
            field += c;
        }
    }
    wellFormed = wellFormed && !quoted && field.isEmpty() && fields.isEmpty();
    return records;
}

// A JSON cell as the text table shows it: whole numbers lose the thousands
// commas the table writes.
QString CellAsText(const QJsonValue& value)
{
    return value.isDouble() ? QString::number(qint64(value.toDouble())) : value.toString(QStringLiteral("<not text>"));
}

// A round-trip time differs from one run to the next; the rest of a row
// does not.
QString WithoutTimes(QString row)
{
    static const QRegularExpression time(QStringLiteral("(^|\\|)<?\\d+ ms(?=\\||$)"));
    return row.replace(time, QStringLiteral("\\1# ms"));
}

QStringList WithoutTimes(QStringList rows)
{
    for (QString& row : rows)
        row = WithoutTimes(row);
    return rows;
}

QStringList Sorted(QStringList rows)
{
    rows.sort();
    return rows;
}

QString MaskOf(int prefix)
{
    const quint32 mask = prefix == 0 ? 0 : ~quint32(0) << (32 - prefix);
    return QStringLiteral("%1.%2.%3.%4").arg(mask >> 24).arg((mask >> 16) & 255).arg((mask >> 8) & 255).arg(mask & 255);
}

// "a.b.c.d/p" (or "default") as destination and mask.
std::pair<QString, QString> Prefix(const QString& text)
{
    if (text == u"default")
        return {QStringLiteral("0.0.0.0"), QStringLiteral("0.0.0.0")};
    const QStringList parts = text.split(u'/');
    return {parts[0], MaskOf(parts.size() > 1 ? parts[1].toInt() : 32)};
}

QString ValueAfter(const QStringList& words, const char* key)
{
    const int at = int(words.indexOf(QLatin1String(key)));
    return at >= 0 && at + 1 < words.size() ? words[at + 1] : QString();
}

// An address as ss prints it, as an IPv4 table row holds it; empty for an
// IPv6-only endpoint. A dual-stack wildcard listens on IPv4 too.
QString Ipv4Of(QString address)
{
    address.remove(u'[').remove(u']');
    if (address == u"*" || address == u"::")
        return QStringLiteral("0.0.0.0");
    if (address.startsWith(QStringLiteral("::ffff:")))
        return address.mid(7);
    return address.contains(u':') ? QString() : address;
}

// "state|local|port|remote|port" rows of `ss -tan`, or "local|port" of `ss -uan`.
QStringList SsRows(const char* protocol)
{
    static const QHash<QString, QString> kStates = {
        {"LISTEN", "Listen"},        {"ESTAB", "Established"},   {"SYN-SENT", "SynSent"},
        {"SYN-RECV", "SynReceived"}, {"FIN-WAIT-1", "FinWait1"}, {"FIN-WAIT-2", "FinWait2"},
        {"CLOSE-WAIT", "CloseWait"}, {"CLOSING", "Closing"},     {"LAST-ACK", "LastAck"},
        {"TIME-WAIT", "TimeWait"},   {"CLOSED", "Closed"},
    };
    const bool tcp = std::strcmp(protocol, "-tan") == 0;
    const Run ss = Execute(QStringLiteral("ss"), {QLatin1String(protocol)});
    QStringList rows;
    for (const QString& line : Lines(ss.out).mid(1)) {
        const QStringList words = Words(line);
        const int local = int(words[3].lastIndexOf(u':'));
        const int peer = int(words[4].lastIndexOf(u':'));
        const QString localAddress = Ipv4Of(words[3].left(local));
        const QString peerAddress = Ipv4Of(words[4].left(peer));
        if (localAddress.isEmpty() || peerAddress.isEmpty())
            continue;
        const QString localPort = words[3].mid(local + 1);
        if (!tcp) {
            rows << localAddress + u'|' + localPort;
            continue;
        }
        const QString peerPort = words[4].mid(peer + 1) == u"*" ? QStringLiteral("0") : words[4].mid(peer + 1);
        rows << QStringList{kStates.value(words[0], words[0]), localAddress, localPort, peerAddress, peerPort}.join(u'|');
    }
    return rows;
}

// The IPv4 rows of a page: those whose address cell is no IPv6 text. The
// rows of both families are compared with the system's tools in the dual
// stack tests; here the IPv4 forms are held to `ip -4` and IPv4 `ss` rows.
QStringList Ipv4Rows(const QStringList& rows, int addressCell)
{
    QStringList kept;
    for (const QString& row : rows)
        if (!row.section(u'|', addressCell, addressCell).contains(u':'))
            kept << row;
    return kept;
}

// A socket closed with its scope.
struct Socket
{
    int fd = -1;
    Socket(int family, int type) : fd(::socket(family, type | SOCK_CLOEXEC, 0)) {}
    explicit Socket(int acceptedFd) : fd(acceptedFd) {}
    ~Socket()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    int Port() const
    {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port); // same offset in sockaddr_in6
    }
};

bool Bind4(const Socket& socket, const char* address, int port = 0)
{
    sockaddr_in in{};
    in.sin_family = AF_INET;
    in.sin_port = htons(std::uint16_t(port));
    inet_pton(AF_INET, address, &in.sin_addr);
    return ::bind(socket.fd, reinterpret_cast<sockaddr*>(&in), sizeof in) == 0;
}

bool Bind6(const Socket& socket, const char* address, bool v6Only)
{
    const int only = v6Only;
    ::setsockopt(socket.fd, IPPROTO_IPV6, IPV6_V6ONLY, &only, sizeof only);
    sockaddr_in6 in{};
    in.sin6_family = AF_INET6;
    inet_pton(AF_INET6, address, &in.sin6_addr);
    return ::bind(socket.fd, reinterpret_cast<sockaddr*>(&in), sizeof in) == 0;
}

bool Connect4(const Socket& socket, int port)
{
    sockaddr_in in{};
    in.sin_family = AF_INET;
    in.sin_port = htons(std::uint16_t(port));
    in.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return ::connect(socket.fd, reinterpret_cast<sockaddr*>(&in), sizeof in) == 0;
}

} // namespace

class TestSnapshot : public QObject
{
    Q_OBJECT

public:
    explicit TestSnapshot(QString labError) : m_labError(std::move(labError)) {}

private:
    QString m_labError;

    // The lines of --list that name pages, not tools.
    static QStringList PageNames()
    {
        QStringList names = Lines(Snapshot({QStringLiteral("--list")}).out);
        for (const QString& tool : kToolLines)
            names.removeOne(tool);
        return names;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_labError.isEmpty(), qPrintable(m_labError));
        QVERIFY2(QFileInfo::exists(kSnapshot), "build the quillon-snapshot target first");
        // The children read the same settings: a periodic page that is not
        // stopped after its first pass would sleep ten minutes.
        QVERIFY(Profile::WriteInt(QStringLiteral("Settings\\Normal"), QStringLiteral("RefreshPeriod"), 600000));
    }

    void namesAndErrors()
    {
        const Run list = Snapshot({QStringLiteral("--list")});
        QCOMPARE(list.exitCode, 0);
        const QStringList names = Lines(list.out);
        // The 21 pages, then the tools with what they take.
        QCOMPARE(names.size(), 21 + 3);
        for (const char* name : {"Configuration/Host", "Configuration/IP/IP", "Configuration/IP/Route",
                                 "Statistic/ICMP", "Statistic/IPv6", "Statistic/ICMPv6", "Connections/TCP", "Connections/ARP", "Opened Files"})
            QVERIFY2(names.contains(QLatin1String(name)), name);
        QCOMPARE(names.mid(21), kToolLines);

        const Run unknown = Snapshot({QStringLiteral("Connections/Telnet")});
        QCOMPARE(unknown.exitCode, 2);
        QVERIFY(unknown.out.isEmpty());
        QVERIFY(unknown.err.contains("\"Connections/Telnet\""));
        QCOMPARE(Snapshot({}).exitCode, 2);
        QCOMPARE(Snapshot({QStringLiteral("Connections/TCP"), QStringLiteral("Connections/UDP")}).exitCode, 2);

        // The upper "IP" tab alone names what the window shows under it, and
        // case does not matter.
        const Run ip = Snapshot({QStringLiteral("configuration/ip")});
        QCOMPARE(ip.exitCode, 0);
        QCOMPARE(SnapshotRows(ip.out), SnapshotRows(Snapshot({QStringLiteral("Configuration/IP/IP")}).out));
    }

    // The tools run once on their target with per-run options; their command
    // lines are checked before anything is sent.
    void toolsRunOnLoopback()
    {
        const Run ping = Snapshot({QStringLiteral("ping"), QStringLiteral("127.0.0.1"), QStringLiteral("--count"),
                                   QStringLiteral("3")});
        QVERIFY2(ping.exitCode == 0, ping.err.constData());
        QVERIFY(ping.out.contains("Network Tools - Ping\r\n"));
        const QStringList pingRows = SnapshotRows(ping.out);
        QCOMPARE(pingRows.size(), 4); // the host, then one row per reply
        for (const QString& reply : pingRows.mid(1))
            QVERIFY2(reply.trimmed().startsWith(QStringLiteral("127.0.0.1|32 bytes|")), qPrintable(reply));

        const Run trace = Snapshot({QStringLiteral("-n"), QStringLiteral("Trace"), QStringLiteral("127.0.0.1")});
        QVERIFY2(trace.exitCode == 0, trace.err.constData());
        const QStringList hops = SnapshotRows(trace.out);
        QCOMPARE(hops.size(), 2);
        QVERIFY2(hops.last().trimmed().startsWith(QStringLiteral("127.0.0.1|1|")), qPrintable(hops.last()));

        const Run scan = Snapshot({QStringLiteral("-n"), QStringLiteral("Scanner"), QStringLiteral("127.0.0.1"),
                                   QStringLiteral("127.0.0.4"), QStringLiteral("--timeout"), QStringLiteral("1000")});
        QVERIFY2(scan.exitCode == 0, scan.err.constData());
        QStringList scanned;
        for (const QString& row : SnapshotRows(scan.out))
            scanned << row.section(u'|', 0, 0).trimmed();
        QCOMPARE(scanned, QStringList({"127.0.0.1", "127.0.0.2", "127.0.0.3", "127.0.0.4"}));
        const Run scan6 = Snapshot({QStringLiteral("-n"), QStringLiteral("Scanner"), QStringLiteral("::1"),
                                    QStringLiteral("::2"), QStringLiteral("--timeout"), QStringLiteral("300")});
        QVERIFY2(scan6.exitCode == 0, scan6.err.constData());
        QCOMPARE(SnapshotRows(scan6.out).size(), 2);
        QVERIFY2(SnapshotRows(scan6.out).first().trimmed().startsWith(QStringLiteral("::1|::1|")),
                 qPrintable(SnapshotRows(scan6.out).first()));
        const Run tooWide =
            Snapshot({QStringLiteral("Scanner"), QStringLiteral("2001:db8::"), QStringLiteral("2001:db8::1:0")});
        QCOMPARE(tooWide.exitCode, 1);
        QVERIFY2(tooWide.err.contains("at most 65,536 addresses"), tooWide.err.constData());

        const QList<QStringList> wrong = {
            {"Ping"}, {"Ping", "127.0.0.1", "127.0.0.2"}, {"Scanner", "127.0.0.1"},
            {"Scanner", "127.0.0.1", "localhost"}, {"Ping", "127.0.0.1", "--count", "0"},
            {"Trace", "127.0.0.1", "--hops", "256"}, {"Ping", "127.0.0.1", "--timeout", "x"}};
        for (const QStringList& arguments : wrong) {
            const Run run = Snapshot(arguments);
            QVERIFY2(run.exitCode == 2, qPrintable(arguments.join(u' ')));
            QVERIFY(run.out.isEmpty());
        }
    }

    // Every page runs one pass without a window, also the periodic ones.
    void everyPageOnce()
    {
        for (const QString& name : PageNames()) {
            const Run run = Snapshot({QStringLiteral("-n"), name});
            QVERIFY2(run.exitCode == 0, qPrintable(name + u": " + QString::fromUtf8(run.err)));
            QVERIFY2(!SnapshotRows(run.out).contains(QStringLiteral("<no table>")), qPrintable(name));
        }
    }

    void savedFileForm()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("arp.txt"));
        const Run run = Snapshot({QStringLiteral("Connections/ARP"), QStringLiteral("-o"), path});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.isEmpty());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        const QRegularExpression head(QStringLiteral(
            "^Quillon\r\n\r\nGeneral Information - Connections\r\n"
            "(Mon|Tue|Wed|Thu|Fri|Sat|Sun) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \\d\\d \\d\\d:\\d\\d:\\d\\d \\d{4}\r\n\r\n"
            "General Information - Connections\r\n\r\n"
            "Name of Interface +Physical Address +IP Address +Type\r\n"
            "=+\r\n"));
        QVERIFY2(head.match(QString::fromUtf8(text)).hasMatch(), text.constData());
        // The columns are as wide as their widest cell, IPv6 neighbours included.
        const QRegularExpression staticRow(QStringLiteral("\r\nqs0 +00-A0-C9-14-C8-29 +198\\.18\\.7\\.9 +Static\r\n"));
        QVERIFY2(staticRow.match(QString::fromUtf8(text)).hasMatch(), text.constData());
        // Every table line is CR LF terminated and no bare LF hides in it.
        const QByteArray table = text.mid(text.indexOf("Name of Interface"));
        QVERIFY(table.endsWith("\r\n"));
        QCOMPARE(table.count('\n'), table.count("\r\n"));

        // A file that cannot be made is an error, and nothing is written.
        const Run failed = Snapshot({QStringLiteral("Connections/ARP"), QStringLiteral("-o"),
                                     dir.filePath(QStringLiteral("missing/arp.txt"))});
        QCOMPARE(failed.exitCode, 1);
        QVERIFY(failed.out.isEmpty());

        // A full disk: an error, and the earlier file stays as it was.
        const QByteArray full = QFile::encodeName(dir.filePath(QStringLiteral("full")));
        QVERIFY(QDir().mkdir(QFile::decodeName(full)) && mount("tmpfs", full.constData(), "tmpfs", 0, "size=64k") == 0);
        const QString earlier = QFile::decodeName(full) + QStringLiteral("/arp.txt");
        QFile earlierFile(earlier);
        QVERIFY(earlierFile.open(QIODevice::WriteOnly) && earlierFile.write("earlier table\r\n") > 0);
        earlierFile.close();
        QFile filler(QFile::decodeName(full) + QStringLiteral("/filler"));
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        while (filler.write(QByteArray(4096, 'x')) > 0) {
        }
        const Run noRoom = Snapshot({QStringLiteral("Connections/ARP"), QStringLiteral("-o"), earlier});
        QVERIFY(earlierFile.open(QIODevice::ReadOnly));
        const QByteArray kept = earlierFile.readAll();
        earlierFile.close();
        filler.close();
        umount2(full.constData(), MNT_DETACH);
        QCOMPARE(noRoom.exitCode, 1);
        QVERIFY2(noRoom.err.contains("No space left on device"), noRoom.err.constData());
        QCOMPARE(kept, QByteArray("earlier table\r\n"));
    }

    void addressesAgreeWithIp()
    {
        const QStringList page = Ipv4Rows(SnapshotRows(Snapshot({QStringLiteral("Configuration/IP/Address")}).out), 0);
        QStringList expected;
        for (const QString& line : Lines(Execute(QStringLiteral("ip"), {"-4", "-o", "addr", "show"}).out)) {
            const QStringList words = Words(line);
            const auto [address, mask] = Prefix(words[3]);
            quint32 broadcast = 0;
            inet_pton(AF_INET, qPrintable(ValueAfter(words, "brd")), &broadcast);
            if (ValueAfter(words, "brd").isEmpty()) {
                // The kernel keeps none unless told: the directed broadcast.
                inet_pton(AF_INET, qPrintable(address), &broadcast);
                quint32 netmask = 0;
                inet_pton(AF_INET, qPrintable(mask), &netmask);
                broadcast |= ~netmask;
            }
            char text[INET_ADDRSTRLEN] = {};
            inet_ntop(AF_INET, &broadcast, text, sizeof text);
            expected << QStringList{address, words[1], mask, QLatin1String(text), QStringLiteral("65,535")}.join(u'|');
        }
        QCOMPARE(expected.size(), 4);
        QCOMPARE(Sorted(page), Sorted(expected));
    }

    void routesAgreeWithIp()
    {
        const QStringList page = Ipv4Rows(SnapshotRows(Snapshot({QStringLiteral("Configuration/IP/Route")}).out), 0);
        // The next hop of a direct route is the interface's own address: only
        // gateways are compared.
        QStringList pageWithoutDirectHops;
        for (const QString& row : page) {
            QStringList cells = row.split(u'|');
            if (cells[4] != u"Remote Route")
                cells[2] = QString();
            pageWithoutDirectHops << cells.join(u'|');
        }
        QStringList expected;
        for (const QString& line : Lines(Execute(QStringLiteral("ip"), {"-4", "route", "show", "table", "main"}).out)) {
            QStringList words = Words(line);
            const bool blackhole = words[0] == u"blackhole";
            if (blackhole)
                words.removeFirst();
            const auto [destination, mask] = Prefix(words[0]);
            const QString gateway = ValueAfter(words, "via");
            const QString protocol = ValueAfter(words, "proto");
            // No "proto" shown means "boot": set by an administrator.
            const QString protocolText = protocol == u"kernel" ? QStringLiteral("local") : QStringLiteral("NETMGMT");
            const QString type = blackhole ? QStringLiteral("Invalid")
                                 : gateway.isEmpty() ? QStringLiteral("Local Route") : QStringLiteral("Remote Route");
            // The kernel's one metric is the first: "1" whatever its value.
            expected << QStringList{destination, mask, gateway, ValueAfter(words, "dev"), type, protocolText,
                                    QStringLiteral("0"), QStringLiteral("1")}
                            .join(u'|');
        }
        QCOMPARE(expected.size(), 6);
        QVERIFY(expected.contains(QStringLiteral("198.18.64.0|255.255.192.0|198.18.7.2|qs0|Remote Route|NETMGMT|0|1")));
        QCOMPARE(Sorted(pageWithoutDirectHops), Sorted(expected));
    }

    void neighboursAgreeWithIp()
    {
        const QStringList page = Ipv4Rows(SnapshotRows(Snapshot({QStringLiteral("Connections/ARP")}).out), 2);
        QStringList expected;
        // "nud all": ip hides the entries that need no resolution.
        for (const QString& line : Lines(Execute(QStringLiteral("ip"), {"-4", "neigh", "show", "nud", "all"}).out)) {
            const QStringList words = Words(line);
            const QString state = words.last();
            const QString type = state == u"PERMANENT" ? QStringLiteral("Static")
                                 : state == u"NOARP"   ? QStringLiteral("Other")
                                 : QStringList{"REACHABLE", "STALE", "DELAY", "PROBE"}.contains(state)
                                     ? QStringLiteral("Dynamic")
                                     : QStringLiteral("Invalid");
            expected << QStringList{ValueAfter(words, "dev"), ValueAfter(words, "lladdr").toUpper().replace(u':', u'-'),
                                    words[0], type}
                            .join(u'|');
        }
        QVERIFY(expected.contains(QStringLiteral("qs0|02-00-00-00-00-0A|198.18.7.10|Dynamic")));
        QVERIFY(expected.contains(QStringLiteral("qs1|02-00-00-00-00-0B|198.18.7.11|Dynamic")));
        QCOMPARE(Sorted(page), Sorted(expected));
    }

    // Listeners and connections of every kind the table holds: plain IPv4, a
    // dual-stack listener with an IPv4 client, a half-closed connection; an
    // IPv6-only connection that no IPv4 row may show.
    void connectionsAgreeWithSs()
    {
        Socket listener(AF_INET, SOCK_STREAM);
        QVERIFY(Bind4(listener, "127.0.0.1") && ::listen(listener.fd, 8) == 0);
        Socket client(AF_INET, SOCK_STREAM);
        QVERIFY(Connect4(client, listener.Port()));
        Socket server(::accept(listener.fd, nullptr, nullptr));
        Socket closing(AF_INET, SOCK_STREAM);
        QVERIFY(Connect4(closing, listener.Port()));
        Socket closingPeer(::accept(listener.fd, nullptr, nullptr));
        QCOMPARE(::shutdown(closing.fd, SHUT_WR), 0);

        Socket dualStack(AF_INET6, SOCK_STREAM);
        QVERIFY(Bind6(dualStack, "::", false) && ::listen(dualStack.fd, 8) == 0);
        Socket mappedClient(AF_INET, SOCK_STREAM);
        QVERIFY(Connect4(mappedClient, dualStack.Port()));
        Socket mappedServer(::accept(dualStack.fd, nullptr, nullptr));
        Socket v6Only(AF_INET6, SOCK_STREAM);
        QVERIFY(Bind6(v6Only, "::1", true) && ::listen(v6Only.fd, 8) == 0);

        Socket udpLoopback(AF_INET, SOCK_DGRAM);
        QVERIFY(Bind4(udpLoopback, "127.0.0.1"));
        Socket udpAny(AF_INET, SOCK_DGRAM);
        QVERIFY(Bind4(udpAny, "0.0.0.0"));
        Socket udpV6Only(AF_INET6, SOCK_DGRAM);
        QVERIFY(Bind6(udpV6Only, "::1", true));

        // The half-closed pair settles in a moment.
        QTRY_VERIFY(SsRows("-tan").contains(QStringLiteral("CloseWait|127.0.0.1|%1|127.0.0.1|%2")
                                                .arg(listener.Port()).arg(closing.Port())));
        const QStringList allTcp = SnapshotRows(Snapshot({QStringLiteral("-n"), QStringLiteral("--no-process"), QStringLiteral("Connections/TCP")}).out);
        const QStringList tcp = Ipv4Rows(allTcp, 1);
        // The IPv6-only listener is an IPv6 row, and no IPv4 row.
        QVERIFY(allTcp.contains(QStringLiteral("Listen|::1|%1|::|0").arg(v6Only.Port())));
        const QStringList ssTcp = SsRows("-tan");
        QCOMPARE(Sorted(tcp), Sorted(ssTcp));
        const QString port = QString::number(listener.Port());
        for (const QString& row : {QStringLiteral("Listen|127.0.0.1|%1|0.0.0.0|0").arg(port),
                                   QStringLiteral("Established|127.0.0.1|%1|127.0.0.1|%2").arg(client.Port()).arg(port),
                                   QStringLiteral("Established|127.0.0.1|%1|127.0.0.1|%2").arg(port).arg(client.Port()),
                                   QStringLiteral("FinWait2|127.0.0.1|%1|127.0.0.1|%2").arg(closing.Port()).arg(port),
                                   QStringLiteral("Listen|0.0.0.0|%1|0.0.0.0|0").arg(dualStack.Port()),
                                   QStringLiteral("Established|127.0.0.1|%1|127.0.0.1|%2")
                                       .arg(dualStack.Port())
                                       .arg(mappedClient.Port())})
            QVERIFY2(tcp.contains(row), qPrintable(row));
        QCOMPARE(tcp.filter(QStringLiteral("|%1|").arg(v6Only.Port())).size(), 0);

        const QStringList udp =
            Ipv4Rows(SnapshotRows(Snapshot({QStringLiteral("-n"), QStringLiteral("--no-process"), QStringLiteral("Connections/UDP")}).out), 0);
        QCOMPARE(Sorted(udp), Sorted(SsRows("-uan")));
        QVERIFY(udp.contains(QStringLiteral("127.0.0.1|%1").arg(udpLoopback.Port())));
        QVERIFY(udp.contains(QStringLiteral("0.0.0.0|%1").arg(udpAny.Port())));
        QCOMPARE(udp.size(), 2);
    }

    // Disconnect through the page, the way the window does it; the next pass,
    // the snapshot and ss all lose the connection.
    void disconnectRemovesTheConnection()
    {
        Socket listener(AF_INET, SOCK_STREAM);
        QVERIFY(Bind4(listener, "127.0.0.1") && ::listen(listener.fd, 8) == 0);
        Socket client(AF_INET, SOCK_STREAM);
        QVERIFY(Connect4(client, listener.Port()));
        Socket server(::accept(listener.fd, nullptr, nullptr));
        const QString clientRow =
            QStringLiteral("Established|127.0.0.1|%1|127.0.0.1|%2").arg(client.Port()).arg(listener.Port());

        auto settings = std::make_shared<ConnectionSettings>();
        auto pageOwner = ListedPage<TcpConnectionsPage>(IpHelper::Instance(), settings);
        TcpConnectionsPage& page = *pageOwner;
        OutputList list;
        QVERIFY(OnePass::Run(page, list));
        RowItem* clientItem = nullptr;
        RowItem* listenItem = nullptr;
        for (int i = 0; i < list.GetItemCount(); ++i) {
            RowItem* row = list.ItemRow(i);
            const QString local = row->Cells().Text(2);
            if (local == QString::number(client.Port()))
                clientItem = row;
            else if (local == QString::number(listener.Port()) && row->Cells().Text(0) == u"Listen")
                listenItem = row;
        }
        QVERIFY(clientItem && listenItem);
        QVERIFY(!page.CanRun(CommandId::kDisconnectTcp, listenItem));
        QVERIFY(page.CanRun(CommandId::kDisconnectTcp, clientItem));
        page.Run(CommandId::kDisconnectTcp, clientItem);

        QVERIFY(OnePass::Run(page, list));
        for (int i = 0; i < list.GetItemCount(); ++i)
            QVERIFY(list.CellText(i, 2) != QString::number(client.Port()));
        page.Detach();
        QVERIFY(!SsRows("-tan").contains(clientRow));
        QVERIFY(!SnapshotRows(Snapshot({QStringLiteral("-n"), QStringLiteral("--no-process"), QStringLiteral("Connections/TCP")}).out).contains(clientRow));
        char byte = 0;
        QCOMPARE(::recv(client.fd, &byte, 1, 0), ssize_t(-1));
        QCOMPARE(errno, ECONNABORTED);
    }

    // With host names on, the pass's lookups run beside it: the snapshot
    // waits for them, but not for a name server that never answers.
    void hostNamesAfterLookups()
    {
        // Only while this test runs: its socket would be one more UDP row.
        StubNameServer nameServer;
        const QString started = nameServer.Start();
        QVERIFY2(started.isEmpty(), qPrintable(started));
        nameServer.Answer("127.0.0.2", "peer-two.lab.test", std::chrono::milliseconds(1500));
        nameServer.NeverAnswer("127.0.0.3");
        const StoredSetting hostNames("Settings\\Connections", "ShowHostName", 1, 0);

        Socket listener(AF_INET, SOCK_STREAM);
        QVERIFY(Bind4(listener, "127.0.0.2") && ::listen(listener.fd, 8) == 0);
        sockaddr_in peer{};
        peer.sin_family = AF_INET;
        peer.sin_port = htons(std::uint16_t(listener.Port()));
        inet_pton(AF_INET, "127.0.0.2", &peer.sin_addr);
        Socket named(AF_INET, SOCK_STREAM);
        QVERIFY(::connect(named.fd, reinterpret_cast<sockaddr*>(&peer), sizeof peer) == 0);
        Socket namedPeer(::accept(listener.fd, nullptr, nullptr));
        Socket unanswered(AF_INET, SOCK_STREAM);
        QVERIFY(Bind4(unanswered, "127.0.0.3"));
        QVERIFY(::connect(unanswered.fd, reinterpret_cast<sockaddr*>(&peer), sizeof peer) == 0);
        Socket unansweredPeer(::accept(listener.fd, nullptr, nullptr));

        QElapsedTimer timer;
        timer.start();
        const Run run = Snapshot({QStringLiteral("Connections/TCP")});
        const qint64 took = timer.elapsed();
        QVERIFY2(run.exitCode == 0, run.err.constData());
        const QStringList rows = SnapshotRows(run.out);
        const QString port = QString::number(listener.Port());
        // Both connections to the named address show its name.
        QCOMPARE(rows.filter(QStringLiteral("|peer-two.lab.test|") + port).size(), 2);
        QCOMPARE(rows.filter(QStringLiteral("|127.0.0.2|")).size(), 0);
        // The address the server never answers for shows as a number, after
        // the snapshot's own bound rather than the resolver's time-out.
        QCOMPARE(rows.filter(QStringLiteral("|127.0.0.3|%1").arg(unanswered.Port())).size(), 1);
        QVERIFY2(took < (kResolverTimeoutS - 5) * 1000, qPrintable(QString::number(took)));
    }

    // JSON and CSV carry the same table as the text form: JSON with children
    // nested and whole numbers as numbers, CSV with each child's parent key.
    void dataFormats_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("numberColumn"); // a column whose cells are all numbers
        QTest::addColumn<int>("children");         // of the first row
        QTest::newRow("address table") << QStringList{"Configuration/IP/Address"} << "Configuration/IP/Address"
                                       << "Reassemble Max Size" << 0;
        QTest::newRow("ping, a reply per child")
            << QStringList{"-n", "ping", "127.0.0.1", "--count", "2"} << "Ping" << "" << 2;
    }

    void dataFormats()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, page);
        QFETCH(QString, numberColumn);
        QFETCH(int, children);
        const Run text = Snapshot(arguments);
        const Run json = Snapshot(arguments + QStringList{"--format", "json"});
        const Run csv = Snapshot(arguments + QStringList{"--format", "csv"});
        for (const Run* run : {&text, &json, &csv})
            QVERIFY2(run->exitCode == 0, run->err.constData());
        // Text stays the default.
        const Run textAsked = Snapshot(arguments + QStringList{"--format", "text"});
        QVERIFY(textAsked.out.startsWith("Quillon\r\n"));
        QCOMPARE(WithoutTimes(SnapshotRows(textAsked.out)), WithoutTimes(SnapshotRows(text.out)));
        const QStringList textLines = QString::fromUtf8(text.out).split(QStringLiteral("\r\n"));
        const QString caption = textLines.value(2);
        const int rule = int(textLines.indexOf(QRegularExpression(QStringLiteral("^=+$"))));
        const QStringList headers = textLines.value(rule - 1).split(QRegularExpression(QStringLiteral(" {2,}")));
        const QStringList textRows = WithoutTimes(SnapshotRows(text.out));
        QVERIFY(!textRows.isEmpty());

        QJsonParseError error{};
        const QJsonObject document = QJsonDocument::fromJson(json.out, &error).object();
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
        QCOMPARE(document.value(QLatin1String("schema")).toInt(), 1);
        QCOMPARE(document.value(QLatin1String("page")).toString(), page);
        QCOMPARE(document.value(QLatin1String("caption")).toString(), caption);
        const QString time = document.value(QLatin1String("time")).toString();
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d[+-]\\d\\d:\\d\\d$"))
                     .match(time)
                     .hasMatch(),
                 qPrintable(time));
        QVERIFY(QDateTime::fromString(time, Qt::ISODate).secsTo(QDateTime::currentDateTime()) < 60);
        QStringList columns;
        for (const QJsonValue& column : document.value(QLatin1String("columns")).toArray())
            columns << column.toString();
        QCOMPARE(columns, headers);

        // Depth first, as the text lists them; each child's parent key beside it.
        QStringList jsonRows;
        QStringList parents;
        const std::function<void(const QJsonArray&, const QString&)> flatten = [&](const QJsonArray& rows,
                                                                                  const QString& parent) {
            for (const QJsonValue& value : rows) {
                const QJsonObject row = value.toObject();
                QStringList cells;
                for (const QString& column : columns) {
                    QVERIFY2(row.contains(column), qPrintable(column));
                    cells << CellAsText(row.value(column));
                }
                jsonRows << WithoutTimes(cells.join(u'|'));
                parents << parent;
                flatten(row.value(QLatin1String("children")).toArray(), cells.value(0));
            }
        };
        const QJsonArray rows = document.value(QLatin1String("rows")).toArray();
        flatten(rows, QString());
        QStringList textWithoutCommas = textRows;
        for (QString& row : textWithoutCommas)
            row.replace(QRegularExpression(QStringLiteral("(\\d),(\\d{3})")), QStringLiteral("\\1\\2"));
        QCOMPARE(jsonRows, textWithoutCommas);
        QCOMPARE(rows.first().toObject().value(QLatin1String("children")).toArray().size(), children);
        if (!numberColumn.isEmpty()) {
            for (const QJsonValue& row : rows)
                QVERIFY(row.toObject().value(numberColumn).isDouble());
        }
        // Addresses stay text.
        QVERIFY(rows.first().toObject().value(columns.first()).isString());

        bool wellFormed = false;
        const QList<QStringList> records = CsvRecords(QString::fromUtf8(csv.out), wellFormed);
        QVERIFY2(wellFormed, csv.out.constData());
        QCOMPARE(records.value(0), QStringList{"Parent"} + headers);
        QCOMPARE(records.size(), textRows.size() + 1);
        for (int i = 1; i < records.size(); ++i) {
            QCOMPARE(records[i].size(), headers.size() + 1);
            QCOMPARE(records[i].first(), parents[i - 1]);
            QCOMPARE(WithoutTimes(records[i].mid(1).join(u'|')), textRows[i - 1]);
        }
        QCOMPARE(Snapshot(arguments + QStringList{"--format", "xml"}).exitCode, 2);
    }

    // A tool run keeps the stored MaxItems as the window's page does, and
    // says on standard error how many rows it left out.
    void toolRowsKeepMaxItems_data()
    {
        QTest::addColumn<int>("maxItems");
        QTest::addColumn<bool>("trimmed");
        QTest::newRow("5 of 20 addresses") << 5 << true;
        QTest::newRow("the default") << 5000 << false;
    }

    void toolRowsKeepMaxItems()
    {
        QFETCH(int, maxItems);
        QFETCH(bool, trimmed);
        const StoredSetting limit("Settings\\Normal", "MaxItems", maxItems, 5000);
        const Run scan = Snapshot({QStringLiteral("-n"), QStringLiteral("Scanner"), QStringLiteral("127.0.0.1"),
                                   QStringLiteral("127.0.0.20"), QStringLiteral("--timeout"), QStringLiteral("1000")});
        QVERIFY2(scan.exitCode == 0, scan.err.constData());
        QStringList addresses;
        for (const QString& row : SnapshotRows(scan.out))
            addresses << row.section(u'|', 0, 0).trimmed();
        QVERIFY2(!addresses.isEmpty() && addresses.size() <= maxItems, qPrintable(addresses.join(u' ')));
        // The newest rows stay, in order.
        QCOMPARE(addresses.last(), QStringLiteral("127.0.0.20"));
        const int leftOut = 20 - int(addresses.size());
        QCOMPARE(leftOut > 0, trimmed);
        for (int i = 0; i < addresses.size(); ++i)
            QCOMPARE(addresses[i], QStringLiteral("127.0.0.%1").arg(leftOut + i + 1));
        const QByteArray note = QStringLiteral("quillon-snapshot: %1 rows left out: MaxItems is %2\n")
                                    .arg(leftOut)
                                    .arg(maxItems)
                                    .toUtf8();
        QCOMPARE(scan.err, trimmed ? note : QByteArray());
    }

    // The local server's pages as an ordinary user: read through the
    // helper, whose authentication is refused, dismissed or cannot be asked
    // for. The page says so in its one row; the program writes no table and
    // exits 1, as a page that cannot be read does.
    void refusedAuthorizationFails_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("launcherExit"); // -1: no pkexec installed
        QTest::newRow("shares, refused") << "Local Shared Resource" << 127;
        QTest::newRow("sessions, dismissed") << "Sessions" << 126;
        QTest::newRow("open files, no pkexec") << "Opened Files" << -1;
    }

    void refusedAuthorizationFails()
    {
        QFETCH(QString, page);
        QFETCH(int, launcherExit);
        const QString smbstatus = QStandardPaths::findExecutable(QStringLiteral("smbstatus"));
        QVERIFY2(!smbstatus.isEmpty(), "the SMB server's tools are needed (scripts/setup.sh installs samba)");
        // A PATH with the server's tool and, when asked for, a launcher that
        // answers as an authentication dialog that is refused or dismissed.
        QTemporaryDir bin;
        QVERIFY(bin.isValid());
        QCOMPARE(chmod(QFile::encodeName(bin.path()).constData(), 0755), 0);
        QVERIFY(QFile::link(smbstatus, bin.filePath(QStringLiteral("smbstatus"))));
        if (launcherExit >= 0) {
            QFile launcher(bin.filePath(QStringLiteral("pkexec")));
            QVERIFY(launcher.open(QIODevice::WriteOnly));
            launcher.write("#!/bin/sh\nexit " + QByteArray::number(launcherExit) + '\n');
            launcher.close();
            QVERIFY(launcher.setPermissions(QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
        }
        QTemporaryDir dir;
        const QString earlier = dir.filePath(QStringLiteral("earlier.txt"));
        QFile earlierFile(earlier);
        QVERIFY(earlierFile.open(QIODevice::WriteOnly) && earlierFile.write("earlier table\r\n") > 0);
        earlierFile.close();
        QCOMPARE(chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
        QCOMPARE(chmod(QFile::encodeName(earlier).constData(), 0666), 0);

        for (const QString& output : {QString(), earlier}) {
            QStringList arguments{page};
            if (!output.isEmpty())
                arguments << QStringLiteral("-o") << output;
            const Run run = Execute(kSnapshot, arguments, true, bin.path());
            QCOMPARE(run.exitCode, 1);
            QVERIFY(run.out.isEmpty());
            // After the page's own report of the refusal.
            const QString said = QString::fromUtf8(run.err);
            QVERIFY2(said.endsWith(QStringLiteral("quillon-snapshot: \"%1\" could not be read: %2\n")
                                       .arg(page, LoadString(180))),
                     qPrintable(said));
            QVERIFY2(!said.contains(QLatin1String("Sanitizer")), qPrintable(said));
        }
        QVERIFY(earlierFile.open(QIODevice::ReadOnly));
        QCOMPARE(earlierFile.readAll(), QByteArray("earlier table\r\n"));
    }
};

int main(int argc, char** argv)
{
    const QString labError = EnterLab();
    QCoreApplication app(argc, argv);
    TestSnapshot test(labError);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_snapshot.moc"
