#pragma once

#include "tools/EchoSettings.h"

// Trace's settings in "Settings\Trace": the echo values plus "ShowHostName"
// (name of the last hop), "Hops" (the highest TTL) and "RepeatUntilStopped"
// (rounds until Stop instead of a single run).
class TraceSettings : public EchoSettings
{
public:
    static constexpr const char* kSection = "Settings\\Trace";
    static constexpr int kDefaultHops = 32;
    static constexpr int kMinHops = 1;
    static constexpr int kMaxHops = 255; // the TTL is one byte

    bool ShowHostName() const { return m_showHostName.load() != 0; }
    int Hops() const { return m_hops.load(); }
    bool RepeatUntilStopped() const { return m_repeat.load() != 0; }
    void SetShowHostName(bool on) { m_showHostName.store(on ? 1 : 0); }
    void SetHops(int hops) { m_hops.store(hops); }
    void SetRepeatUntilStopped(bool on) { m_repeat.store(on ? 1 : 0); }

    // Out-of-range values read as the nearest bound, as the echo values do.
    void Load();
    void Save() const;

private:
    std::atomic<int> m_showHostName{0}; // stored integers are used as read: non-zero is on
    std::atomic<int> m_hops{kDefaultHops};
    std::atomic<int> m_repeat{0}; // as m_showHostName
};
