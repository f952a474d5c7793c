#include "tools/ScanEvents.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>

namespace {

// The wake descriptor's key: the caller's keys are counters from 0.
constexpr quint64 kWakeKey = ~quint64(0);
constexpr int kEventsPerWait = 1024;

} // namespace

ScanEvents::ScanEvents()
    : m_poll(::epoll_create1(EPOLL_CLOEXEC))
    , m_wake(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
    if (m_wake >= 0)
        Watch(m_wake, EPOLLIN, kWakeKey);
}

ScanEvents::~ScanEvents()
{
    if (m_wake >= 0)
        ::close(m_wake);
    if (m_poll >= 0)
        ::close(m_poll);
}

bool ScanEvents::Watch(int fd, std::uint32_t events, quint64 key)
{
    if (m_poll < 0) {
        errno = EMFILE;
        return false;
    }
    epoll_event event{};
    event.events = events;
    event.data.u64 = key;
    return ::epoll_ctl(m_poll, EPOLL_CTL_ADD, fd, &event) == 0;
}

void ScanEvents::Unwatch(int fd)
{
    if (m_poll >= 0)
        ::epoll_ctl(m_poll, EPOLL_CTL_DEL, fd, nullptr);
}

void ScanEvents::AddDeadline(Clock::time_point when, quint64 key)
{
    m_deadlines.push({when, key});
}

void ScanEvents::Wait(std::chrono::milliseconds wait, std::vector<Ready>& ready, std::vector<quint64>& due)
{
    auto now = Clock::now();
    if (!m_deadlines.empty()) {
        const auto untilDeadline = std::chrono::ceil<std::chrono::milliseconds>(m_deadlines.top().when - now);
        wait = std::clamp(untilDeadline, std::chrono::milliseconds(0), wait);
    }
    std::array<epoll_event, kEventsPerWait> events{};
    int count = -1;
    if (m_poll >= 0) {
        count = ::epoll_wait(m_poll, events.data(), int(events.size()), int(std::min<qint64>(wait.count(), INT_MAX)));
    } else if (wait.count() > 0) {
        ::usleep(useconds_t(std::min<qint64>(wait.count(), 1000) * 1000));
    }
    for (int i = 0; i < count; ++i) {
        if (events[size_t(i)].data.u64 == kWakeKey) {
            eventfd_t drained = 0;
            ::eventfd_read(m_wake, &drained);
            continue;
        }
        ready.push_back({events[size_t(i)].data.u64, events[size_t(i)].events});
    }
    now = Clock::now();
    while (!m_deadlines.empty() && m_deadlines.top().when <= now) {
        due.push_back(m_deadlines.top().key);
        m_deadlines.pop();
    }
}

void ScanEvents::Wake()
{
    if (m_wake >= 0)
        ::eventfd_write(m_wake, 1);
}
