#include "tools/TraceProber.h"

#include "tools/StopSignal.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

namespace {

// The requests of one run, numbered hop by hop: request r of hop h is task
// h * perHop + r. Senders take tasks in that order, only within the window
// of hops ahead of what is known of the path, and below a limit that only
// shrinks: to the hop the destination answered, or, on a stop, to the hop in
// progress (the lowest one not settled), as the sequential trace would.
// Every member is guarded by `lock`; `stop` is asked under it.
class TaskBoard
{
public:
    TaskBoard(int hops, int perHop, const EchoAddress& destination, const std::function<bool()>& stop)
        : m_perHop(perHop), m_destination(destination), m_limit(qint64(hops) * perHop),
          m_tallies(std::size_t(hops), HopTally(perHop)), m_stop(stop)
    {
    }

    std::mutex& Lock() { return m_lock; }
    std::condition_variable& Changed() { return m_changed; }

    // Next task for a sender, or -1 when none is left. Waits while the next
    // task lies beyond the window.
    qint64 Take()
    {
        std::unique_lock guard(m_lock);
        for (;;) {
            CheckStop();
            if (m_next >= m_limit)
                return -1;
            if (m_next / m_perHop < WindowEnd())
                return m_next++;
            m_changed.wait(guard);
        }
    }

    void Finish(qint64 task, const EchoReply& reply)
    {
        std::lock_guard guard(m_lock);
        const int hop = int(task / m_perHop);
        m_tallies[std::size_t(hop)].Add(int(task % m_perHop), reply);
        // Cut short by the stop: the hop was not finished, so it is not listed.
        if (reply.cancelled)
            m_limit = std::min(m_limit, qint64(hop) * m_perHop);
        // A router's answer shows that the path goes on past its hop; the
        // destination's, that it does not.
        if (reply.answered && reply.address != m_destination)
            m_reach = std::max(m_reach, hop);
        while (m_settled < HopLimit() && Tally(m_settled).Complete()) {
            if (Tally(m_settled).Result().Reached(m_destination))
                m_limit = std::min(m_limit, qint64(m_settled + 1) * m_perHop);
            ++m_settled;
        }
        m_changed.notify_all();
    }

    // With the lock held: the hops that will be listed, and how many of the
    // first of them are settled.
    int HopLimit() const { return int(m_limit / m_perHop); }
    int Settled() const { return std::min(m_settled, HopLimit()); }
    const HopTally& Tally(int hop) const { return m_tallies[std::size_t(hop)]; }
    // For a stop raised from another thread.
    void Wake()
    {
        std::lock_guard guard(m_lock);
        m_changed.notify_all();
    }
    void EndNow()
    {
        m_limit = 0;
        m_changed.notify_all();
    }

    // With the lock held: true when a stop request was seen just now.
    bool CheckStop()
    {
        if (m_stopped || !m_stop())
            return false;
        m_stopped = true;
        // The hop in progress is finished; one not started yet is not probed.
        const int hop = m_settled;
        m_limit = std::min(m_limit, qint64(m_next > qint64(hop) * m_perHop ? hop + 1 : hop) * m_perHop);
        m_changed.notify_all();
        return true;
    }

private:
    // Hops below this may be probed: a few beyond the farthest router that
    // answered, or beyond the settled hops while routers are silent (the
    // hop in progress is always inside, so the run always moves on).
    int WindowEnd() const { return std::max(m_reach + 1, m_settled) + TraceProber::kHopsAhead; }

    std::mutex m_lock;
    std::condition_variable m_changed;
    const int m_perHop;
    const EchoAddress m_destination;
    qint64 m_limit;
    qint64 m_next = 0;
    int m_settled = 0; // hops 0 .. m_settled - 1 have every request ended
    int m_reach = -1;  // the farthest hop a router answered from
    std::vector<HopTally> m_tallies; // per hop
    const std::function<bool()>& m_stop;
    bool m_stopped = false;
};

} // namespace

TraceProber::TraceProber(Probe probe, int requestsInFlight)
    : m_probe(std::move(probe)), m_requestsInFlight(std::max(1, requestsInFlight))
{
}

std::vector<TraceHop> TraceProber::Run(const Plan& plan, const std::function<bool()>& stop,
                                       const HopSettled& settled, StopSignal* wake)
{
    std::vector<TraceHop> hops;
    const int perHop = std::max(1, plan.requestsPerHop);
    // The TTL is one byte.
    const int hopCount = std::min(plan.hops, kMaxHops);
    if (hopCount <= 0 || stop())
        return hops;

    TaskBoard board(hopCount, perHop, plan.destination, stop);
    std::optional<StopSignal::Watch> watch;
    if (wake)
        watch.emplace(*wake, [&board] { board.Wake(); });
    auto sendOne = [this, &board, perHop](qint64 task) { board.Finish(task, m_probe(BYTE(task / perHop + 1))); };
    std::vector<std::thread> senders;
    const int senderCount = int(std::min<qint64>(m_requestsInFlight, qint64(hopCount) * perHop));
    for (int i = 0; i < senderCount; ++i) {
        try {
            senders.emplace_back([&board, sendOne] {
                for (qint64 task = board.Take(); task >= 0; task = board.Take())
                    sendOne(task);
            });
        } catch (const std::system_error&) {
            break; // fewer in flight; with none, this thread sends below
        }
    }

    std::unique_lock lock(board.Lock());
    while (int(hops.size()) < board.HopLimit()) {
        const int hop = int(hops.size());
        if (hop < board.Settled()) {
            hops.push_back(board.Tally(hop).Result());
            if (settled) {
                lock.unlock();
                settled(hop, hops.back());
                lock.lock();
            }
        } else if (board.CheckStop()) {
            continue;
        } else if (senders.empty()) {
            lock.unlock();
            if (const qint64 task = board.Take(); task >= 0)
                sendOne(task);
            lock.lock();
        } else {
            board.Changed().wait(lock);
        }
    }
    board.EndNow();
    lock.unlock();
    for (std::thread& sender : senders)
        sender.join();
    return hops;
}
