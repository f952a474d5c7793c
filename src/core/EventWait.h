#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

class QEventLoop;

// A lock around some state that other threads change and one thread waits
// on. A change wakes the waiters (nothing polls); waiting on the
// application's thread serves its events meanwhile, since what it waits for
// may need that thread.
class EventWait
{
public:
    EventWait() = default;
    EventWait(const EventWait&) = delete;
    EventWait& operator=(const EventWait&) = delete;

    std::unique_lock<std::mutex> Lock() const { return std::unique_lock(m_lock); }
    // With the lock held, after a change: wakes every waiter.
    void Wake();

    // Returns once `done` holds; `done` runs with the lock held. On the
    // application's thread it serves events while it waits.
    void Until(const std::function<bool()>& done);
    // The same without serving events: only for a wait whose end never
    // needs the calling thread.
    void BlockUntil(const std::function<bool()>& done);

private:
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<QEventLoop*> m_loops; // event-serving waits in progress
};
