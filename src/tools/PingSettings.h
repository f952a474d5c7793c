#pragma once

#include "tools/EchoSettings.h"

// Ping's settings in "Settings\Ping": the echo values, and beside them the
// continuous run: "UntilStopped" (requests go on at "Interval" ms until the
// user stops them) and "Interval".
class PingSettings : public EchoSettings
{
public:
    static constexpr int kDefaultInterval = 1000;
    // As the system's ping allows: faster than 200 ms for root only.
    static constexpr int kMinInterval = 200;
    static constexpr int kMinIntervalPrivileged = 10;
    static constexpr int kMaxInterval = 3600000;

    // The shortest interval this process may use.
    static int MinInterval() { return MinInterval(Privileged()); }
    static int MinInterval(bool privileged) { return privileged ? kMinIntervalPrivileged : kMinInterval; }
    static bool Privileged();

    bool UntilStopped() const { return m_untilStopped.load() != 0; }
    int Interval() const { return m_interval.load(); }
    void SetUntilStopped(bool on) { m_untilStopped.store(on ? 1 : 0); }
    void SetInterval(int ms) { m_interval.store(ms); }

    // Out-of-range values read as the nearest bound, as the echo values do.
    void Load(const QString& section);
    void Save(const QString& section) const;

private:
    std::atomic<int> m_untilStopped{0};
    std::atomic<int> m_interval{kDefaultInterval};
};
