#pragma once

#include "tools/ScheduleClock.h"

#include <atomic>

// A scheduler clock that moves only when the test moves it; a sleeper
// wakes when it reaches the sleeper's due time. Counts how often it is read,
// so a test can tell a sleeping scheduler from a polling one.
class ManualClock : public ScheduleClock
{
public:
    explicit ManualClock(const QDateTime& start) : m_now(start.toSecsSinceEpoch()) {}

    QDateTime Now() const override
    {
        ++m_reads;
        return QDateTime::fromSecsSinceEpoch(m_now.load());
    }

    void SleepUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& wake, const QDateTime& due,
                    const std::function<bool()>& woken) override
    {
        // The scheduler's lock is held here: the sleeper's members are
        // atomics, so Set never takes a lock of its own before that one.
        m_sleeperLock = lock.mutex();
        m_sleeperWake = &wake;
        wake.wait(lock, [&] { return woken() || (due.isValid() && m_now.load() >= due.toSecsSinceEpoch()); });
    }

    void Advance(qint64 seconds) { Set(QDateTime::fromSecsSinceEpoch(m_now.load() + seconds)); }
    void Set(const QDateTime& time)
    {
        m_now = time.toSecsSinceEpoch();
        std::mutex* lock = m_sleeperLock.load();
        std::condition_variable* wake = m_sleeperWake.load();
        if (lock && wake) {
            // Under the sleeper's lock: it is either before its check or waiting.
            std::lock_guard locked(*lock);
            wake->notify_all();
        }
    }

    int Reads() const { return m_reads.load(); }

private:
    std::atomic<qint64> m_now;
    mutable std::atomic<int> m_reads{0};
    // The scheduler's, for as long as it lives.
    std::atomic<std::mutex*> m_sleeperLock{nullptr};
    std::atomic<std::condition_variable*> m_sleeperWake{nullptr};
};
