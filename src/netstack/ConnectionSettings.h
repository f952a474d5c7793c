#pragma once

#include <atomic>

// The display settings of the TCP connections and UDP listeners pages, kept in
// "Settings\Connections". The workers read them for every row while the
// options page may write them.
class ConnectionSettings
{
public:
    static constexpr const char* kSection = "Settings\\Connections";

    bool ShowHostName() const { return m_showHostName.Get(); }
    bool ShowPortName() const { return m_showPortName.Get(); }
    bool ExcludeListenPorts() const { return m_excludeListenPorts.Get(); }
    bool ExcludeLocalIP() const { return m_excludeLocalIP.Get(); }
    // The Process column; on unless the user turned it off.
    bool ShowProcess() const { return m_showProcess.Get(); }
    void SetShowHostName(bool on) { m_showHostName.Set(on); }
    void SetShowPortName(bool on) { m_showPortName.Set(on); }
    void SetExcludeListenPorts(bool on) { m_excludeListenPorts.Set(on); }
    void SetExcludeLocalIP(bool on) { m_excludeLocalIP.Set(on); }
    void SetShowProcess(bool on) { m_showProcess.Set(on); }

    // Missing values read as 0, "ShowProcess" as 1.
    void Load();
    void Save() const;

private:
    class Value
    {
    public:
        explicit Value(int value = 0) : m_value(value) {}
        bool Get() const { return m_value.load() != 0; }
        int Raw() const { return m_value.load(); }
        void Set(bool on) { m_value.store(on ? 1 : 0); }
        void SetRaw(int value) { m_value.store(value); }

    private:
        std::atomic<int> m_value{0}; // stored integers are used as read: non-zero is on
    };

    Value m_showHostName;
    Value m_showPortName;
    Value m_excludeListenPorts;
    Value m_excludeLocalIP;
    Value m_showProcess{1};
};
