#include "tools/ScheduleClock.h"

#include <algorithm>
#include <chrono>

namespace {

// A change of time zone moves local due times without notice: look again
// at least this often.
constexpr std::chrono::seconds kLongestSleep{60};

} // namespace

QDateTime SystemScheduleClock::Now() const
{
    // From the seconds count, not by cutting the time of day: in the hour
    // that a change back to standard time repeats, that would pick the
    // wrong one of the two.
    return QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());
}

void SystemScheduleClock::SleepUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& wake,
                                     const QDateTime& due, const std::function<bool()>& woken)
{
    // An absolute time on the system clock: a clock set forward, or a wake
    // from suspend, ends the wait when the time has come.
    using std::chrono::system_clock;
    system_clock::time_point until = system_clock::now() + kLongestSleep;
    if (due.isValid())
        until = std::min(until, system_clock::time_point(std::chrono::milliseconds(due.toMSecsSinceEpoch())));
    wake.wait_until(lock, until, woken);
}
