#include "FakeIpTables.h"
#include "ListedPage.h"
#include "PageRows.h"
#include "PrivateResolver.h"
#include "pages/support/TestList.h"

#include "netstack/ConnectionSettings.h"
#include "netstack/ProcessMap.h"
#include "platform/ProcessHandle.h"
#include "platform/ProcessTable.h"
#include "platform/SocketOwners.h"
#include "netstack/IpHelper.h"
#include "netstack/NetstackPages.h"
#include "netstack/TcpConnectionsPage.h"
#include "pages/CommandIds.h"
#include "netstack/UdpListenersPage.h"
#include "pages/PageCatalogue.h"
#include "core/AppMessages.h"
#include "core/GeneralSettings.h"
#include "core/Profile.h"
#include "util/StringTable.h"

#include <QtTest>

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cerrno>
#include <cstring>

namespace {

// What the tests' private /etc/hosts names; lookups of anything else fail at
// once against a loopback address where no name server listens.
const QByteArray kHosts = "127.0.0.1 localhost\n192.0.2.5 far.example\n";
const QByteArray kResolvConf = "nameserver 127.0.0.1\noptions timeout:1 attempts:1\n";

// The main window's part: collects the status texts the pages send.
class StatusReceiver : public QObject
{
public:
    QStringList texts;
    QList<qintptr> panes;

    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::Type(WM_SET_STATUS_TEXT))
            return QObject::event(event);
        auto* message = static_cast<AppMessageEvent*>(event);
        texts << message->Text();
        panes << message->WParam();
        return true;
    }
};

MIB_TCPROW Tcp(DWORD state, const char* local, int localPort, const char* remote, int remotePort)
{
    return MIB_TCPROW{state, Ipv4(local), Port(localPort), Ipv4(remote), Port(remotePort)};
}

// A socket closed with its scope.
struct Socket
{
    int fd = -1;
    Socket() = default;
    explicit Socket(int type) : fd(::socket(AF_INET, type, 0)) {}
    ~Socket()
    {
        if (fd >= 0)
            ::close(fd);
    }
    int LocalPort() const
    {
        sockaddr_in address{};
        socklen_t length = sizeof address;
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        return ntohs(address.sin_port);
    }
};

sockaddr_in Loopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(std::uint16_t(port));
    return address;
}

// A loopback TCP listener, close-on-exec so that ss run from here does not
// hold it too.
bool Listen(Socket& listener)
{
    listener.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = Loopback(0);
    return ::bind(listener.fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && ::listen(listener.fd, 4) == 0;
}

// `sleep 60` in a child process that holds `fd` too (none for -1); ended
// with the object.
struct Sleeper
{
    pid_t pid;
    Sleeper(int fd, bool ignoreTerm) : pid(::fork())
    {
        if (pid != 0)
            return;
        if (ignoreTerm)
            ::signal(SIGTERM, SIG_IGN); // stays ignored across exec
        ::fcntl(fd, F_SETFD, 0);
        ::execl("/bin/sleep", "sleep", "60", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ~Sleeper() { End(SIGKILL); }
    // Sends `signal` (0: none) and reaps it: its wait status.
    int End(int signal)
    {
        int status = 0;
        if (pid > 0) {
            ::kill(pid, signal);
            ::waitpid(pid, &status, 0);
        }
        pid = -1;
        return status;
    }
};

// The first top-level row of `page` whose cell `col` is `text`; null for none.
RowItem* RowWith(PageWorker& page, int col, const QString& text)
{
    auto lock = page.LockUpdate();
    RowTree& tree = page.GetDisplayTree();
    for (RowItem* item = tree.GetChildItem(ROW_ROOT); item; item = tree.GetNextSiblingItem(item)) {
        if (tree.GetItemText(item, col) == text)
            return item;
    }
    return nullptr;
}

// This process's name as the kernel keeps it.
QString OwnName()
{
    QFile comm(QStringLiteral("/proc/self/comm"));
    return comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll()).trimmed() : QString();
}

// The processes ss names for the TCP listener on `port`: name and PID.
QList<std::pair<QString, int>> SsUsers(int port)
{
    QProcess ss;
    ss.start(QStringLiteral("ss"), {QStringLiteral("-tlnpH")});
    if (!ss.waitForFinished(10'000))
        return {};
    static const QRegularExpression kUser(QStringLiteral("\"([^\"]*)\",pid=(\\d+)"));
    QList<std::pair<QString, int>> users;
    for (const QString& line : QString::fromLocal8Bit(ss.readAllStandardOutput()).split(u'\n')) {
        if (!line.contains(QStringLiteral(":%1 ").arg(port)))
            continue;
        for (const QRegularExpressionMatch& match : kUser.globalMatch(line))
            users.append({match.captured(1), match.captured(2).toInt()});
    }
    std::sort(users.begin(), users.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    return users;
}

// The Process cell of the row that begins with `cells`, "-" when none does.
QString ProcessOf(const QStringList& rows, const QString& cells)
{
    for (const QString& row : rows) {
        if (row.startsWith(cells))
            return row.mid(cells.size());
    }
    return QStringLiteral("-");
}

} // namespace

class TestConnectionPages : public QObject
{
    Q_OBJECT

public:
    explicit TestConnectionPages(QString resolverError) : m_resolverError(std::move(resolverError)) {}

private:
    QString m_resolverError;
    std::unique_ptr<PlatformModules> m_modules;
    std::unique_ptr<IpHelper> m_fake;
    StatusReceiver m_receiver;

    // Waits until the fake TCP table has been read `passes` more times.
    static void WaitForPasses(const char* entry, int passes)
    {
        const int start = FakeIpTables::Reads(entry);
        QTRY_VERIFY(FakeIpTables::Reads(entry) >= start + passes);
    }

    static std::shared_ptr<ConnectionSettings> Settings(bool hostName, bool portName, bool listen, bool localIp)
    {
        auto settings = std::make_shared<ConnectionSettings>();
        settings->SetShowHostName(hostName);
        settings->SetShowPortName(portName);
        settings->SetExcludeListenPorts(listen);
        settings->SetExcludeLocalIP(localIp);
        settings->SetShowProcess(false);
        return settings;
    }

    // This computer: 127.0.0.1 and 10.0.0.5. A listener, a loopback
    // connection seen from both ends, a connection out to a foreign address
    // and one to the computer's own 10.0.0.5.
    static void UseSampleStack()
    {
        std::lock_guard guard(FakeIpTables::lock);
        FakeIpTables::addresses = {{Ipv4("127.0.0.1"), 1, Ipv4("255.0.0.0"), 0, 65535, 0, 0},
                                   {Ipv4("10.0.0.5"), 2, Ipv4("255.255.255.0"), 0, 65535, 0, 0}};
        FakeIpTables::tcp = {
            // A listener's remote port is whatever the stack left there.
            Tcp(MIB_TCP_STATE_LISTEN, "0.0.0.0", 139, "0.0.0.0", 4711),
            Tcp(MIB_TCP_STATE_ESTAB, "127.0.0.1", 40000, "127.0.0.1", 5000),
            Tcp(MIB_TCP_STATE_ESTAB, "127.0.0.1", 5000, "127.0.0.1", 40000),
            Tcp(MIB_TCP_STATE_TIME_WAIT, "10.0.0.5", 40001, "192.0.2.5", 6000),
            Tcp(MIB_TCP_STATE_CLOSE_WAIT, "10.0.0.5", 40002, "10.0.0.5", 21),
        };
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_modules = FakeIpTables::Modules();
        m_fake = std::make_unique<IpHelper>(*m_modules, IpHelper::SystemWinsock());
        QCOMPARE(m_fake->GetStartupStatus(), 0);
        GeneralSettings::Set(GeneralSettings::kDefaultMaxItems, 20);
        SetAppMessageReceiver(&m_receiver);
    }

    void cleanupTestCase() { SetAppMessageReceiver(nullptr); }

    void init()
    {
        FakeIpTables::Clear();
        m_receiver.texts.clear();
        m_receiver.panes.clear();
    }

    void tcpRowsAndCount()
    {
        UseSampleStack();
        {
            std::lock_guard guard(FakeIpTables::lock);
            FakeIpTables::tcp.push_back(Tcp(13, "10.0.0.5", 40003, "192.0.2.6", 7));
        }
        auto pageOwner = ListedPage<TcpConnectionsPage>(*m_fake, Settings(false, false, false, false));
        TcpConnectionsPage& page = *pageOwner;
        TestList list;
        page.Attach(&list);
        const QStringList expected = {
            "Listen | 0.0.0.0 | 139 | 0.0.0.0 | 0",
            "Established | 127.0.0.1 | 40000 | 127.0.0.1 | 5000",
            "Established | 127.0.0.1 | 5000 | 127.0.0.1 | 40000",
            "TimeWait | 10.0.0.5 | 40001 | 192.0.2.5 | 6000",
            "CloseWait | 10.0.0.5 | 40002 | 10.0.0.5 | 21",
            // A state outside 1 to 12 leaves the cell.
            " | 10.0.0.5 | 40003 | 192.0.2.6 | 7",
        };
        QTRY_COMPARE(DisplayRows(page), expected);

        // Every shown row carries its entry, in network order, for Disconnect.
        auto lock = page.LockUpdate();
        RowTree& tree = page.GetDisplayTree();
        int index = 0;
        for (RowItem* row = tree.GetChildItem(ROW_ROOT); row; row = tree.GetNextSiblingItem(row), ++index) {
            const RowCells* cells = tree.GetItemCells(row);
            QCOMPARE(cells->DataSize(), 20);
            QCOMPARE(std::memcmp(cells->Data(), &FakeIpTables::tcp[size_t(index)], 20), 0);
        }
        lock.unlock();

        // The count goes to pane 3 when the rows are rebuilt, not on every pass.
        WaitForPasses("GetTcpTable", 3);
        QCOMPARE(m_receiver.texts, QStringList{"TCP Connections: 6"});
        QCOMPARE(m_receiver.panes, QList<qintptr>{3});

        // It keeps running while another page is shown, and the count
        // follows the table although no row is read meanwhile.
        page.Detach();
        const int reads = FakeIpTables::Reads("GetTcpTable");
        {
            std::lock_guard guard(FakeIpTables::lock);
            FakeIpTables::tcp.push_back(Tcp(MIB_TCP_STATE_ESTAB, "10.0.0.5", 40004, "192.0.2.7", 8));
        }
        QTRY_COMPARE(m_receiver.texts.last(), QStringLiteral("TCP Connections: 7"));
        QVERIFY(page.IsBusy());
        QCOMPARE(DisplayRows(page).size(), 6);
        QTest::qWait(3 * page.GetRefreshPeriod());
        QCOMPARE(m_receiver.texts.size(), 2);
        QCOMPARE(FakeIpTables::Reads("GetTcpTable"), reads);
        // Shown again, it shows the rows as they are at once.
        page.Attach(&list);
        QTRY_COMPARE(DisplayRows(page).size(), 7);
    }

    void stateTexts()
    {
        const QStringList texts = {"Closed",    "Listen",   "SynSent",   "SynReceived", "Established", "FinWait1",
                                   "FinWait2",  "CloseWait", "Closing",  "LastAck",     "TimeWait",    "DeleteTCB"};
        for (DWORD state = 1; state <= 12; ++state)
            QCOMPARE(LoadString(TcpConnectionsPage::StateStringId(state)), texts[int(state) - 1]);
        QCOMPARE(TcpConnectionsPage::StateStringId(0), 0);
        QCOMPARE(TcpConnectionsPage::StateStringId(13), 0);
    }

    void exclusions_data()
    {
        QTest::addColumn<bool>("listen");
        QTest::addColumn<bool>("localIp");
        QTest::addColumn<QList<int>>("shown"); // local ports of the shown rows
        QTest::newRow("none") << false << false << QList<int>{139, 40000, 5000, 40001, 40002};
        QTest::newRow("listen ports") << true << false << QList<int>{40000, 5000, 40001, 40002};
        // Both ends of the loopback connection and the one to 10.0.0.5 go;
        // the listener's remote 0.0.0.0 is no address of this computer.
        QTest::newRow("local addresses") << false << true << QList<int>{139, 40001};
        QTest::newRow("both") << true << true << QList<int>{40001};
    }

    void exclusions()
    {
        QFETCH(bool, listen);
        QFETCH(bool, localIp);
        QFETCH(QList<int>, shown);
        UseSampleStack();
        auto pageOwner = ListedPage<TcpConnectionsPage>(*m_fake, Settings(false, false, listen, localIp));
        TcpConnectionsPage& page = *pageOwner;
        TestList list;
        page.Attach(&list);
        QTRY_COMPARE(DisplayRows(page).size(), shown.size());
        WaitForPasses("GetTcpTable", 3);
        QList<int> ports;
        for (const QString& row : DisplayRows(page))
            ports << row.section(QStringLiteral(" | "), 2, 2).toInt();
        QCOMPARE(ports, shown);
        QCOMPARE(list.GetItemCount(), shown.size());

        // Left-out entries make every pass rebuild, and every rebuild counts
        // all entries, shown or not.
        QVERIFY(!m_receiver.texts.isEmpty());
        QVERIFY(m_receiver.texts.size() > 1 || (!listen && !localIp));
        for (const QString& text : m_receiver.texts)
            QCOMPARE(text, "TCP Connections: 5");
    }

    void portNames()
    {
        UseSampleStack();
        {
            std::lock_guard guard(FakeIpTables::lock);
            FakeIpTables::udp = {{Ipv4("0.0.0.0"), Port(53)}, {Ipv4("127.0.0.1"), Port(5000)},
                                 {Ipv4("0.0.0.0"), Port(0)}};
        }
        auto settings = Settings(false, true, false, false);
        auto tcpOwner = ListedPage<TcpConnectionsPage>(*m_fake, settings);
        TcpConnectionsPage& tcp = *tcpOwner;
        auto udpOwner = ListedPage<UdpListenersPage>(*m_fake, settings);
        UdpListenersPage& udp = *udpOwner;
        TestList tcpList, udpList;
        tcp.Attach(&tcpList);
        udp.Attach(&udpList);
        // Names only below 4096: 6000 is named in the services database.
        QTRY_COMPARE(DisplayRows(tcp), QStringList({
            "Listen | 0.0.0.0 | netbios-ssn | 0.0.0.0 | 0",
            "Established | 127.0.0.1 | 40000 | 127.0.0.1 | 5000",
            "Established | 127.0.0.1 | 5000 | 127.0.0.1 | 40000",
            "TimeWait | 10.0.0.5 | 40001 | 192.0.2.5 | 6000",
            "CloseWait | 10.0.0.5 | 40002 | 10.0.0.5 | ftp",
        }));
        QTRY_COMPARE(DisplayRows(udp), QStringList({"0.0.0.0 | domain", "127.0.0.1 | 5000", "0.0.0.0 | 0"}));

        // Both pages follow the shared settings at their next pass.
        settings->SetShowPortName(false);
        QTRY_COMPARE(DisplayRows(udp), QStringList({"0.0.0.0 | 53", "127.0.0.1 | 5000", "0.0.0.0 | 0"}));
        QTRY_COMPARE(DisplayRows(tcp)[0], "Listen | 0.0.0.0 | 139 | 0.0.0.0 | 0");

        // Numbers kept from pass to pass still follow a connection that
        // changed in its place, and names come back when turned on again.
        {
            std::lock_guard guard(FakeIpTables::lock);
            FakeIpTables::tcp[1] = Tcp(MIB_TCP_STATE_FIN_WAIT1, "127.0.0.1", 40003, "127.0.0.1", 5000);
        }
        QTRY_COMPARE(DisplayRows(tcp)[1], "FinWait1 | 127.0.0.1 | 40003 | 127.0.0.1 | 5000");
        QCOMPARE(DisplayRows(tcp)[4], "CloseWait | 10.0.0.5 | 40002 | 10.0.0.5 | 21");
        settings->SetShowPortName(true);
        QTRY_COMPARE(DisplayRows(tcp)[4], "CloseWait | 10.0.0.5 | 40002 | 10.0.0.5 | ftp");
    }

    void hostNames()
    {
        if (!m_resolverError.isEmpty())
            QFAIL(qPrintable("no private resolver: " + m_resolverError));
        UseSampleStack();
        {
            std::lock_guard guard(FakeIpTables::lock);
            FakeIpTables::tcp.push_back(Tcp(MIB_TCP_STATE_ESTAB, "10.0.0.5", 40003, "192.0.2.6", 80));
            FakeIpTables::udp = {{Ipv4("127.0.0.1"), Port(5000)}};
        }
        auto settings = Settings(true, false, false, false);
        auto tcpOwner = ListedPage<TcpConnectionsPage>(*m_fake, settings);
        TcpConnectionsPage& tcp = *tcpOwner;
        auto udpOwner = ListedPage<UdpListenersPage>(*m_fake, settings);
        UdpListenersPage& udp = *udpOwner;
        TestList tcpList, udpList;
        tcp.Attach(&tcpList);
        udp.Attach(&udpList);
        const QString host = ConnectionPage::LocalHostName();
        QVERIFY(!host.isEmpty());
        // Local addresses are always the host name, remote ones of this
        // computer too; others are looked up, and shown dotted without a name.
        QTRY_COMPARE(DisplayRows(tcp), QStringList({
            "Listen | " + host + " | 139 | 0.0.0.0 | 0",
            "Established | " + host + " | 40000 | " + host + " | 5000",
            "Established | " + host + " | 5000 | " + host + " | 40000",
            "TimeWait | " + host + " | 40001 | far.example | 6000",
            "CloseWait | " + host + " | 40002 | " + host + " | 21",
            "Established | " + host + " | 40003 | 192.0.2.6 | 80",
        }));
        QTRY_COMPARE(DisplayRows(udp), QStringList{host + " | 5000"});
    }

    void disconnectUsesTheRowsEntry()
    {
        UseSampleStack();
        auto pageOwner = ListedPage<TcpConnectionsPage>(*m_fake, Settings(false, false, false, false));
        TcpConnectionsPage& page = *pageOwner;
        TestList list;
        page.Attach(&list);
        QTRY_COMPARE(DisplayRows(page).size(), 5);
        RowTree& tree = page.GetDisplayTree();
        RowItem* listener = tree.GetChildItem(ROW_ROOT);
        RowItem* connection = tree.GetNextSiblingItem(listener);
        QVERIFY(!page.CanRun(CommandId::kDisconnectTcp, listener));
        QVERIFY(page.CanRun(CommandId::kDisconnectTcp, connection));
        QVERIFY(!page.CanRun(CommandId::kDisconnectTcp, nullptr));

        // The view never offers a listener, and the page refuses it too: on
        // Linux the reset would close the listening socket.
        page.Run(CommandId::kDisconnectTcp, listener);
        page.Run(CommandId::kDisconnectTcp, connection);
        std::lock_guard guard(FakeIpTables::lock);
        QCOMPARE(FakeIpTables::tcpEntriesSet.size(), size_t(1));
        const MIB_TCPROW& sent = FakeIpTables::tcpEntriesSet.back();
        QCOMPARE(sent.dwState, MIB_TCP_STATE_DELETE_TCB);
        QCOMPARE(sent.dwLocalAddr, Ipv4("127.0.0.1"));
        QCOMPARE(sent.dwLocalPort, Port(40000));
        QCOMPARE(sent.dwRemoteAddr, Ipv4("127.0.0.1"));
        QCOMPARE(sent.dwRemotePort, Port(5000));
    }

    void disconnectFollowsTheConnectionInTheRow()
    {
        UseSampleStack();
        {
            std::lock_guard guard(FakeIpTables::lock);
            FakeIpTables::tcp = {Tcp(MIB_TCP_STATE_ESTAB, "127.0.0.1", 5000, "127.0.0.1", 40000)};
        }
        // With host names both connections below read the same.
        auto pageOwner = ListedPage<TcpConnectionsPage>(*m_fake, Settings(true, false, false, false));
        TcpConnectionsPage& page = *pageOwner;
        TestList list;
        page.Attach(&list);
        const QString host = ConnectionPage::LocalHostName();
        const QStringList rows = {"Established | " + host + " | 5000 | " + host + " | 40000"};
        QTRY_COMPARE(DisplayRows(page), rows);
        {
            std::lock_guard guard(FakeIpTables::lock);
            FakeIpTables::tcp = {Tcp(MIB_TCP_STATE_ESTAB, "10.0.0.5", 5000, "10.0.0.5", 40000)};
        }
        WaitForPasses("GetTcpTable", 2);
        QTRY_COMPARE(DisplayRows(page), rows);
        page.Run(CommandId::kDisconnectTcp, page.GetDisplayTree().GetChildItem(ROW_ROOT));
        std::lock_guard guard(FakeIpTables::lock);
        QCOMPARE(FakeIpTables::tcpEntriesSet.size(), size_t(1));
        QCOMPARE(FakeIpTables::tcpEntriesSet[0].dwLocalAddr, Ipv4("10.0.0.5"));
        QCOMPARE(FakeIpTables::tcpEntriesSet[0].dwRemoteAddr, Ipv4("10.0.0.5"));
    }

    void settingsStore()
    {
        const QString section = QString::fromLatin1(ConnectionSettings::kSection);
        QCOMPARE(section, "Settings\\Connections");
        Profile::WriteInt(section, "ShowHostName", 0);
        Profile::WriteInt(section, "ShowPortName", 5); // any non-zero value is on
        Profile::WriteInt(section, "ExcludeListenPorts", 1);
        Profile::WriteInt(section, "ExcludeLocalIP", 0);
        // Both pages of the window's catalogue share one set, read here.
        PageCatalogue catalogue;
        AddNetstackPages(catalogue, *m_fake, *m_modules);
        PagePtr tcp = catalogue.Create(kPageTcpConnections);
        PagePtr udp = catalogue.Create(kPageUdpListeners);
        ConnectionSettings& shared = static_cast<ConnectionPage&>(*tcp).Settings();
        QCOMPARE(&static_cast<ConnectionPage&>(*udp).Settings(), &shared);
        QVERIFY(!shared.ShowHostName());
        QVERIFY(shared.ShowPortName());
        QVERIFY(shared.ExcludeListenPorts());
        QVERIFY(!shared.ExcludeLocalIP());

        shared.SetShowHostName(true);
        shared.SetExcludeListenPorts(false);
        tcp->SaveSettings();
        QCOMPARE(Profile::GetInt(section, "ShowHostName", -1), 1);
        QCOMPARE(Profile::GetInt(section, "ShowPortName", -1), 5);
        QCOMPARE(Profile::GetInt(section, "ExcludeListenPorts", -1), 0);
        QCOMPARE(Profile::GetInt(section, "ExcludeLocalIP", -1), 0);

        ConnectionSettings fresh;
        QVERIFY(!fresh.ShowPortName()); // nothing read until Load
        fresh.Load();
        QVERIFY(fresh.ShowHostName());
        QVERIFY(fresh.ShowPortName());
    }

    // The system refuses a connection that is not there (and any, to a user
    // without the right to reset): the page says so and why, and keeps
    // offering the connection.
    void refusedDisconnectSaysWhy()
    {
        auto pageOwner = ListedPage<TcpConnectionsPage>(IpHelper::Instance(), Settings(false, false, false, false));
        TcpConnectionsPage& page = *pageOwner;
        const MIB_TCPROW gone{MIB_TCP_STATE_ESTAB, Ipv4("127.0.0.1"), Port(1), Ipv4("127.0.0.1"), Port(2)};
        RowCells cells(5);
        cells.SetOwnedData(QByteArray(reinterpret_cast<const char*>(&gone), sizeof gone));
        RowItem* row = page.GetDisplayTree().InsertItem(cells);
        const QString said = page.Run(CommandId::kDisconnectTcp, row);
        const QString refused = QStringLiteral("The system refused to disconnect the connection: ");
        QVERIFY2(said.startsWith(refused) && said.size() > refused.size(), qPrintable(said));
        QVERIFY(page.CanRun(CommandId::kDisconnectTcp, row));
    }

    // The Process column against ss -tlnp: a listener this process shares
    // with a child that runs another program (the first holder and "+1"),
    // the child's exit, and sockets opened after the processes were walked.
    void processColumnAgreesWithSs()
    {
        Socket listener;
        QVERIFY(Listen(listener));
        const int port = listener.LocalPort();
        Sleeper sleeper(listener.fd, false);
        const pid_t child = sleeper.pid;
        QVERIFY(child > 0);
        QTRY_VERIFY2(SsUsers(port).size() == 2 && SsUsers(port).contains(std::pair(QStringLiteral("sleep"), int(child))),
                     qPrintable(QStringLiteral("%1 holders, pid %2").arg(SsUsers(port).size()).arg(child)));

        auto settings = Settings(false, false, false, false);
        settings->SetShowProcess(true);
        auto tcpOwner = ListedPage<TcpConnectionsPage>(IpHelper::Instance(), settings);
        TcpConnectionsPage& tcp = *tcpOwner;
        TestList list;
        tcp.Attach(&list);
        const QString listenRow = QStringLiteral("Listen | 127.0.0.1 | %1 | 0.0.0.0 | 0 | ").arg(port);
        const QList<std::pair<QString, int>> users = SsUsers(port);
        const QString first = QStringLiteral("%1 (%2)").arg(users.first().first).arg(users.first().second);
        QTRY_COMPARE(ProcessOf(DisplayRows(tcp), listenRow), first + QStringLiteral(" +1"));
        QCOMPARE(first, QStringLiteral("%1 (%2)").arg(OwnName()).arg(::getpid()));

        sleeper.End(SIGKILL);
        QTRY_COMPARE(ProcessOf(DisplayRows(tcp), listenRow), first);

        Socket client(SOCK_STREAM);
        sockaddr_in address = Loopback(port);
        QCOMPARE(::connect(client.fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        Socket server;
        server.fd = ::accept(listener.fd, nullptr, nullptr);
        const QString clientRow =
            QStringLiteral("Established | 127.0.0.1 | %1 | 127.0.0.1 | %2 | ").arg(client.LocalPort()).arg(port);
        QTRY_COMPARE(ProcessOf(DisplayRows(tcp), clientRow), first);
        // A time-wait socket belongs to no process: its cell is empty.
        const int clientPort = client.LocalPort();
        ::close(client.fd);
        client.fd = -1;
        ::close(server.fd);
        server.fd = -1;
        const QString waitRow = QStringLiteral("TimeWait | 127.0.0.1 | %1 | 127.0.0.1 | %2 | ").arg(clientPort).arg(port);
        QTRY_COMPARE(ProcessOf(DisplayRows(tcp), waitRow), QString());

        Socket udpSocket(SOCK_DGRAM);
        address = Loopback(0);
        QCOMPARE(::bind(udpSocket.fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        auto udpOwner = ListedPage<UdpListenersPage>(IpHelper::Instance(), settings);
        UdpListenersPage& udp = *udpOwner;
        TestList udpList;
        udp.Attach(&udpList);
        QTRY_COMPARE(ProcessOf(DisplayRows(udp), QStringLiteral("127.0.0.1 | %1 | ").arg(udpSocket.LocalPort())), first);

        // Turned off, the column leaves the rows as they were.
        settings->SetShowProcess(false);
        QTRY_VERIFY(DisplayRows(tcp).contains(listenRow.chopped(3)));
        QCOMPARE(tcp.HiddenColumnCount(), 1);
    }

    // The map walks a process's descriptors when it is new, and again only
    // for a socket of its user that no walk has found; a socket held by no
    // process it can see shows the socket's user.
    void processMapWalksOnlyWhatChanged()
    {
        Socket listener;
        QVERIFY(Listen(listener));
        const auto ownerOf = [](int port) {
            SocketOwners sockets;
            const MIB_TCPROW row = Tcp(MIB_TCP_STATE_LISTEN, "127.0.0.1", port, "0.0.0.0", 0);
            const SocketOwners::Owner* owner = sockets.Read(IPPROTO_TCP) == 0 ? sockets.Find(SocketOwners::KeyOf(row))
                                                                              : nullptr;
            return owner ? *owner : SocketOwners::Owner{};
        };
        const SocketOwners::Owner first = ownerOf(listener.LocalPort());
        QVERIFY(first.inode != 0);
        QCOMPARE(first.uid, ::geteuid());
        const QString ours = QStringLiteral("%1 (%2)").arg(OwnName()).arg(::getpid());

        ProcessMap map;
        map.Update({first});
        QCOMPARE(map.OwnerText(first), ours);
        int walks = map.Rewalks();
        QCOMPARE(walks, 0);
        map.Update({first});
        QCOMPARE(map.Rewalks(), walks);

        Socket second;
        QVERIFY(Listen(second));
        const SocketOwners::Owner added = ownerOf(second.LocalPort());
        map.Update({first, added});
        QCOMPARE(map.OwnerText(added), ours);
        QVERIFY(map.Rewalks() > walks);
        walks = map.Rewalks();
        map.Update({first, added});
        QCOMPARE(map.Rewalks(), walks);

        const SocketOwners::Owner unseen{0xfffffff0u, 65534};
        map.Update({first, unseen});
        QCOMPARE(map.OwnerText(unseen), ProcessTable::UserName(65534));
        walks = map.Rewalks();
        map.Update({first, unseen});
        QCOMPARE(map.Rewalks(), walks);
        QCOMPARE(map.OwnerText(SocketOwners::Owner{0, 0}), QString());
    }

    void statLines_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("name");
        QTest::addColumn<qulonglong>("startTime");
        QTest::addColumn<bool>("kernelThread");
        const QByteArray tail = " 0 0 0 0 0 0 0 0 0 0 4242 0 0\n";
        QTest::newRow("plain") << "17 (sleep) S 1 17 17 0 -1 4194560 0 0" + tail << "sleep" << 4242ull << false;
        QTest::newRow("name with ') ('") << "17 (a) (b) S 1 17 17 0 -1 4194560 0 0" + tail << "a) (b" << 4242ull
                                         << false;
        QTest::newRow("kernel thread") << "2 (kthreadd) S 0 0 0 0 -1 2129984 0 0" + tail << "kthreadd" << 4242ull
                                       << true;
    }

    void statLines()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, name);
        QFETCH(qulonglong, startTime);
        QFETCH(bool, kernelThread);
        const auto identity = ProcessTable::ParseStat(17, line);
        QVERIFY(identity);
        QCOMPARE(identity->name, name);
        QCOMPARE(qulonglong(identity->startTime), startTime);
        QCOMPARE(identity->kernelThread, kernelThread);
        QVERIFY(!ProcessTable::ParseStat(17, "17 (cut) S 1 2"));
    }

    // End Process: SIGTERM through the pidfd the pass opened; a process that
    // ignores it is offered to be forced, and SIGKILL ends it.
    void endProcess()
    {
        Socket listener;
        QVERIFY(Listen(listener));
        // A child that ignores SIGTERM and holds the listener; this process
        // gives it up, so the child is the row's one holder.
        Sleeper sleeper(listener.fd, true);
        const pid_t child = sleeper.pid;
        QVERIFY(child > 0);
        const int port = listener.LocalPort();
        QTRY_VERIFY(SsUsers(port).contains(std::pair(QStringLiteral("sleep"), int(child))));
        ::close(listener.fd);
        listener.fd = -1;

        auto settings = Settings(false, false, false, false);
        settings->SetShowProcess(true);
        auto pageOwner = ListedPage<TcpConnectionsPage>(IpHelper::Instance(), settings);
        TcpConnectionsPage& page = *pageOwner;
        TestList list;
        page.Attach(&list);
        const QString listenRow = QStringLiteral("Listen | 127.0.0.1 | %1 | 0.0.0.0 | 0 | ").arg(port);
        const QString holder = QStringLiteral("sleep (%1)").arg(child);
        QTRY_COMPARE(ProcessOf(DisplayRows(page), listenRow), holder);
        RowItem* row = RowWith(page, 5, holder);
        QVERIFY(row);
        QVERIFY(page.CanRun(CommandId::kEndProcess, row));
        QVERIFY(!page.CanRun(CommandId::kForceEndProcess, row));
        const QString question = page.ConfirmText(CommandId::kEndProcess, row);
        QVERIFY2(question.contains(holder.left(5)) && question.contains(QString::number(child))
                     && question.contains(ProcessTable::UserName(::geteuid())),
                 qPrintable(question));
        // SIGTERM is ignored: after the grace time the page says so and
        // offers SIGKILL.
        QCOMPARE(page.Run(CommandId::kEndProcess, row), LoadString(359).arg(QStringLiteral("sleep (PID %1)").arg(child)));
        QCOMPARE(page.NextCommand(CommandId::kEndProcess), CommandId::kForceEndProcess);
        QVERIFY(page.ConfirmText(CommandId::kForceEndProcess, nullptr).contains(QString::number(child)));
        QCOMPARE(page.Run(CommandId::kForceEndProcess, nullptr), LoadString(358).arg(QStringLiteral("sleep (PID %1)").arg(child)));
        QVERIFY(!page.CanRun(CommandId::kForceEndProcess, nullptr));
        const int status = sleeper.End(0);
        QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    }

    // A PID whose process has ended and been given to another process is
    // not signalled: the handle opened for the first refuses.
    void reusedPidIsNotSignalled()
    {
        Sleeper sleeper(-1, false);
        const pid_t first = sleeper.pid;
        QVERIFY(first > 0);
        QTRY_VERIFY(ProcessTable().Read(first) && ProcessTable().Read(first)->name == u"sleep");
        auto seen = *ProcessTable().Read(first);
        // The same PID, another start: what a reused PID looks like.
        seen.startTime += 1;
        QVERIFY(!ProcessHandle::Open(seen));
        sleeper.End(SIGKILL);
        seen.startTime -= 1;
        QVERIFY(!ProcessHandle::Open(seen));
    }

    // The real stack: a listener, a connection and a UDP socket this test
    // opens on loopback, and a real reset.
    void realStack()
    {
        Socket listener(SOCK_STREAM);
        sockaddr_in address = Loopback(0);
        QCOMPARE(::bind(listener.fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        QCOMPARE(::listen(listener.fd, 4), 0);
        const int serverPort = listener.LocalPort();
        Socket client(SOCK_STREAM);
        address = Loopback(serverPort);
        QCOMPARE(::connect(client.fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        const int clientPort = client.LocalPort();
        const int accepted = ::accept(listener.fd, nullptr, nullptr);
        QVERIFY(accepted >= 0);
        Socket server;
        server.fd = accepted;
        Socket udpSocket(SOCK_DGRAM);
        address = Loopback(0);
        QCOMPARE(::bind(udpSocket.fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

        const QString serverText = QString::number(serverPort);
        const QString clientText = QString::number(clientPort);
        auto settings = Settings(false, false, false, false);
        auto tcpOwner = ListedPage<TcpConnectionsPage>(IpHelper::Instance(), settings);
        TcpConnectionsPage& tcp = *tcpOwner;
        auto udpOwner = ListedPage<UdpListenersPage>(IpHelper::Instance(), settings);
        UdpListenersPage& udp = *udpOwner;
        TestList tcpList, udpList;
        tcp.Attach(&tcpList);
        udp.Attach(&udpList);
        const QString listenRow = "Listen | 127.0.0.1 | " + serverText + " | 0.0.0.0 | 0";
        const QString clientRow = "Established | 127.0.0.1 | " + clientText + " | 127.0.0.1 | " + serverText;
        const QString serverRow = "Established | 127.0.0.1 | " + serverText + " | 127.0.0.1 | " + clientText;
        QTRY_VERIFY(DisplayRows(tcp).contains(listenRow));
        QVERIFY(DisplayRows(tcp).contains(clientRow));
        QVERIFY(DisplayRows(tcp).contains(serverRow));
        QTRY_VERIFY(DisplayRows(udp).contains("127.0.0.1 | " + QString::number(udpSocket.LocalPort())));

        // Disconnect the client's end: it is gone at a later pass and its
        // owner learns that the connection was aborted.
        RowItem* row = RowWith(tcp, 2, clientText);
        QVERIFY(row);
        QVERIFY(tcp.CanRun(CommandId::kDisconnectTcp, row));
        tcp.Run(CommandId::kDisconnectTcp, row);
        QTRY_VERIFY(!DisplayRows(tcp).contains(clientRow));
        char byte = 0;
        QCOMPARE(::recv(client.fd, &byte, 1, 0), ssize_t(-1));
        QCOMPARE(errno, ECONNABORTED);
    }
};

int main(int argc, char** argv)
{
    // Before any thread: the workers must inherit the namespace.
    const QString resolverError = EnterPrivateResolver(kHosts, kResolvConf);
    QCoreApplication app(argc, argv);
    TestConnectionPages test(resolverError);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_connectionpages.moc"
