#pragma once

#include <QtGlobal>

#include <atomic>

// The scanner's four settings in "Settings\Scanner". The options page sets
// them on the UI thread while a scan reads them, so each is atomic on its own.
class ScanSettings
{
public:
    static constexpr const char* kSection = "Settings\\Scanner";
    static constexpr quint32 kDefaultTimeOut = 500; // ms
    static constexpr quint32 kMaxTimeOut = 100000;  // the options page's bound

    bool ShowHostName() const { return m_showHostName.load() != 0; }
    bool ShowAliveHostOnly() const { return m_showAliveHostOnly.load() != 0; }
    // Wait for an echo reply, and the time-out of a port's connect, in ms.
    quint32 TimeOut() const { return m_timeOut.load(); }
    bool ScanPorts() const { return m_scanPorts.load() != 0; }
    void SetShowHostName(bool on) { m_showHostName = on ? 1 : 0; }
    void SetShowAliveHostOnly(bool on) { m_showAliveHostOnly = on ? 1 : 0; }
    void SetTimeOut(quint32 ms) { m_timeOut = ms; }
    void SetScanPorts(bool on) { m_scanPorts = on ? 1 : 0; }

    // Missing values take the defaults: names off, all hosts, 500 ms, no ports.
    // The time-out is unsigned: a stored -1 is 4294967295 ms, read as the
    // options page's upper bound so that a silent host still ends.
    void Load();
    void Save() const;

private:
    // Stored integers are used as read: non-zero is on.
    std::atomic<int> m_showHostName{0};
    std::atomic<int> m_showAliveHostOnly{0};
    std::atomic<quint32> m_timeOut{kDefaultTimeOut};
    std::atomic<int> m_scanPorts{0};
};
