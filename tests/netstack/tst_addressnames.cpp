// Reverse lookups for the connection pages, against a stub name server on
// this test's own loopback (a network namespace of its own, and a private
// resolv.conf that points there) and against lookups the test controls.
#include "ListedPage.h"
#include "PrivateResolver.h"
#include "StubNameServer.h"

#include "netstack/AddressNames.h"
#include "netstack/IpHelper.h"
#include "netstack/TcpConnectionsPage.h"
#include "pages/OnePass.h"
#include "pages/OutputList.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QtTest>

#include <arpa/inet.h>
#include <net/if.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Every lookup that reaches the name server gives up after this.
constexpr auto kResolverTimeout = 2s;

quint32 Ipv4(const char* text)
{
    in_addr address{};
    inet_pton(AF_INET, text, &address);
    return address.s_addr;
}

// A lookup the test holds: it answers from a table, and a closed gate keeps
// every lookup waiting. Lookups keep it alive: they may outlive the test.
class HeldLookup : public std::enable_shared_from_this<HeldLookup>
{
public:
    AddressNames::Lookup Function()
    {
        return [self = shared_from_this(), this](quint32 address) {
            std::unique_lock lock(m_mutex);
            ++m_calls[address];
            ++m_running;
            m_mostRunning = std::max(m_mostRunning, m_running);
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return m_open; });
            --m_running;
            ++m_finished[address];
            m_changed.notify_all();
            const auto name = m_names.find(address);
            return name != m_names.end() ? name->second : QString();
        };
    }

    void SetName(quint32 address, const QString& name)
    {
        std::lock_guard lock(m_mutex);
        m_names[address] = name;
    }
    void SetOpen(bool open)
    {
        std::lock_guard lock(m_mutex);
        m_open = open;
        m_changed.notify_all();
    }
    // Opens the gate after `delay` unless it is opened before.
    void OpenAfter(std::chrono::milliseconds delay)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, delay, [this] { return m_open; });
        m_open = true;
        m_changed.notify_all();
    }
    bool WaitRunning(int count)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, 10s, [&] { return m_running == count; });
    }
    int Calls(quint32 address)
    {
        std::lock_guard lock(m_mutex);
        return m_calls[address];
    }
    int Finished(quint32 address)
    {
        std::lock_guard lock(m_mutex);
        return m_finished[address];
    }
    int MostRunning()
    {
        std::lock_guard lock(m_mutex);
        return m_mostRunning;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = true;
    int m_running = 0;
    int m_mostRunning = 0;
    std::map<quint32, QString> m_names;
    std::map<quint32, int> m_calls;
    std::map<quint32, int> m_finished;
};

// A network namespace of the test's own with the loopback up, and a resolver
// that asks only the stub there.
QString EnterLab()
{
    QString error = EnterPrivateResolver("127.0.0.1 localhost\n",
                                         QByteArray("nameserver 127.0.0.1\noptions attempts:1 timeout:")
                                             + QByteArray::number(kResolverTimeout.count()) + '\n');
    if (!error.isEmpty())
        return error;
    // Names come from the hosts file and the name server only.
    QFile nsswitch(QStringLiteral("/tmp/quillon-nsswitch.conf"));
    if (!nsswitch.open(QIODevice::WriteOnly | QIODevice::Truncate) || nsswitch.write("hosts: files dns\n") <= 0)
        return QStringLiteral("writing nsswitch.conf");
    nsswitch.close();
    const bool bound = mount("/tmp/quillon-nsswitch.conf", "/etc/nsswitch.conf", nullptr, MS_BIND, nullptr) == 0;
    nsswitch.remove();
    if (!bound)
        return QStringLiteral("nsswitch.conf: %1").arg(strerror(errno));
    if (unshare(CLONE_NEWNET) != 0)
        return QStringLiteral("unshare: %1").arg(strerror(errno));
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq request{};
    std::strcpy(request.ifr_name, "lo");
    request.ifr_flags = IFF_UP | IFF_LOOPBACK | IFF_RUNNING;
    const bool up = fd >= 0 && ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    if (fd >= 0)
        ::close(fd);
    return up ? QString() : QStringLiteral("loopback: %1").arg(strerror(errno));
}

} // namespace

class TestAddressNames : public QObject
{
    Q_OBJECT

public:
    explicit TestAddressNames(QString labError) : m_labError(std::move(labError)) {}

private:
    QString m_labError;
    StubNameServer m_server;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_labError.isEmpty(), qPrintable(m_labError));
        const QString error = m_server.Start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // The number first, the name once the server has given it; asked once.
    void nameArrivesWhileTheCallerGoesOn()
    {
        const quint32 address = Ipv4("198.18.5.1");
        m_server.Answer(address, "one.lab.example", 300ms);
        AddressNames names(IpHelper::Instance());
        QCOMPARE(names.Arrivals(), quint64(0));
        QCOMPARE(names.NameOrNumber(address), QStringLiteral("198.18.5.1"));
        QTRY_COMPARE(names.NameOrNumber(address), QStringLiteral("one.lab.example"));
        QCOMPARE(names.Arrivals(), quint64(1));
        for (int pass = 0; pass < 100; ++pass)
            QCOMPARE(names.NameOrNumber(address), QStringLiteral("one.lab.example"));
        QCOMPARE(m_server.Questions(address), 1);
    }

    // A server that never answers holds a lookup for its whole time-out:
    // the caller never waits for it, and the wildcard is never asked about.
    void silentServerNeverHoldsTheCaller()
    {
        const quint32 silent = Ipv4("198.18.5.2");
        m_server.NeverAnswer(silent);
        AddressNames names(IpHelper::Instance());
        QElapsedTimer timer;
        timer.start();
        for (int pass = 0; pass < 20; ++pass) {
            QCOMPARE(names.NameOrNumber(silent), QStringLiteral("198.18.5.2"));
            QCOMPARE(names.NameOrNumber(0), QStringLiteral("0.0.0.0"));
        }
        QVERIFY2(timer.elapsed() < std::chrono::milliseconds(kResolverTimeout).count() / 2,
                 qPrintable(QString::number(timer.elapsed())));
        QTRY_COMPARE(m_server.Questions(silent), 1);
        QCOMPARE(m_server.Questions(0), 0);
        QCOMPARE(names.Arrivals(), quint64(0));
    }

    void answersAndFailuresAreKept()
    {
        const auto lookup = std::make_shared<HeldLookup>();
        const quint32 known = Ipv4("198.18.1.1");
        const quint32 unknown = Ipv4("198.18.1.2");
        lookup->SetName(known, QStringLiteral("known.example"));
        AddressNames names(lookup->Function());
        names.NameOrNumber(known);
        names.NameOrNumber(unknown);
        QTRY_COMPARE(lookup->Finished(known) + lookup->Finished(unknown), 2);
        for (int pass = 0; pass < 100; ++pass) {
            QCOMPARE(names.NameOrNumber(known), QStringLiteral("known.example"));
            QCOMPARE(names.NameOrNumber(unknown), QStringLiteral("198.18.1.2"));
        }
        QCOMPARE(lookup->Calls(known), 1);
        QCOMPARE(lookup->Calls(unknown), 1);
    }

    // Past its lifetime an answer is asked again; the old name shows until
    // the new one is there, and a failure gets its chance again too.
    void expiredAnswersAreAskedAgain()
    {
        const auto lookup = std::make_shared<HeldLookup>();
        const quint32 known = Ipv4("198.18.1.1");
        const quint32 unknown = Ipv4("198.18.1.2");
        lookup->SetName(known, QStringLiteral("old.example"));
        AddressNames::Limits limits;
        limits.nameLifetime = 1ms;
        limits.failureLifetime = 1ms;
        AddressNames names(lookup->Function(), limits);
        QTRY_COMPARE(names.NameOrNumber(known), QStringLiteral("old.example"));
        names.NameOrNumber(unknown);
        QTRY_COMPARE(lookup->Finished(unknown), 1);

        lookup->SetOpen(false);
        lookup->SetName(known, QStringLiteral("new.example"));
        lookup->SetName(unknown, QStringLiteral("late.example"));
        QTest::qWait(5);
        QCOMPARE(names.NameOrNumber(known), QStringLiteral("old.example"));
        QCOMPARE(names.NameOrNumber(unknown), QStringLiteral("198.18.1.2"));
        QVERIFY(lookup->WaitRunning(2));
        lookup->SetOpen(true);
        QTRY_COMPARE(names.NameOrNumber(known), QStringLiteral("new.example"));
        QTRY_COMPARE(names.NameOrNumber(unknown), QStringLiteral("late.example"));
    }

    void lookupsInFlightAreBounded()
    {
        const auto lookup = std::make_shared<HeldLookup>();
        lookup->SetOpen(false);
        AddressNames::Limits limits;
        limits.lookupsInFlight = 3;
        AddressNames names(lookup->Function(), limits);
        QList<quint32> addresses;
        for (int i = 1; i <= 20; ++i) {
            addresses << Ipv4(qPrintable(QStringLiteral("198.18.2.%1").arg(i)));
            lookup->SetName(addresses.last(), QStringLiteral("host%1.example").arg(i));
            names.NameOrNumber(addresses.last());
        }
        QVERIFY(lookup->WaitRunning(3));
        QTest::qWait(50);
        QCOMPARE(lookup->MostRunning(), 3);
        lookup->SetOpen(true);
        for (int i = 0; i < addresses.size(); ++i)
            QTRY_COMPARE(names.NameOrNumber(addresses[i]), QStringLiteral("host%1.example").arg(i + 1));
        QCOMPARE(lookup->MostRunning(), 3);
        QCOMPARE(names.Arrivals(), quint64(20));
    }

    // Beyond the limit the answers closest to expiring make room.
    void keptAnswersAreBounded()
    {
        const auto lookup = std::make_shared<HeldLookup>();
        AddressNames::Limits limits;
        limits.keptAddresses = 4;
        AddressNames names(lookup->Function(), limits);
        QList<quint32> addresses;
        for (int i = 1; i <= 8; ++i) {
            addresses << Ipv4(qPrintable(QStringLiteral("198.18.4.%1").arg(i)));
            lookup->SetName(addresses.last(), QStringLiteral("host%1.example").arg(i));
            QTRY_COMPARE(names.NameOrNumber(addresses.last()), QStringLiteral("host%1.example").arg(i));
        }
        for (int i = 4; i < 8; ++i)
            QCOMPARE(names.NameOrNumber(addresses[i]), QStringLiteral("host%1.example").arg(i + 1));
        QCOMPARE(names.NameOrNumber(addresses[0]), QStringLiteral("198.18.4.1"));
        QTRY_COMPARE(lookup->Calls(addresses[0]), 2);
        for (int i = 4; i < 8; ++i)
            QCOMPARE(lookup->Calls(addresses[i]), 1);
    }

    // Closing a page never waits for a lookup: the lookup ends on its own
    // thread after its owner has gone, and its answer is dropped.
    void destructionNeverWaitsForALookup()
    {
        const auto lookup = std::make_shared<HeldLookup>();
        lookup->SetOpen(false);
        auto names = std::make_unique<AddressNames>(lookup->Function());
        const quint32 address = Ipv4("198.18.3.1");
        names->NameOrNumber(address);
        QVERIFY(lookup->WaitRunning(1));
        // Were the destruction to wait, only this would end it.
        std::thread watchdog([lookup] { lookup->OpenAfter(5s); });
        names.reset();
        QCOMPARE(lookup->Finished(address), 0);
        lookup->SetOpen(true);
        watchdog.join();
        QTRY_COMPARE(lookup->Finished(address), 1);
    }

    // The TCP page with host names on: a pass never waits for a name, rows
    // show numbers until their names arrive, and closing the page never
    // waits for a look-up in progress.
    void tcpPageShowsNumbersUntilNamesArrive()
    {
        const quint32 named = Ipv4("127.0.0.2");
        const quint32 silent = Ipv4("127.0.0.3");
        m_server.Answer(named, "two.lab.example", 300ms);
        m_server.NeverAnswer(silent);
        std::vector<int> sockets;
        const auto cleanup = qScopeGuard([&sockets] {
            for (int fd : sockets)
                ::close(fd);
        });
        for (const quint32 address : {named, silent}) {
            sockaddr_in end{};
            end.sin_family = AF_INET;
            end.sin_addr.s_addr = address;
            const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            socklen_t size = sizeof end;
            QVERIFY(::bind(listener, reinterpret_cast<sockaddr*>(&end), sizeof end) == 0);
            QVERIFY(::listen(listener, 1) == 0);
            QVERIFY(::getsockname(listener, reinterpret_cast<sockaddr*>(&end), &size) == 0);
            const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockets.insert(sockets.end(), {listener, client});
            QVERIFY(::connect(client, reinterpret_cast<sockaddr*>(&end), sizeof end) == 0);
        }

        auto settings = std::make_shared<ConnectionSettings>();
        settings->SetShowHostName(true);
        auto page = ListedPage<TcpConnectionsPage>(IpHelper::Instance(), settings);
        OutputList list;
        const auto remotes = [&page] {
            auto lock = page->LockUpdate();
            RowTree& tree = page->GetDisplayTree();
            QStringList cells;
            for (RowItem* row = tree.GetChildItem(ROW_ROOT); row; row = tree.GetNextSiblingItem(row))
                cells << tree.GetItemText(row, 3);
            return cells;
        };
        QElapsedTimer timer;
        timer.start();
        QVERIFY(OnePass::Run(*page, list));
        QVERIFY2(timer.elapsed() < std::chrono::milliseconds(kResolverTimeout).count() / 2,
                 qPrintable(QString::number(timer.elapsed())));
        QVERIFY2(remotes().contains("127.0.0.2") && remotes().contains("127.0.0.3"), qPrintable(remotes().join(',')));

        QTRY_VERIFY((OnePass::Run(*page, list), remotes().contains("two.lab.example")));
        QVERIFY(remotes().contains("127.0.0.3"));
        QCOMPARE(m_server.Questions(named), 1);

        timer.restart();
        page.reset();
        QVERIFY2(timer.elapsed() < std::chrono::milliseconds(kResolverTimeout).count() / 2,
                 qPrintable(QString::number(timer.elapsed())));
    }
};

int main(int argc, char** argv)
{
    // Before any thread, so that every lookup sees the lab.
    const QString labError = EnterLab();
    QCoreApplication app(argc, argv);
    TestAddressNames test(labError);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_addressnames.moc"
