#pragma once

#include <QDateTime>

#include <condition_variable>
#include <functional>
#include <mutex>

// The scheduler's time: what time it is, and sleeping until a time comes.
// Tests give the scheduler a clock they move by hand.
class ScheduleClock
{
public:
    virtual ~ScheduleClock() = default;

    // Local time, whole seconds.
    virtual QDateTime Now() const = 0;
    // With `lock` (the mutex of `wake`) held: returns once `woken` holds
    // after a notification of `wake`, or once the clock has reached `due`
    // (never for an invalid `due`). May return early; the caller looks again.
    virtual void SleepUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& wake,
                            const QDateTime& due, const std::function<bool()>& woken) = 0;
};

// The system's wall clock.
class SystemScheduleClock : public ScheduleClock
{
public:
    QDateTime Now() const override;
    void SleepUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& wake, const QDateTime& due,
                    const std::function<bool()>& woken) override;
};
