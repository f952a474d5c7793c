// The window's tools into the history: runs read off the real pages on
// loopback, and a scheduled run that finds a change told to a stub
// notification service on a private session bus.
#include "history/ChangeNotifier.h"
#include "history/RunRecorder.h"
#include "netstack/IpHelper.h"
#include "pages/PageCatalogue.h"
#include "pages/PageIds.h"
#include "pages/PageSet.h"
#include "tools/PingPage.h"
#include "tools/ScanPage.h"
#include "tools/ToolPages.h"

#include <QDBusConnection>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A TCP listener on 127.0.0.1; its port in host order, 0 when none.
quint16 Listen(int& socket)
{
    socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (socket < 0 || bind(socket, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(socket, 8) != 0
        || getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return 0;
    return ntohs(address.sin_port);
}

// A run's rows by what they hold: each row's indent and first cell.
QStringList Shape(const RunRecord& run)
{
    QStringList rows;
    for (const RunRow& row : run.rows)
        rows << QString::number(row.indent) + u' ' + row.cells.value(0);
    return rows;
}

// A scanner run's host rows: the address and its open ports.
QStringList Hosts(const RunRecord& run)
{
    QStringList hosts;
    for (const RunRow& row : run.rows)
        hosts << row.cells.value(0) + QStringLiteral(": ") + row.cells.value(2);
    hosts.sort();
    return hosts;
}

const QString kNotifications = QStringLiteral("org.freedesktop.Notifications");

} // namespace

// What a desktop's notification service would be asked.
class StubNotifications : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    QStringList summaries;
    QStringList bodies;

public Q_SLOTS:
    uint Notify(const QString&, uint, const QString&, const QString& summary, const QString& body,
                const QStringList&, const QVariantMap&, int)
    {
        summaries << summary;
        bodies << body;
        return uint(summaries.size());
    }
};

class TestRecorder : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QProcess m_bus;
    StubNotifications m_stub;
    PageCatalogue m_catalogue;
    std::unique_ptr<PageSet> m_pages;

    void RunScan(RunRecorder& recorder, RunOrigin origin)
    {
        PageWorker* page = m_pages->Page(kPageScan);
        recorder.RunStarted(kPageScan, origin);
        QCOMPARE(page->Start(QVariant::fromValue(quint32(0x7F000001)), QVariant::fromValue(quint32(0x7F000002))),
                 PageWorker::kStarted);
        page->WaitUntilIdle();
        recorder.RunEnded(kPageScan);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A session bus of the test's own: the user's desktop hears nothing.
        m_bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                    QStringLiteral("--print-address=1")});
        QVERIFY2(m_bus.waitForStarted(), "dbus-daemon (package dbus) is needed");
        QVERIFY(m_bus.waitForReadyRead(10000));
        const QByteArray address = m_bus.readLine().trimmed();
        QVERIFY(!address.isEmpty());
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        QDBusConnection stub = QDBusConnection::connectToBus(QString::fromUtf8(address), QStringLiteral("stub"));
        QVERIFY(stub.isConnected());
        QVERIFY(stub.registerService(kNotifications));
        QVERIFY(stub.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &m_stub,
                                    QDBusConnection::ExportAllSlots));

        AddToolPages(m_catalogue, IpHelper::Instance());
        m_pages = std::make_unique<PageSet>(m_catalogue, PageLimits::Current());
    }

    void cleanupTestCase()
    {
        m_pages.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("stub"));
        m_bus.kill();
        m_bus.waitForFinished();
    }

    void pingRunReadOffThePage()
    {
        RunRecorder recorder(*m_pages, nullptr, m_dir.filePath(QStringLiteral("ping.sqlite")));
        QSignalSpy stored(&recorder, &RunRecorder::Stored);
        auto* ping = static_cast<PingPage*>(m_pages->Page(kPagePing));
        ping->Settings().SetEchoRequestsNumber(2);
        for (int run = 0; run < 2; ++run) {
            recorder.RunStarted(kPagePing, RunOrigin::Hand);
            QCOMPARE(ping->Start(QStringLiteral("127.0.0.1")), PageWorker::kStarted);
            ping->WaitUntilIdle();
            recorder.RunEnded(kPagePing);
        }
        QCOMPARE(stored.size(), 2);
        // An end without a run (no worker could start) keeps nothing.
        recorder.RunStarted(kPagePing, RunOrigin::Hand);
        recorder.RunEnded(kPagePing);
        QCOMPARE(stored.size(), 2);
        RunStore store(m_dir.filePath(QStringLiteral("ping.sqlite")));
        QVERIFY(store.Open());
        // The second run is its own host row and replies, not the first's too.
        const std::optional<RunRecord> run = store.Load(stored.at(1).at(0).toLongLong());
        QVERIFY(run);
        QCOMPARE(run->target, QStringLiteral("127.0.0.1"));
        QCOMPARE(run->origin, RunOrigin::Hand);
        QCOMPARE(Shape(*run), (QStringList{"0 127.0.0.1", "1 127.0.0.1", "1 127.0.0.1"}));
        QCOMPARE(run->settings.value(QLatin1String("EchoRequestsNumber")).toInt(), 2);
        QVERIFY(run->started <= run->ended);
    }

    void nothingSentWithoutANotificationService()
    {
        QDBusConnection stub(QStringLiteral("stub"));
        QVERIFY(stub.unregisterService(kNotifications));
        QVERIFY(!ChangeNotifier::Notify(QStringLiteral("summary"), QStringLiteral("body")));
        // Nothing waits on the bus for the service to come.
        QVERIFY(stub.registerService(kNotifications));
        QTest::qWait(200);
        QCOMPARE(m_stub.summaries, QStringList());
        QVERIFY(ChangeNotifier::Notify(QStringLiteral("summary"), QStringLiteral("body")));
        QTRY_COMPARE(m_stub.summaries, QStringList{"summary"});
        m_stub.summaries.clear();
        m_stub.bodies.clear();
    }

    void changedScheduledRunIsNotified()
    {
        int listener = -1;
        const quint16 port = Listen(listener);
        QVERIFY(port != 0);
        auto* scan = static_cast<ScanPage*>(m_pages->Page(kPageScan));
        scan->Settings().SetScanPorts(true);
        scan->Settings().SetShowHostName(false);
        PortEntry entry;
        entry.port = port;
        entry.description = QStringLiteral("TEST");
        scan->Ports().SetItems({{entry, true}});

        RunRecorder recorder(*m_pages, nullptr, m_dir.filePath(QStringLiteral("scan.sqlite")));
        QSignalSpy stored(&recorder, &RunRecorder::Stored);
        QSignalSpy changed(&recorder, &RunRecorder::Changed);
        // As the window does it.
        connect(&recorder, &RunRecorder::Changed, this,
                [](const RunRecord&, const RunRecord& after, const QList<RunDiff::Change>& changes) {
                    ChangeNotifier::Notify(ChangeNotifier::Summary(after, changes.size()),
                                           ChangeNotifier::Body(changes));
                });

        RunScan(recorder, RunOrigin::Schedule);
        ::close(listener);
        // A hand run in between is not the schedule's previous run, and tells no one.
        RunScan(recorder, RunOrigin::Hand);
        QCOMPARE(changed.size(), 0);
        RunScan(recorder, RunOrigin::Schedule);
        QCOMPARE(stored.size(), 3);
        QCOMPARE(changed.size(), 1);
        const auto changes = changed.at(0).at(2).value<QList<RunDiff::Change>>();
        QCOMPARE(changes, (QList<RunDiff::Change>{{RunDiff::Kind::PortClosed, "127.0.0.1", "TEST", ""}}));
        // Each run holds its own hosts only, of the six rows the page shows:
        // the port before the listener closed, none after.
        const auto before = changed.at(0).at(0).value<RunRecord>();
        const auto after = changed.at(0).at(1).value<RunRecord>();
        QCOMPARE(after.target, QStringLiteral("127.0.0.1 - 127.0.0.2"));
        QCOMPARE(Hosts(before), (QStringList{"127.0.0.1: TEST", "127.0.0.2: "}));
        QCOMPARE(Hosts(after), (QStringList{"127.0.0.1: ", "127.0.0.2: "}));

        QTRY_COMPARE(m_stub.summaries.size(), 1);
        QCOMPARE(m_stub.summaries.constFirst(), QStringLiteral("Scanner 127.0.0.1 - 127.0.0.2: 1 changes"));
        QVERIFY2(m_stub.bodies.constFirst().contains(QStringLiteral("Port closed: 127.0.0.1 (TEST)")),
                 qPrintable(m_stub.bodies.constFirst()));
    }
};

QTEST_GUILESS_MAIN(TestRecorder)
#include "tst_recorder.moc"
