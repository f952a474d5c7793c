#include "NetworkLab.h"

#include "platform/LastError.h"
#include "platform/LinuxIcmp.h"

#include <QTest>

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/icmp6.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr DWORD kUntouched = 0xFFFFFFFF;

struct Echo
{
    DWORD count = 0;
    ICMP_ECHO_REPLY reply{};
    QByteArray data;
};

// One request on a handle of its own, as the access layer sends it.
Echo SendEcho(const char* destination, WORD size, BYTE ttl = 0, DWORD timeout = 2000, char fill = 'a')
{
    Echo echo;
    const HANDLE handle = LinuxIcmp::IcmpCreateFile();
    if (handle == INVALID_HANDLE_VALUE)
        return echo;
    QByteArray request(size, fill);
    std::vector<char> buffer(sizeof(ICMP_ECHO_REPLY) + size);
    auto* reply = reinterpret_cast<ICMP_ECHO_REPLY*>(buffer.data());
    reply->RoundTripTime = kUntouched;
    IP_OPTION_INFORMATION options{ttl, 0, 0, 0, 0};
    echo.count = LinuxIcmp::IcmpSendEcho(handle, inet_addr(destination), request.data(), size,
                                         ttl ? &options : nullptr, buffer.data(), DWORD(buffer.size()), timeout);
    echo.reply = *reply;
    echo.data = QByteArray(buffer.data() + reply->Data, reply->DataSize);
    LinuxIcmp::IcmpCloseHandle(handle);
    return echo;
}

struct Echo6
{
    DWORD count = 0;
    ICMPV6_ECHO_REPLY reply{};
    QByteArray data;
};

IN6_ADDR Ipv6(const char* text)
{
    IN6_ADDR address{};
    inet_pton(AF_INET6, text, address.u);
    return address;
}

bool operator==(const IN6_ADDR& a, const IN6_ADDR& b)
{
    return std::memcmp(a.u, b.u, sizeof a.u) == 0;
}

// The same over IPv6; `zone` names the interface of a link-local address.
Echo6 SendEcho6(const char* destination, WORD size, BYTE hops = 0, DWORD timeout = 2000, const char* zone = nullptr)
{
    Echo6 echo;
    const HANDLE handle = LinuxIcmp::Icmp6CreateFile();
    if (handle == INVALID_HANDLE_VALUE)
        return echo;
    QByteArray request(size, 'a');
    std::vector<char> buffer(sizeof(ICMPV6_ECHO_REPLY) + size);
    auto* reply = reinterpret_cast<ICMPV6_ECHO_REPLY*>(buffer.data());
    reply->RoundTripTime = kUntouched;
    IP_OPTION_INFORMATION options{hops, 0, 0, 0, 0};
    const IN6_ADDR target = Ipv6(destination);
    echo.count = LinuxIcmp::Icmp6SendEcho(handle, &target, zone ? if_nametoindex(zone) : 0, request.data(), size,
                                          hops ? &options : nullptr, buffer.data(), DWORD(buffer.size()), timeout);
    echo.reply = *reply;
    echo.data = QByteArray(buffer.data() + sizeof(ICMPV6_ECHO_REPLY), reply->DataSize);
    LinuxIcmp::IcmpCloseHandle(handle);
    return echo;
}

// Datagram ICMP sockets are allowed when the caller's group is in range;
// otherwise the module falls back to a raw socket (root may open one).
const char* RangeFor(bool raw)
{
    return raw ? "1 0" : "0 2147483647";
}

} // namespace

class TestIcmpEcho : public QObject
{
    Q_OBJECT

    void socketKinds()
    {
        QTest::addColumn<bool>("raw");
        QTest::newRow("datagram socket") << false;
        QTest::newRow("raw socket") << true;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(::geteuid() == 0, "these tests build network namespaces: run them as root");
        QVERIFY(NetworkLab::EnterPrivateNetwork());
    }

    void loopbackEcho_data() { socketKinds(); }
    void loopbackEcho()
    {
        QFETCH(bool, raw);
        QVERIFY(NetworkLab::SetPingGroupRange(RangeFor(raw)));
        const HANDLE handle = LinuxIcmp::IcmpCreateFile();
        QVERIFY(handle != INVALID_HANDLE_VALUE);
        QCOMPARE(LinuxIcmp::IsRaw(handle), raw);
        LinuxIcmp::IcmpCloseHandle(handle);

        const Echo echo = SendEcho("127.0.0.1", 32);
        QCOMPARE(echo.count, 1u);
        QCOMPARE(echo.reply.Status, IP_SUCCESS);
        QCOMPARE(echo.reply.Address, inet_addr("127.0.0.1"));
        QCOMPARE(echo.reply.DataSize, WORD(32));
        QCOMPARE(echo.data, QByteArray(32, 'a'));
        QCOMPARE(echo.reply.Options.Ttl, BYTE(64));
        QVERIFY(echo.reply.RoundTripTime < 1000);

        const Echo empty = SendEcho("127.0.0.1", 0);
        QCOMPARE(empty.reply.Status, IP_SUCCESS);
        QCOMPARE(empty.reply.DataSize, WORD(0));
    }

    void loopbackEcho6_data() { socketKinds(); }
    void loopbackEcho6()
    {
        QFETCH(bool, raw);
        QVERIFY(NetworkLab::SetPingGroupRange(RangeFor(raw)));
        const HANDLE handle = LinuxIcmp::Icmp6CreateFile();
        QVERIFY(handle != INVALID_HANDLE_VALUE);
        QCOMPARE(LinuxIcmp::IsRaw(handle), raw);
        // A handle of one family does not send the other's requests.
        char request = 'a';
        char reply[sizeof(ICMPV6_ECHO_REPLY) + 1];
        QCOMPARE(LinuxIcmp::IcmpSendEcho(handle, inet_addr("127.0.0.1"), &request, 1, nullptr, reply, sizeof reply, 500),
                 0u);
        QCOMPARE(LastError::Get(), IP_BAD_REQ);
        LinuxIcmp::IcmpCloseHandle(handle);

        const Echo6 echo = SendEcho6("::1", 32);
        QCOMPARE(echo.count, 1u);
        QCOMPARE(echo.reply.Status, IP_SUCCESS);
        QVERIFY(echo.reply.Address == Ipv6("::1"));
        QCOMPARE(echo.reply.DataSize, WORD(32));
        QCOMPARE(echo.data, QByteArray(32, 'a'));
        QCOMPARE(echo.reply.HopLimit, BYTE(64));
        QVERIFY(echo.reply.RoundTripTime < 1000);
    }

    // ICMPv6 errors read as the IPv4 statuses of the same meaning.
    void statusOf6_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("code");
        QTest::addColumn<uint>("status");
        QTest::newRow("no route") << int(ICMP6_DST_UNREACH) << 0 << uint(IP_DEST_NET_UNREACHABLE);
        QTest::newRow("prohibited") << int(ICMP6_DST_UNREACH) << 1 << uint(IP_DEST_PROT_UNREACHABLE);
        QTest::newRow("beyond scope") << int(ICMP6_DST_UNREACH) << 2 << uint(IP_DEST_NET_UNREACHABLE);
        QTest::newRow("address") << int(ICMP6_DST_UNREACH) << 3 << uint(IP_DEST_HOST_UNREACHABLE);
        QTest::newRow("port") << int(ICMP6_DST_UNREACH) << 4 << uint(IP_DEST_PORT_UNREACHABLE);
        QTest::newRow("reject route") << int(ICMP6_DST_UNREACH) << 6 << uint(IP_DEST_PROT_UNREACHABLE);
        QTest::newRow("too big") << int(ICMP6_PACKET_TOO_BIG) << 0 << uint(IP_PACKET_TOO_BIG);
        QTest::newRow("hop limit") << int(ICMP6_TIME_EXCEEDED) << 0 << uint(IP_TTL_EXPIRED_TRANSIT);
        QTest::newRow("reassembly") << int(ICMP6_TIME_EXCEEDED) << 1 << uint(IP_TTL_EXPIRED_REASSEM);
        QTest::newRow("parameter") << int(ICMP6_PARAM_PROB) << 1 << uint(IP_PARAM_PROBLEM);
        QTest::newRow("other") << 200 << 0 << uint(IP_GENERAL_FAILURE);
    }

    void statusOf6()
    {
        QFETCH(int, type);
        QFETCH(int, code);
        QFETCH(uint, status);
        QCOMPARE(uint(LinuxIcmp::StatusOf6(std::uint8_t(type), std::uint8_t(code))), status);
    }

    // Several tools at once: every reply reaches the request that asked.
    void concurrentRequests_data() { socketKinds(); }
    void concurrentRequests()
    {
        QFETCH(bool, raw);
        QVERIFY(NetworkLab::SetPingGroupRange(RangeFor(raw)));
        constexpr int kThreads = 6, kRequests = 40;
        std::atomic<int> good{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([t, &good] {
                const WORD size = WORD(8 + t);
                const char fill = char('A' + t);
                for (int i = 0; i < kRequests; ++i) {
                    const Echo echo = SendEcho("127.0.0.1", size, 0, 2000, fill);
                    if (echo.reply.Status == IP_SUCCESS && echo.data == QByteArray(size, fill))
                        ++good;
                }
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        QCOMPARE(good.load(), kThreads * kRequests);
    }

    void replyBufferTooSmall()
    {
        const HANDLE handle = LinuxIcmp::IcmpCreateFile();
        QVERIFY(handle != INVALID_HANDLE_VALUE);
        char request = 'a';
        char reply[sizeof(ICMP_ECHO_REPLY) - 1];
        QCOMPARE(LinuxIcmp::IcmpSendEcho(handle, inet_addr("127.0.0.1"), &request, 1, nullptr, reply, sizeof reply, 500),
                 0u);
        QCOMPARE(LastError::Get(), IP_BUF_TOO_SMALL);
        LinuxIcmp::IcmpCloseHandle(handle);
    }

    void withoutTheRight()
    {
        QVERIFY(NetworkLab::SetPingGroupRange(RangeFor(true)));
        HANDLE handle = nullptr;
        std::uint32_t error = 0;
        NetworkLab::RunWithoutCapabilities([&] {
            handle = LinuxIcmp::IcmpCreateFile();
            error = LastError::Get();
        });
        QCOMPARE(handle, INVALID_HANDLE_VALUE);
        QCOMPARE(error, std::uint32_t(EPERM));
    }

    // Across the lab: routers answer time exceeded, the target echoes, the
    // blackhole stays silent and the reject rules answer unreachable.
    void lab_data() { socketKinds(); }
    void lab()
    {
        QFETCH(bool, raw);
        const NetworkLab::Lab lab(QStringLiteral("icmp"));
        QVERIFY2(lab.IsUp(), "scripts/lab.sh up failed");
        struct Case
        {
            const char* destination;
            BYTE ttl;
            IP_STATUS status;
            const char* from;
            DWORD count;
        };
        const Case cases[] = {
            {"198.18.2.10", 1, IP_TTL_EXPIRED_TRANSIT, "198.18.0.254", 1},
            {"198.18.2.10", 2, IP_TTL_EXPIRED_TRANSIT, "198.18.1.2", 1},
            {"198.18.2.10", 3, IP_SUCCESS, "198.18.2.10", 1},
            {"198.18.2.11", 0, IP_SUCCESS, "198.18.2.11", 1},
            {"198.18.4.1", 0, IP_DEST_PROT_UNREACHABLE, "198.18.1.2", 1}, // admin-prohibited
            {"198.18.5.1", 0, IP_DEST_NET_UNREACHABLE, "198.18.1.2", 1},
            {"198.18.6.1", 0, IP_DEST_HOST_UNREACHABLE, "198.18.1.2", 1},
        };
        std::vector<Echo> results;
        Echo silent;
        const bool joined = NetworkLab::RunInNamespace(lab.Namespace("c"), [&] {
            NetworkLab::SetPingGroupRange(RangeFor(raw));
            for (const Case& c : cases)
                results.push_back(SendEcho(c.destination, 32, c.ttl));
            silent = SendEcho("198.18.3.1", 32, 0, 300);
        });
        QVERIFY(joined);
        for (size_t i = 0; i < std::size(cases); ++i) {
            const Case& c = cases[i];
            const QByteArray where = QByteArray(c.destination) + " ttl " + QByteArray::number(c.ttl);
            const QByteArray status = where + ": status " + QByteArray::number(results[i].reply.Status);
            QVERIFY2(results[i].reply.Status == c.status, status.constData());
            QVERIFY2(results[i].reply.Address == inet_addr(c.from), where.constData());
            QVERIFY2(results[i].count == c.count, where.constData());
        }
        QCOMPARE(silent.count, 0u);
        QCOMPARE(silent.reply.Status, IP_REQ_TIMED_OUT);
        QCOMPARE(silent.reply.RoundTripTime, kUntouched);
    }

    // The same across the lab's IPv6 side, and a link-local router named
    // with its zone.
    void lab6_data() { socketKinds(); }
    void lab6()
    {
        QFETCH(bool, raw);
        const NetworkLab::Lab lab(QStringLiteral("icmp6"));
        QVERIFY2(lab.IsUp(), "scripts/lab.sh up failed");
        struct Case
        {
            const char* destination;
            BYTE hops;
            IP_STATUS status;
            const char* from;
            BYTE replyHops;
        };
        const Case cases[] = {
            {"2001:db8:2::10", 1, IP_TTL_EXPIRED_TRANSIT, "2001:db8::fe", 64},
            {"2001:db8:2::10", 2, IP_TTL_EXPIRED_TRANSIT, "2001:db8:1::2", 63},
            {"2001:db8:2::10", 3, IP_SUCCESS, "2001:db8:2::10", 62},
            {"2001:db8:2::11", 0, IP_SUCCESS, "2001:db8:2::11", 62},
            {"2001:db8:4::1", 0, IP_DEST_PROT_UNREACHABLE, "2001:db8:1::2", 63}, // admin-prohibited
            {"2001:db8:5::1", 0, IP_DEST_NET_UNREACHABLE, "2001:db8:1::2", 63},  // no route
            {"2001:db8:6::1", 0, IP_DEST_HOST_UNREACHABLE, "2001:db8:1::2", 63}, // address unreachable
        };
        std::vector<Echo6> results;
        Echo6 silent, linkLocal;
        const bool joined = NetworkLab::RunInNamespace(lab.Namespace("c"), [&] {
            NetworkLab::SetPingGroupRange(RangeFor(raw));
            for (const Case& c : cases)
                results.push_back(SendEcho6(c.destination, 32, c.hops));
            silent = SendEcho6("2001:db8:3::1", 32, 0, 300);
            linkLocal = SendEcho6("fe80::fe", 32, 0, 2000, "eth0");
            linkLocal.reply.ScopeId = linkLocal.reply.ScopeId == if_nametoindex("eth0") ? 1 : 0;
        });
        QVERIFY(joined);
        for (size_t i = 0; i < std::size(cases); ++i) {
            const Case& c = cases[i];
            const QByteArray where = QByteArray(c.destination) + " hops " + QByteArray::number(c.hops);
            const QByteArray status = where + ": status " + QByteArray::number(results[i].reply.Status);
            QVERIFY2(results[i].reply.Status == c.status, status.constData());
            QVERIFY2(results[i].reply.Address == Ipv6(c.from), where.constData());
            QVERIFY2(results[i].count == 1, where.constData());
            // Only an echo's hop limit is the reply's own; errors carry the router's.
            if (c.status == IP_SUCCESS)
                QVERIFY2(results[i].reply.HopLimit == c.replyHops, where.constData());
        }
        QCOMPARE(silent.count, 0u);
        QCOMPARE(silent.reply.Status, IP_REQ_TIMED_OUT);
        QCOMPARE(silent.reply.RoundTripTime, kUntouched);
        QCOMPARE(linkLocal.reply.Status, IP_SUCCESS);
        QVERIFY(linkLocal.reply.Address == Ipv6("fe80::fe"));
        QCOMPARE(linkLocal.reply.ScopeId, ULONG(1)); // eth0's index, as the reply said
        QCOMPARE(linkLocal.reply.HopLimit, BYTE(64));
    }
};

QTEST_GUILESS_MAIN(TestIcmpEcho)
#include "tst_icmpecho.moc"
