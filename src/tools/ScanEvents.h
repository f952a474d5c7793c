#pragma once

#include <QtGlobal>

#include <chrono>
#include <cstdint>
#include <queue>
#include <vector>

// One poll set and one deadline queue for a scan's sockets. Each watched
// descriptor and each deadline carries a key of the caller's; a deadline is
// never taken back: one whose key has meanwhile been answered is for the
// caller to ignore. Wake may be called from any thread.
class ScanEvents
{
public:
    using Clock = std::chrono::steady_clock;

    struct Ready
    {
        quint64 key;
        std::uint32_t events; // EPOLLIN, EPOLLOUT, EPOLLERR ...
    };

    ScanEvents();
    ~ScanEvents();
    ScanEvents(const ScanEvents&) = delete;
    ScanEvents& operator=(const ScanEvents&) = delete;

    // False when the poll set could not be made: errno says why.
    bool Watch(int fd, std::uint32_t events, quint64 key);
    // Before the descriptor is closed.
    void Unwatch(int fd);
    void AddDeadline(Clock::time_point when, quint64 key);

    // Waits until a descriptor is ready, a deadline passes, Wake is called,
    // or `wait` has passed. `ready` gets the ready descriptors, `due` the
    // keys whose deadlines have passed, in deadline order.
    void Wait(std::chrono::milliseconds wait, std::vector<Ready>& ready, std::vector<quint64>& due);
    void Wake();

private:
    struct Deadline
    {
        Clock::time_point when;
        quint64 key;
        bool operator>(const Deadline& other) const { return when > other.when; }
    };

    int m_poll = -1;
    int m_wake = -1;
    std::priority_queue<Deadline, std::vector<Deadline>, std::greater<>> m_deadlines;
};
