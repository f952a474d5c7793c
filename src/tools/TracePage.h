#pragma once

#include "tools/HostToolPage.h"
#include "tools/TraceProber.h"
#include "tools/TraceSettings.h"

#include <atomic>
#include <chrono>

class IpHelper;

// Trace route (page 22): echo requests with a growing TTL, listed as one row
// per hop (address, hop number, mean time) under a row for the host. With
// "RepeatUntilStopped" (or a number of rounds asked for) the path is probed
// round after round until Stop, each hop's row showing its figures over
// every round.
class TracePage : public HostToolPage
{
public:
    static constexpr const char* kHistorySection = "Settings\\Trace\\History";
    // A repeating run starts a round at most this often.
    static constexpr std::chrono::milliseconds kRoundPeriod{1000};

    // Loads the settings and the history.
    explicit TracePage(const IpHelper& ipHelper);
    ~TracePage() override;

    // The options page writes the settings through here, then SaveSettings.
    TraceSettings& Settings() { return m_settings; }
    const TraceSettings& Settings() const { return m_settings; }

    void SaveSettings() override;
    void LoadSettings() override;
    void ClearRows() override;
    void Attach(OutputList* list) override;
    // A repeating run's figures are hidden while no such run is listed.
    int HiddenColumnCount() const override;

    // The rounds the last run started (one cut short by Stop included): 0
    // for a single run. Read once the page is idle.
    int LastRunRounds() const { return m_rounds.load(); }

    // Tests run rounds back to back; before Start.
    void SetRoundPeriod(std::chrono::milliseconds period) { m_roundPeriod = period; }

protected:
    void ApplyUpdate() override;

private:
    // What every run takes from the settings once, at its start.
    struct RunSettings
    {
        TraceProber::Plan plan;
        DWORD timeout = 0;
        DWORD size = 0;
        bool showHostName = false;
    };

    static int Worker(PageWorker* page);
    void Run();
    TraceProber::Probe Prober(const RunSettings& run);
    // One trace of the path, each hop listed once.
    void RunOnce(const RunSettings& run, RowItem* hostRow);
    // Rounds until Stop, or `rounds` of them (0: until Stop).
    void RunRounds(const RunSettings& run, RowItem* hostRow, int rounds);
    // Whether the display tree lists a repeating run, for HiddenColumnCount.
    // Under the update lock, before the list hears of a change.
    void NoteListedRounds();
    // Sleeps until `deadline`; true when a stop was requested.
    bool WaitUntil(std::chrono::steady_clock::time_point deadline);
    // The host name of an address, or an empty text when none is found.
    QString HostName(const EchoAddress& address) const;

    const IpHelper& m_ipHelper;
    TraceSettings m_settings;
    std::atomic<bool> m_listsRounds{false};
    std::atomic<int> m_rounds{0};
    std::chrono::milliseconds m_roundPeriod = kRoundPeriod;
};
