#pragma once

#include "tools/HostToolPage.h"
#include "tools/TraceSettings.h"

class IpHelper;

// Trace route (page 22): echo requests with a growing TTL, listed as one row
// per hop (address, hop number, mean time) under a row for the host.
class TracePage : public HostToolPage
{
public:
    static constexpr const char* kHistorySection = "Settings\\Trace\\History";

    // Loads the settings and the history.
    explicit TracePage(const IpHelper& ipHelper);
    ~TracePage() override;

    // The options page writes the settings through here, then SaveSettings.
    TraceSettings& Settings() { return m_settings; }
    const TraceSettings& Settings() const { return m_settings; }

    void SaveSettings() override;
    void LoadSettings() override;

private:
    static int Worker(PageWorker* page);
    void Run();

    const IpHelper& m_ipHelper;
    TraceSettings m_settings;
};
