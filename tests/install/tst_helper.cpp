#include "LoopbackConnection.h"

#include "netstack/ConnectionSettings.h"
#include "netstack/IpHelper.h"
#include "netstack/TcpConnectionsPage.h"
#include "pages/CommandIds.h"
#include "pages/RowTree.h"
#include "platform/FakeIpHelper.h"
#include "platform/LinuxIcmp.h"
#include "platform/PlatformModules.h"
#include "platform/PrivilegedHelper.h"
#include "platform/ProcessTable.h"
#include "util/ErrorReport.h"
#include "util/StringTable.h"

#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

const QString kHelper = QStringLiteral(QUILLON_BINARY_DIR "/app/helper/quillon-helper");

struct Answer
{
    int status = -1;
    QString line;
};

Answer RunHelper(const QStringList& arguments)
{
    QProcess helper;
    helper.start(kHelper, arguments);
    if (!helper.waitForFinished(10'000) || helper.exitStatus() != QProcess::NormalExit)
        return {};
    return {helper.exitCode(), QString::fromUtf8(helper.readAllStandardOutput()).trimmed()};
}

} // namespace

class TestHelper : public QObject
{
    Q_OBJECT

    QTemporaryDir m_launchers;
    FakeIpHelper m_fake;
    PlatformModules m_modules;
    std::unique_ptr<IpHelper> m_ip;

    // A launcher stand-in that ends as pkexec does when the user dismisses
    // the dialog (126) or is not authorized (127).
    QString Launcher(int status)
    {
        const QString path = m_launchers.filePath(QStringLiteral("launcher-%1").arg(status));
        QFile file(path);
        if (!file.exists() && file.open(QIODevice::WriteOnly)) {
            file.write(QStringLiteral("#!/bin/sh\nexit %1\n").arg(status).toLatin1());
            file.close();
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        return path;
    }

    // A TCP page whose own reset is refused for lack of rights, holding
    // `connection` as its one row.
    std::unique_ptr<TcpConnectionsPage> RefusedPage(const QString& launcher, const MIB_TCPROW& connection,
                                                    RowItem*& row)
    {
        m_fake.setTcpEntryResult = EPERM;
        auto page = std::make_unique<TcpConnectionsPage>(*m_ip, std::make_shared<ConnectionSettings>(),
                                                         PrivilegedHelper(launcher, kHelper));
        RowCells cells(5);
        cells.SetOwnedData(QByteArray(reinterpret_cast<const char*>(&connection), sizeof connection));
        row = page->GetDisplayTree().InsertItem(cells);
        return page;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QFileInfo(kHelper).isExecutable(), qPrintable(kHelper));
        QVERIFY(m_launchers.isValid());
        m_fake.Register(m_modules);
        LinuxIcmp::Register(m_modules);
        m_ip = std::make_unique<IpHelper>(m_modules, IpHelper::SystemWinsock());
        QCOMPARE(m_ip->GetStartupStatus(), 0);
    }

    // Only exact, well-formed requests of a known operation get through;
    // nothing is done for the rest.
    void refusesMalformedRequests_data()
    {
        QTest::addColumn<QStringList>("arguments");
        const auto tcp = [](QString local, QString localPort, QString remote, QString remotePort) {
            return QStringList{QStringLiteral("destroy-tcp"), local, localPort, remote, remotePort};
        };
        const QString a = QStringLiteral("127.0.0.1"), p = QStringLiteral("5000");
        QTest::newRow("nothing") << QStringList{};
        QTest::newRow("unknown operation") << QStringList{QStringLiteral("format"), QStringLiteral("/")};
        QTest::newRow("operation in other case") << QStringList{QStringLiteral("DESTROY-TCP"), a, p, a, p};
        QTest::newRow("option") << QStringList{QStringLiteral("--help")};
        QTest::newRow("too few") << QStringList{QStringLiteral("destroy-tcp"), a, p, a};
        QTest::newRow("too many") << (tcp(a, p, a, p) << p);
        for (const char* address : {"127.0.0", "127.0.0.1.1", "127.0.0.256", "127.0.0.01", "0x7f.0.0.1", "-1.0.0.1",
                                    " 127.0.0.1", "127.0.0.1 ", "127..0.1", "", "localhost", "::1", "127.0.0.1;id",
                                    "1277.0.0.1"})
            QTest::newRow(qPrintable(QStringLiteral("address '%1'").arg(QLatin1String(address))))
                << tcp(QLatin1String(address), p, a, p);
        for (const char* port : {"0", "65536", "+80", "080", "8o", "", "123456", "-1", "80 "})
            QTest::newRow(qPrintable(QStringLiteral("port '%1'").arg(QLatin1String(port))))
                << tcp(a, p, a, QLatin1String(port));
        // Ends that no TCP connection has.
        QTest::newRow("unspecified") << tcp(QStringLiteral("0.0.0.0"), p, a, p);
        QTest::newRow("multicast") << tcp(a, p, QStringLiteral("224.0.0.1"), p);
        QTest::newRow("broadcast") << tcp(a, p, QStringLiteral("255.255.255.255"), p);
        // No network file system is mounted here: every path is out of scope,
        // local mounts and the root first.
        const QString paths[] = {QStringLiteral("/"), QStringLiteral("/proc"), QStringLiteral("/tmp"),
                                 QStringLiteral("proc"), QStringLiteral("-l"), QStringLiteral("/proc/"),
                                 QStringLiteral("//proc"), QStringLiteral("/no/such/mount"), QString(),
                                 QStringLiteral("/tmp\nx"), QStringLiteral("/tmp\x7f"),
                                 QStringLiteral("/") + QString(5000, u'a')};
        for (const QString& path : paths)
            QTest::newRow(qPrintable(QStringLiteral("unmount '%1'").arg(path.left(20).toHtmlEscaped())))
                << QStringList{QStringLiteral("unmount"), path};
        // Names go to the server's tools as arguments: nothing that reads as
        // an option, breaks a line or outgrows what the tools take.
        const QString names[] = {QString(), QStringLiteral("-U"), QStringLiteral("--help"), QStringLiteral("a\nb"),
                                 QStringLiteral("a\tb"), QStringLiteral("a\u200eb"), QString(300, u'a')};
        for (const QString& name : names) {
            const QString shown = QString(name).toHtmlEscaped().toUtf8().toPercentEncoding().left(20);
            QTest::newRow(qPrintable(QStringLiteral("close-share '%1'").arg(shown)))
                << QStringList{QStringLiteral("close-share"), name};
            QTest::newRow(qPrintable(QStringLiteral("close-session '%1'").arg(shown)))
                << QStringList{QStringLiteral("close-session"), name};
            QTest::newRow(qPrintable(QStringLiteral("close-session user '%1'").arg(shown)))
                << QStringList{QStringLiteral("close-session"), QStringLiteral("client"), name};
        }
        QTest::newRow("close-share too long") << QStringList{QStringLiteral("close-share"), QString(81, u's')};
        QTest::newRow("close-session three") << QStringList{QStringLiteral("close-session"), QStringLiteral("a"),
                                                            QStringLiteral("b"), QStringLiteral("c")};
        QTest::newRow("close-share none") << QStringList{QStringLiteral("close-share")};
        QTest::newRow("read-smb-state with an argument")
            << QStringList{QStringLiteral("read-smb-state"), QStringLiteral("--json")};
        QTest::newRow("unmount two") << QStringList{QStringLiteral("unmount"), QStringLiteral("/proc"),
                                                    QStringLiteral("/sys")};
        // IPv6 ends: one spelling, no zone, the same family at both ends.
        const QString v6 = QStringLiteral("::1");
        for (const char* address : {"::1%lo", "::1%1", "0:0:0:0:0:0:0:1", "::0001", "FE80::1", "::ffff:127.0.0.1",
                                    "::", "ff02::1", "[::1]", "::1/128", "1::2::3", "fe80::1%eth0"})
            QTest::newRow(qPrintable(QStringLiteral("address '%1'").arg(QLatin1String(address))))
                << tcp(QLatin1String(address), p, v6, p);
        QTest::newRow("IPv6 to IPv4") << tcp(v6, p, a, p);
        // The interface of a link-local connection: its index, present
        // exactly when an end is link-local, in one spelling.
        const QString ll = QStringLiteral("fe80::1");
        QTest::newRow("link-local without interface") << tcp(ll, p, ll, p);
        for (const char* index : {"0", "01", "+1", "-1", "lo", "1 ", "", "99999", "4294967297"})
            QTest::newRow(qPrintable(QStringLiteral("interface '%1'").arg(QLatin1String(index))))
                << (tcp(ll, p, ll, p) << QLatin1String(index));
        QTest::newRow("interface on a global IPv6 connection") << (tcp(v6, p, v6, p) << QStringLiteral("1"));
        QTest::newRow("interface on an IPv4 connection") << (tcp(a, p, a, p) << QStringLiteral("1"));
        QTest::newRow("two interfaces") << (tcp(ll, p, ll, p) << QStringLiteral("1") << QStringLiteral("1"));
        QTest::newRow("IPv4 to IPv6") << tcp(a, p, v6, p);
        // end-process: PID 1, kernel threads, the helper's own launcher (this
        // test), another start time, signals but TERM and KILL.
        const auto end = [](const QString& pid, const QString& startTime, const QString& signal) {
            return QStringList{QStringLiteral("end-process"), pid, startTime, signal};
        };
        const ProcessTable table;
        const auto first = table.Read(1);
        const auto kthreadd = table.Read(2);
        const auto self = table.Read(int(QCoreApplication::applicationPid()));
        QVERIFY(first && kthreadd && kthreadd->kernelThread && self);
        const QString selfPid = QString::number(self->pid), selfStart = QString::number(self->startTime);
        QTest::newRow("end PID 1") << end(QStringLiteral("1"), QString::number(first->startTime), QStringLiteral("15"));
        QTest::newRow("end kernel thread")
            << end(QStringLiteral("2"), QString::number(kthreadd->startTime), QStringLiteral("9"));
        QTest::newRow("end launcher") << end(selfPid, selfStart, QStringLiteral("15"));
        QTest::newRow("end another start time")
            << end(selfPid, QString::number(self->startTime + 1), QStringLiteral("15"));
        for (const char* signal : {"0", "1", "2", "19", "015", "+15", "SIGTERM", "", "-9"})
            QTest::newRow(qPrintable(QStringLiteral("signal '%1'").arg(QLatin1String(signal))))
                << end(selfPid, selfStart, QLatin1String(signal));
        for (const char* pid : {"0", "-1", "01", "+5", "2147483648", "1 ", "", "self"})
            QTest::newRow(qPrintable(QStringLiteral("pid '%1'").arg(QLatin1String(pid))))
                << end(QLatin1String(pid), selfStart, QStringLiteral("15"));
        QTest::newRow("start time '-1'") << end(selfPid, QStringLiteral("-1"), QStringLiteral("15"));
        QTest::newRow("start time '07'") << end(selfPid, QStringLiteral("07"), QStringLiteral("15"));
        QTest::newRow("end-process two") << QStringList{QStringLiteral("end-process"), selfPid, selfStart};
    }

    void refusesMalformedRequests()
    {
        QFETCH(QStringList, arguments);
        const Answer answer = RunHelper(arguments);
        QCOMPARE(answer.status, PrivilegedHelper::kExitRefused);
        QVERIFY2(answer.line.startsWith(QStringLiteral("refused ")), qPrintable(answer.line));
    }

    // Anyone but root is refused before the request is looked at: the
    // connection lives on.
    void refusesAnyoneButRoot()
    {
        LoopbackConnection connection;
        QVERIFY(connection.Open());
        QProcess helper;
        helper.start(QStringLiteral("setpriv"), QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                                            QStringLiteral("--clear-groups"), kHelper}
                                                    + connection.HelperArguments());
        QVERIFY(helper.waitForFinished(10'000));
        const QByteArray line = helper.readAllStandardOutput();
        QCOMPARE(helper.exitCode(), PrivilegedHelper::kExitRefused);
        QVERIFY2(line.startsWith("refused "), line.constData());
        QVERIFY(!connection.client.Aborted());
    }

    // A real connection reset through the helper; asked again, the system's
    // refusal comes back with its errno value.
    void destroysRealConnection()
    {
        LoopbackConnection connection;
        QVERIFY(connection.Open());
        Answer answer = RunHelper(connection.HelperArguments());
        QCOMPARE(answer.status, PrivilegedHelper::kExitDone);
        QCOMPARE(answer.line, QStringLiteral("done"));
        QVERIFY(connection.client.Aborted());

        answer = RunHelper(connection.HelperArguments());
        QCOMPARE(answer.status, PrivilegedHelper::kExitFailed);
        QVERIFY2(answer.line.startsWith(QStringLiteral("failed %1 ").arg(ENOENT)), qPrintable(answer.line));
    }

    // The signal goes only to the process that started when the caller saw
    // it: a PID given to another process since is refused and nothing sent.
    void endsOnlyTheProcessThatWasSeen()
    {
        QProcess sleeper;
        sleeper.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        QVERIFY(sleeper.waitForStarted());
        const auto seen = ProcessTable().Read(int(sleeper.processId()));
        QVERIFY(seen);
        const QString pid = QString::number(seen->pid);
        Answer answer = RunHelper({QStringLiteral("end-process"), pid, QString::number(seen->startTime + 7),
                                   QStringLiteral("15")});
        QCOMPARE(answer.status, PrivilegedHelper::kExitRefused);
        QVERIFY(!sleeper.waitForFinished(300));

        answer = RunHelper({QStringLiteral("end-process"), pid, QString::number(seen->startTime), QStringLiteral("15")});
        QCOMPARE(answer.status, PrivilegedHelper::kExitDone);
        QVERIFY(sleeper.waitForFinished(5000));
        QCOMPARE(sleeper.exitStatus(), QProcess::CrashExit);
    }

    // An IPv6 connection reset through the helper.
    void destroysRealIpv6Connection()
    {
        const int listener = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in6 address{};
        address.sin6_family = AF_INET6;
        address.sin6_addr = in6addr_loopback;
        socklen_t length = sizeof address;
        QVERIFY(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
        QVERIFY(::listen(listener, 1) == 0 && ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0);
        const int client = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
        QVERIFY(::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
        const int server = ::accept(listener, nullptr, nullptr);
        sockaddr_in6 own{};
        length = sizeof own;
        QVERIFY(server >= 0 && ::getsockname(client, reinterpret_cast<sockaddr*>(&own), &length) == 0);
        const Answer answer = RunHelper({QStringLiteral("destroy-tcp"), QStringLiteral("::1"),
                                         QString::number(ntohs(own.sin6_port)), QStringLiteral("::1"),
                                         QString::number(ntohs(address.sin6_port))});
        QCOMPARE(answer.status, PrivilegedHelper::kExitDone);
        char byte = 0;
        QCOMPARE(::recv(client, &byte, 1, 0), ssize_t(-1));
        QCOMPARE(errno, ECONNABORTED);
        for (int fd : {listener, client, server})
            ::close(fd);
    }

    // A link-local connection, on lo of a network of its own: reset through
    // the helper with its interface, as the TCP page passes it.
    void destroysLinkLocalConnection()
    {
        int status = -1;
        PrivilegedHelper::Outcome outcome = PrivilegedHelper::Outcome::NotStarted;
        int error = 0;
        std::thread([&] {
            if (::unshare(CLONE_NEWNET) != 0
                || std::system("ip link set lo up && ip addr add fe80::1/64 dev lo nodad") != 0)
                return;
            sockaddr_in6 address{};
            address.sin6_family = AF_INET6;
            inet_pton(AF_INET6, "fe80::1", &address.sin6_addr);
            address.sin6_scope_id = 1; // lo
            socklen_t length = sizeof address;
            const int listener = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
            ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
            ::listen(listener, 1);
            ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
            const int client = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in6 own{};
            if (::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
                const int server = ::accept(listener, nullptr, nullptr);
                length = sizeof own;
                ::getsockname(client, reinterpret_cast<sockaddr*>(&own), &length);
                MIB_TCP6ROW row{};
                row.State = MIB_TCP_STATE_ESTAB;
                std::memcpy(row.LocalAddr.u, &own.sin6_addr, 16);
                row.dwLocalScopeId = 1;
                row.dwLocalPort = own.sin6_port;
                std::memcpy(row.RemoteAddr.u, &address.sin6_addr, 16);
                row.dwRemoteScopeId = 1;
                row.dwRemotePort = address.sin6_port;
                status = RunHelper({QStringLiteral("destroy-tcp"), QStringLiteral("fe80::1"),
                                    QString::number(ntohs(own.sin6_port)), QStringLiteral("fe80::1"),
                                    QString::number(ntohs(address.sin6_port))})
                             .status;
                outcome = PrivilegedHelper(QStringLiteral("/usr/bin/env"), kHelper).DestroyTcp(row).outcome;
                char byte = 0;
                if (::recv(client, &byte, 1, 0) < 0)
                    error = errno;
                ::close(server);
            }
            ::close(client);
            ::close(listener);
        }).join();
        QCOMPARE(status, PrivilegedHelper::kExitRefused); // no interface given
        QCOMPARE(outcome, PrivilegedHelper::Outcome::Done);
        QCOMPARE(error, ECONNABORTED);
    }

    // The page's own reset refused for lack of rights: the helper resets the
    // connection, started by a launcher that asks for nothing (the program
    // is root here), and the row is no longer offered.
    void disconnectFallsBackToHelper()
    {
        LoopbackConnection connection;
        QVERIFY(connection.Open());
        RowItem* row = nullptr;
        auto page = RefusedPage(QStringLiteral("/usr/bin/env"), connection.Row(), row);
        QVERIFY(page->CanRun(CommandId::kDisconnectTcp, row));
        QCOMPARE(page->Run(CommandId::kDisconnectTcp, row), QString());
        QVERIFY(connection.client.Aborted());
        QVERIFY(!page->CanRun(CommandId::kDisconnectTcp, row));
    }

    // The helper ran and the system refused: its reason, in the page's text.
    void helperRefusalSaysWhy()
    {
        const MIB_TCPROW gone{MIB_TCP_STATE_ESTAB, htonl(INADDR_LOOPBACK), htons(1), htonl(INADDR_LOOPBACK), htons(2)};
        RowItem* row = nullptr;
        auto page = RefusedPage(QStringLiteral("/usr/bin/env"), gone, row);
        QCOMPARE(page->Run(CommandId::kDisconnectTcp, row), LoadString(165).arg(ErrorMessageText(ENOENT)));
        QVERIFY(page->CanRun(CommandId::kDisconnectTcp, row));
    }

    // Without the rights, the program's words and nothing half-done: the
    // connection lives on and is still offered.
    void disconnectWithoutRights_data()
    {
        QTest::addColumn<int>("launcherStatus"); // 0: no launcher installed
        QTest::addColumn<int>("textId");
        QTest::newRow("dialog dismissed") << PrivilegedHelper::kExitDismissed << 190;
        QTest::newRow("not authorized") << PrivilegedHelper::kExitNotAuthorized << 190;
        QTest::newRow("no pkexec") << 0 << 191;
    }

    void disconnectWithoutRights()
    {
        QFETCH(int, launcherStatus);
        QFETCH(int, textId);
        LoopbackConnection connection;
        QVERIFY(connection.Open());
        RowItem* row = nullptr;
        auto page = RefusedPage(launcherStatus ? Launcher(launcherStatus) : QString(), connection.Row(), row);
        QCOMPARE(page->Run(CommandId::kDisconnectTcp, row), LoadString(textId));
        QVERIFY(!connection.client.Aborted());
        QVERIFY(page->CanRun(CommandId::kDisconnectTcp, row));
    }
};

QTEST_GUILESS_MAIN(TestHelper)
#include "tst_helper.moc"
