#pragma once

#include "tools/EchoReply.h"
#include "tools/ProbePool.h"
#include "tools/StopSignal.h"

#include <QtGlobal>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <vector>

class IpHelper;

// Echo requests to a few hosts at once, each host's at the interval until the
// run's stop. A request waits for its answer on a thread of a pool, so that a
// lost one does not hold back the next: requests keep their pace whatever the
// time-out. One thread (the run's) adds hosts, steps and finishes.
class ContinuousPing
{
public:
    static constexpr int kMaxHosts = 4;
    // Requests of one host waiting at once; beyond, the next one waits for
    // an answer (a dead host at a short interval and a long time-out).
    static constexpr int kMaxWaiting = 16;

    struct Answer
    {
        int host = 0;       // as AddHost numbered it
        qint64 sentAt = 0;  // ms since the epoch
        EchoReply reply;
    };
    using Clock = std::chrono::steady_clock;

    ContinuousPing(const IpHelper& ipHelper, DWORD timeout, DWORD size, std::chrono::milliseconds interval,
                   StopSignal& stop);
    // Waits for the requests under way: the stop ends them at once.
    ~ContinuousPing();
    ContinuousPing(const ContinuousPing&) = delete;
    ContinuousPing& operator=(const ContinuousPing&) = delete;

    // Its first request goes out with the next Step. Returns its number.
    int AddHost(const EchoAddress& address);
    int HostCount() const { return int(m_hosts.size()); }
    // Any thread: the current or next Step returns at once.
    void Wake();

    // Sends the requests that are due, then waits until the next is due, an
    // answer came, the stop or a Wake. Appends the answers that came, each
    // host's in the order sent.
    void Step(std::vector<Answer>& answers);
    // After the stop: waits for the requests under way and appends what
    // answered before it. A request the stop cut short is left out: it has
    // no answer to count.
    void Finish(std::vector<Answer>& answers);

private:
    struct Host
    {
        EchoAddress address;
        Clock::time_point due;
        int nextSequence = 0;
        int nextListed = 0; // answers are handed on in this order
        int waiting = 0;
        std::map<int, Answer> done; // sequence -> answer, until listed; m_lock
        std::vector<int> cutShort;  // sequences the stop ended; m_lock
    };

    void Send(int host, Clock::time_point now);
    void Collect(std::vector<Answer>& answers);
    Clock::time_point NextDue() const;

    const IpHelper& m_ipHelper;
    const DWORD m_timeout;
    const DWORD m_size;
    const Clock::duration m_interval;
    StopSignal& m_stop;
    std::vector<Host> m_hosts;
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_woken = false;  // m_lock
    bool m_stopped = false; // m_lock
    StopSignal::Watch m_stopWatch;
    // Last: its threads use everything above until it is gone.
    ProbePool m_pool{kMaxHosts * kMaxWaiting};
};
