// How a trace turns replies into hops, without sockets: the hop's mean and
// last reply, a repeating trace's figures over rounds, and the concurrent
// prober against the one-hop-after-another algorithm on scripted networks.
#include "pages/RowCells.h"
#include "tools/HopStatistics.h"
#include "tools/TraceHop.h"
#include "tools/TraceProber.h"
#include "tools/TraceRows.h"

#include <QTest>

#include <arpa/inet.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

Q_DECLARE_METATYPE(std::vector<EchoReply>)

namespace {

const IPAddr kTarget = inet_addr("198.18.2.10");

EchoReply Answer(const char* from, IP_STATUS status, DWORD roundTrip)
{
    EchoReply reply;
    reply.address = inet_addr(from);
    reply.status = status;
    reply.roundTripTime = roundTrip;
    reply.dataSize = 32;
    reply.answered = true;
    return reply;
}

EchoReply Lost()
{
    EchoReply reply;
    reply.status = IP_REQ_TIMED_OUT;
    return reply;
}

// A path as a probe sees it: what each TTL answers (missing TTLs past the
// end answer as the destination).
struct ScriptedPath
{
    std::map<int, EchoReply> byTtl;
    EchoReply destination = Answer("198.18.2.10", IP_SUCCESS, 7);

    EchoReply operator()(BYTE ttl) const
    {
        const auto it = byTtl.find(ttl);
        return it != byTtl.end() ? it->second : destination;
    }
};

// The trace as the one-hop-after-another algorithm runs it, as the oracle.
std::vector<TraceHop> Sequential(const ScriptedPath& path, const TraceProber::Plan& plan)
{
    std::vector<TraceHop> hops;
    for (int hop = 0; hop < plan.hops; ++hop) {
        HopTally tally(plan.requestsPerHop);
        for (int request = 0; request < plan.requestsPerHop; ++request)
            tally.Add(request, path(BYTE(hop + 1)));
        hops.push_back(tally.Result());
        if (hops.back().Reached(plan.destination))
            break;
    }
    return hops;
}

QByteArray Describe(const std::vector<TraceHop>& hops)
{
    QByteArray text;
    for (const TraceHop& hop : hops) {
        text += hop.address.Text().toLatin1() + '/' + QByteArray::number(hop.status) + '/'
                + QByteArray::number(hop.roundTripTime) + (hop.answered ? "/a " : "/- ");
    }
    return text;
}

} // namespace

class TestTraceHops : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The mean counts only answered requests (a lost one used to add its
    // preset 0xFFFFFFFF to the sum); the status is the last request's.
    void hopTally_data()
    {
        QTest::addColumn<std::vector<EchoReply>>("requests");
        QTest::addColumn<IP_STATUS>("status");
        QTest::addColumn<DWORD>("roundTrip");
        QTest::addColumn<bool>("showsAddress");
        QTest::addColumn<bool>("reached");
        const EchoReply r10 = Answer("198.18.0.254", IP_TTL_EXPIRED_TRANSIT, 10);
        const EchoReply r11 = Answer("198.18.0.254", IP_TTL_EXPIRED_TRANSIT, 11);
        const EchoReply t12 = Answer("198.18.2.10", IP_SUCCESS, 12);
        const EchoReply t14 = Answer("198.18.2.10", IP_SUCCESS, 14);
        QTest::newRow("truncated mean") << std::vector{r10, r11, r11, r11} << IP_TTL_EXPIRED_TRANSIT << 10u << true
                                        << false;
        QTest::newRow("one lost") << std::vector{t12, Lost(), t14, t14} << IP_SUCCESS << 13u << true << true;
        QTest::newRow("all lost") << std::vector{Lost(), Lost()} << IP_REQ_TIMED_OUT << 0u << false << false;
        // The destination answered, then its last request was lost: the
        // sequential trace stops here all the same, with a status row.
        QTest::newRow("last lost") << std::vector{t12, Lost()} << IP_REQ_TIMED_OUT << 12u << false << true;
    }

    void hopTally()
    {
        QFETCH(std::vector<EchoReply>, requests);
        QFETCH(IP_STATUS, status);
        QFETCH(DWORD, roundTrip);
        QFETCH(bool, showsAddress);
        QFETCH(bool, reached);
        // The order requests end in does not matter, only their places.
        for (bool backwards : {false, true}) {
            HopTally tally(int(requests.size()));
            for (int i = 0; i < int(requests.size()); ++i) {
                const int index = backwards ? int(requests.size()) - 1 - i : i;
                QVERIFY(!tally.Complete());
                tally.Add(index, requests[std::size_t(index)]);
            }
            QVERIFY(tally.Complete());
            const TraceHop hop = tally.Result();
            QCOMPARE(hop.status, status);
            QCOMPARE(hop.roundTripTime, roundTrip);
            QCOMPARE(hop.ShowsAddress(), showsAddress);
            QCOMPARE(hop.Reached(kTarget), reached);
        }
    }

    // A repeating trace's row for one hop, from the requests of its rounds
    // (`perRound` each): addresses, hop, RTT (the truncated mean, as a
    // single run shows it), loss, sent, last, avg, best, worst, jitter.
    void roundFigures_data()
    {
        QTest::addColumn<std::vector<EchoReply>>("requests");
        QTest::addColumn<int>("perRound");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("row");
        const auto r1 = [](DWORD time) { return Answer("198.18.0.254", IP_TTL_EXPIRED_TRANSIT, time); };
        const auto other = [](DWORD time) { return Answer("198.18.9.1", IP_TTL_EXPIRED_TRANSIT, time); };
        const EchoReply refused = Answer("198.18.1.2", IP_DEST_HOST_UNREACHABLE, 3);
        // Jitter: (2 + 1 + 2) / 3.
        QTest::newRow("all answered") << std::vector{r1(10), r1(12), r1(11), r1(13)} << 4 << QString()
                                      << "198.18.0.254|1|11 ms|0.0%|4|13 ms|11.5 ms|10 ms|13 ms|1.7 ms [0]";
        // A lost request between two answers does not break their pair.
        QTest::newRow("lossy, over two rounds") << std::vector{r1(10), Lost(), r1(14), Lost()} << 2 << QString()
                                                << "198.18.0.254|1|12 ms|50.0%|4|14 ms|12.0 ms|10 ms|14 ms|4.0 ms [0]";
        QTest::newRow("one answer: no jitter") << std::vector{Lost(), Lost(), Lost(), r1(7)} << 1 << QString()
                                               << "198.18.0.254|1|7 ms|75.0%|4|7 ms|7.0 ms|7 ms|7 ms| [0]";
        QTest::newRow("never answered") << std::vector{Lost(), Lost(), Lost()} << 1 << QString()
                                        << "ip req timed out|1||100.0%|3||||| [1]";
        // A refusal is no answer of this hop's: lost, its address not listed.
        QTest::newRow("refusals count as lost") << std::vector{refused, r1(5), refused, refused} << 4 << QString()
                                                << "198.18.0.254|1|5 ms|75.0%|4|5 ms|5.0 ms|5 ms|5 ms| [0]";
        QTest::newRow("only refused") << std::vector{refused, refused} << 2 << QString()
                                      << "ip dest host unreachable|1||100.0%|2||||| [1]";
        QTest::newRow("address changes, each listed once")
            << std::vector{r1(10), other(20), r1(10), other(22)} << 1 << QString()
            << "198.18.0.254, 198.18.9.1|1|15 ms|0.0%|4|22 ms|15.5 ms|10 ms|22 ms|10.7 ms [0]";
        QTest::newRow("named") << std::vector{r1(1), r1(2)} << 2 << QStringLiteral("r1.lab")
                               << "r1.lab [198.18.0.254]|1|1 ms|0.0%|2|2 ms|1.5 ms|1 ms|2 ms|1.0 ms [0]";
    }

    void roundFigures()
    {
        QFETCH(std::vector<EchoReply>, requests);
        QFETCH(int, perRound);
        QFETCH(QString, name);
        QFETCH(QString, row);
        HopStatistics figures;
        TraceHop latest;
        for (std::size_t first = 0; first < requests.size(); first += std::size_t(perRound)) {
            HopTally tally(perRound);
            for (int i = 0; i < perRound; ++i)
                tally.Add(i, requests[first + std::size_t(i)]);
            latest = tally.Result();
            figures.Add(latest);
        }
        const RowCells cells = TraceRows::RoundHop(figures, latest, 1, name);
        QStringList texts;
        for (int col = 0; col < cells.ColumnCount(); ++col)
            texts << cells.Text(col);
        QCOMPARE(QStringLiteral("%1 [%2]").arg(texts.join(u'|')).arg(cells.Image()), row);
    }

    void sameHopsAsSequential_data()
    {
        QTest::addColumn<int>("hops");
        QTest::addColumn<int>("perHop");
        QTest::addColumn<int>("destinationTtl"); // 0: never answers
        QTest::addColumn<QList<int>>("silentTtls");
        QTest::addColumn<int>("expected");
        QTest::newRow("three hops") << 32 << 4 << 3 << QList<int>{} << 3;
        QTest::newRow("hop limit 2") << 2 << 4 << 3 << QList<int>{} << 2;
        QTest::newRow("silent router") << 32 << 4 << 3 << QList<int>{2} << 3;
        QTest::newRow("blackholed") << 12 << 3 << 0 << QList<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12} << 12;
        QTest::newRow("next door") << 32 << 1 << 1 << QList<int>{} << 1;
        QTest::newRow("far, many per hop") << 40 << 100 << 30 << QList<int>{5} << 30;
    }

    void sameHopsAsSequential()
    {
        QFETCH(int, hops);
        QFETCH(int, perHop);
        QFETCH(int, destinationTtl);
        QFETCH(QList<int>, silentTtls);
        QFETCH(int, expected);
        ScriptedPath path;
        const int routers = destinationTtl > 0 ? destinationTtl - 1 : 255;
        for (int ttl = 1; ttl <= routers; ++ttl) {
            const QByteArray router = "198.18.1." + QByteArray::number(ttl);
            path.byTtl[ttl] = Answer(router.constData(), IP_TTL_EXPIRED_TRANSIT, DWORD(ttl));
        }
        for (int ttl : silentTtls)
            path.byTtl[ttl] = Lost();
        const TraceProber::Plan plan{kTarget, hops, perHop};
        const std::vector<TraceHop> oracle = Sequential(path, plan);
        QCOMPARE(int(oracle.size()), expected);
        for (int inFlight : {1, 5, TraceProber::kRequestsInFlight}) {
            TraceProber prober(path, inFlight);
            std::vector<TraceHop> told;
            const std::vector<TraceHop> hops = prober.Run(plan, [] { return false; }, [&](int index, const TraceHop& hop) {
                QCOMPARE(index, int(told.size()));
                told.push_back(hop);
            });
            QCOMPARE(Describe(hops), Describe(oracle));
            QCOMPARE(Describe(told), Describe(oracle));
        }
    }

    // Requests go only a few hops past the farthest router that answered:
    // a short path costs little more than the sequential trace, which
    // sends exactly `sequential` requests here.
    void probesWithinWindow_data()
    {
        QTest::addColumn<int>("hops");
        QTest::addColumn<int>("perHop");
        QTest::addColumn<int>("destinationTtl");
        QTest::addColumn<int>("sequential");
        QTest::addColumn<int>("most");
        // Routers at TTL 1 and 2 widen the window to TTL 5 at most.
        QTest::newRow("three hops") << 32 << 4 << 3 << 12 << 20;
        QTest::newRow("three hops, one each") << 32 << 1 << 3 << 3 << 5;
        QTest::newRow("next door") << 32 << 4 << 1 << 4 << 12;
        QTest::newRow("ten hops") << 32 << 3 << 10 << 30 << 39;
        QTest::newRow("hop limit below the window") << 2 << 4 << 10 << 8 << 8;
    }

    void probesWithinWindow()
    {
        QFETCH(int, hops);
        QFETCH(int, perHop);
        QFETCH(int, destinationTtl);
        QFETCH(int, sequential);
        QFETCH(int, most);
        ScriptedPath path;
        for (int ttl = 1; ttl < destinationTtl; ++ttl)
            path.byTtl[ttl] = Answer("198.18.1.1", IP_TTL_EXPIRED_TRANSIT, 1);
        const TraceProber::Plan plan{kTarget, hops, perHop};
        QCOMPARE(int(Sequential(path, plan).size()) * perHop, sequential);
        std::atomic<int> sent{0};
        TraceProber prober([&](BYTE ttl) {
            ++sent;
            // A request takes a moment, as on a network: answers that came
            // back at once would hide requests sent too far ahead.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return path(ttl);
        });
        const std::vector<TraceHop> found = prober.Run(plan, [] { return false; });
        QCOMPARE(Describe(found), Describe(Sequential(path, plan)));
        QVERIFY2(sent >= sequential && sent <= most, QByteArray::number(sent.load()));
    }

    // A hop is told as soon as it and the hops before it are settled: hop 1
    // while hop 2 still waits for its answers, and hop 3, answered at once,
    // only after hop 2.
    void hopsToldAsSettled()
    {
        std::mutex lock;
        std::condition_variable changed;
        QList<int> told;
        bool firstToldWhileSecondWaits = false;
        TraceProber prober([&](BYTE ttl) {
            if (ttl == 1)
                return Answer("198.18.0.254", IP_TTL_EXPIRED_TRANSIT, 1);
            if (ttl > 2)
                return Answer("198.18.2.10", IP_SUCCESS, 1);
            std::unique_lock guard(lock);
            if (changed.wait_for(guard, std::chrono::seconds(10), [&] { return !told.isEmpty(); }))
                firstToldWhileSecondWaits = told == QList<int>{0};
            return Lost();
        });
        prober.Run({kTarget, 32, 2}, [] { return false; }, [&](int index, const TraceHop&) {
            std::lock_guard guard(lock);
            told << index;
            changed.notify_all();
        });
        QVERIFY(firstToldWhileSecondWaits);
        QCOMPARE(told, (QList<int>{0, 1, 2}));
    }

    // All requests of a silent hop wait at once, so the hop costs one
    // time-out: each of them is held until all four are in flight.
    void silentHopRequestsWaitTogether()
    {
        constexpr int kPerHop = 4;
        std::mutex lock;
        std::condition_variable allThere;
        int waiting = 0;
        std::atomic<int> metTogether{0};
        TraceProber prober([&](BYTE ttl) {
            if (ttl == 1)
                return Answer("198.18.0.254", IP_TTL_EXPIRED_TRANSIT, 1);
            if (ttl > 2)
                return Answer("198.18.2.10", IP_SUCCESS, 1);
            std::unique_lock guard(lock);
            ++waiting;
            allThere.notify_all();
            if (allThere.wait_for(guard, std::chrono::seconds(10), [&] { return waiting == kPerHop; }))
                ++metTogether;
            return Lost();
        });
        const std::vector<TraceHop> hops = prober.Run({kTarget, 32, kPerHop}, [] { return false; });
        QCOMPARE(metTogether.load(), kPerHop);
        QCOMPARE(int(hops.size()), 3);
        QVERIFY(!hops[1].ShowsAddress());
        QVERIFY(hops[2].Reached(kTarget));
    }

    // A stop lets the hop in progress finish and lists the hops up to it;
    // a stop before the first hop lists none.
    void stop()
    {
        std::atomic<bool> stopped{false};
        std::mutex lock;
        std::condition_variable answered;
        int nearerAnswers = 0;
        TraceProber prober(
            [&](BYTE ttl) {
                // Hop 3's request may go out ahead of the nearer hops' answers;
                // the stop comes once those are in, so hop 3 is the one in
                // progress.
                if (ttl == 3) {
                    std::unique_lock guard(lock);
                    answered.wait_for(guard, std::chrono::seconds(10), [&] { return nearerAnswers == 4; });
                    guard.unlock();
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    stopped = true;
                } else if (ttl < 3) {
                    std::lock_guard guard(lock);
                    ++nearerAnswers;
                    answered.notify_all();
                }
                return Answer("198.18.1.1", IP_TTL_EXPIRED_TRANSIT, ttl);
            },
            2);
        const std::vector<TraceHop> hops = prober.Run({kTarget, 10, 2}, [&] { return stopped.load(); });
        QCOMPARE(int(hops.size()), 3);
        QCOMPARE(hops[2].roundTripTime, 3u);

        TraceProber never([](BYTE) {
            return Lost();
        });
        QVERIFY(never.Run({kTarget, 10, 2}, [] { return true; }).empty());
    }
};

QTEST_GUILESS_MAIN(TestTraceHops)
#include "tst_tracehops.moc"
