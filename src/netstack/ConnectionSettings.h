#pragma once

#include <memory>
#include <mutex>

// The display settings of the TCP connections and UDP listeners pages, kept in
// "Settings\Connections". Each value has a lock of its own: the workers read
// them for every row while the options page may write them.
class ConnectionSettings
{
public:
    static constexpr const char* kSection = "Settings\\Connections";

    // The one set the window's pages share, read from the store when it is
    // created and kept while a page holds it.
    static std::shared_ptr<ConnectionSettings> Shared();

    bool ShowHostName() const { return m_showHostName.Get(); }
    bool ShowPortName() const { return m_showPortName.Get(); }
    bool ExcludeListenPorts() const { return m_excludeListenPorts.Get(); }
    bool ExcludeLocalIP() const { return m_excludeLocalIP.Get(); }
    void SetShowHostName(bool on) { m_showHostName.Set(on); }
    void SetShowPortName(bool on) { m_showPortName.Set(on); }
    void SetExcludeListenPorts(bool on) { m_excludeListenPorts.Set(on); }
    void SetExcludeLocalIP(bool on) { m_excludeLocalIP.Set(on); }

    // Missing values read as 0.
    void Load();
    void Save() const;

private:
    class Value
    {
    public:
        bool Get() const;
        int Raw() const;
        void Set(bool on);
        void SetRaw(int value);

    private:
        mutable std::mutex m_lock;
        int m_value = 0; // stored integers are used as read: non-zero is on
    };

    Value m_showHostName;
    Value m_showPortName;
    Value m_excludeListenPorts;
    Value m_excludeLocalIP;
};
