#include "tools/ContinuousPing.h"

#include <QDateTime>

#include <algorithm>

ContinuousPing::ContinuousPing(const IpHelper& ipHelper, DWORD timeout, DWORD size,
                               std::chrono::milliseconds interval, StopSignal& stop)
    : m_ipHelper(ipHelper)
    , m_timeout(timeout)
    , m_size(size)
    , m_interval(interval)
    , m_stop(stop)
    , m_stopWatch(stop, [this] {
        {
            std::lock_guard guard(m_lock);
            m_stopped = true;
        }
        m_changed.notify_all();
    })
{
}

ContinuousPing::~ContinuousPing() = default;

int ContinuousPing::AddHost(const EchoAddress& address)
{
    Host host;
    host.address = address;
    host.due = Clock::now();
    // Requests under way look their host up under the lock.
    std::lock_guard guard(m_lock);
    m_hosts.push_back(std::move(host));
    return int(m_hosts.size()) - 1;
}

void ContinuousPing::Wake()
{
    {
        std::lock_guard guard(m_lock);
        m_woken = true;
    }
    m_changed.notify_all();
}

void ContinuousPing::Step(std::vector<Answer>& answers)
{
    const Clock::time_point now = Clock::now();
    for (int i = 0; i < HostCount(); ++i) {
        Host& host = m_hosts[std::size_t(i)];
        if (now < host.due)
            continue;
        {
            std::lock_guard guard(m_lock);
            if (m_stopped || host.waiting >= kMaxWaiting)
                continue;
        }
        Send(i, now);
    }
    {
        std::unique_lock lock(m_lock);
        m_changed.wait_until(lock, NextDue(), [this] { return m_woken || m_stopped; });
        m_woken = false;
    }
    Collect(answers);
}

void ContinuousPing::Finish(std::vector<Answer>& answers)
{
    {
        std::unique_lock lock(m_lock);
        m_changed.wait(lock, [this] {
            return std::all_of(m_hosts.begin(), m_hosts.end(), [](const Host& host) { return host.waiting == 0; });
        });
    }
    Collect(answers);
}

void ContinuousPing::Send(int index, Clock::time_point now)
{
    Host& host = m_hosts[std::size_t(index)];
    const int sequence = host.nextSequence++;
    // Behind by more than an interval (a slow pass, a full host): no burst
    // to catch up.
    host.due += m_interval;
    if (host.due <= now)
        host.due = now + m_interval;
    {
        std::lock_guard guard(m_lock);
        ++host.waiting;
    }
    const EchoAddress address = host.address;
    const qint64 sentAt = QDateTime::currentMSecsSinceEpoch();
    m_pool.Submit([this, index, sequence, address, sentAt] {
        EchoSender sender(m_ipHelper, m_timeout, m_size, m_stop.Descriptor());
        EchoReply reply = sender.Send(address);
        {
            std::lock_guard guard(m_lock);
            Host& waited = m_hosts[std::size_t(index)];
            --waited.waiting;
            if (reply.cancelled)
                waited.cutShort.push_back(sequence);
            else
                waited.done.emplace(sequence, Answer{index, sentAt, std::move(reply)});
            m_woken = true;
        }
        m_changed.notify_all();
    });
}

void ContinuousPing::Collect(std::vector<Answer>& answers)
{
    std::lock_guard guard(m_lock);
    for (Host& host : m_hosts) {
        for (;;) {
            if (const auto done = host.done.find(host.nextListed); done != host.done.end()) {
                answers.push_back(std::move(done->second));
                host.done.erase(done);
            } else if (const auto cut = std::find(host.cutShort.begin(), host.cutShort.end(), host.nextListed);
                       cut != host.cutShort.end()) {
                host.cutShort.erase(cut);
            } else {
                break;
            }
            ++host.nextListed;
        }
    }
}

ContinuousPing::Clock::time_point ContinuousPing::NextDue() const
{
    // A host with all its requests waiting is woken by an answer instead.
    Clock::time_point next = Clock::now() + std::chrono::seconds(1);
    for (const Host& host : m_hosts) {
        if (host.waiting < kMaxWaiting)
            next = std::min(next, host.due);
    }
    return next;
}
