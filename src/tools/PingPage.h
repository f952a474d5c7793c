#pragma once

#include "tools/EchoSettings.h"
#include "tools/HostToolPage.h"

class IpHelper;

// Ping (page 21): a number of echo requests to one host, one after another,
// listed as one row per request under a row for the host.
class PingPage : public HostToolPage
{
public:
    static constexpr const char* kSection = "Settings\\Ping";
    static constexpr const char* kHistorySection = "Settings\\Ping\\History";

    // Loads the settings and the history.
    explicit PingPage(const IpHelper& ipHelper);
    ~PingPage() override;

    // The options page writes the settings through here, then SaveSettings.
    EchoSettings& Settings() { return m_settings; }
    const EchoSettings& Settings() const { return m_settings; }

    void SaveSettings() override;
    void LoadSettings() override;

private:
    static int Worker(PageWorker* page);
    void Run();

    const IpHelper& m_ipHelper;
    EchoSettings m_settings;
};
