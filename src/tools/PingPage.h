#pragma once

#include "graph/GraphModel.h"
#include "tools/HostToolPage.h"
#include "tools/PingSettings.h"
#include "tools/PingSummary.h"

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

class ContinuousPing;
class IpHelper;

// Ping (page 21): a number of echo requests to one host, one after another,
// listed as one row per request under a row for the host. Started by hand
// with "UntilStopped" set, it pings at the interval until stopped instead,
// up to four hosts at once, each host row with a summary row first, and
// draws each host's round-trip times in its graph.
class PingPage : public HostToolPage
{
public:
    static constexpr const char* kSection = "Settings\\Ping";
    static constexpr const char* kHistorySection = "Settings\\Ping\\History";
    static constexpr int kMaxHosts = 4;

    enum class Added { Yes, NotRunning, Already, Full };

    // Loads the settings and the history.
    explicit PingPage(const IpHelper& ipHelper);
    ~PingPage() override;

    // The options page writes the settings through here, then SaveSettings.
    PingSettings& Settings() { return m_settings; }
    const PingSettings& Settings() const { return m_settings; }

    void SaveSettings() override;
    void LoadSettings() override;
    // The window's Start: with "UntilStopped" set, the run takes more hosts
    // from its return on.
    int Start(const QVariant& first = {}, const QVariant& second = {}) override;

    // UI thread, while a run until stopped goes on: another host joins it.
    Added AddHost(const QString& host);
    bool TakesMoreTargets() const override;
    // AddHost, with the status bar's words for what it did.
    QString AddTarget(const QString& host) override;

    // Whether the run going on pings until stopped.
    bool IsContinuous() const;
    // From the start of a run until stopped to the start of a single run:
    // one series per host, named and grouped by the host's text.
    GraphModel* Graph() override;
    // The last run's figures per host, in the order the hosts were pinged
    // (a host that did not resolve has none). Read once the page is idle.
    std::vector<std::pair<QString, PingSummary>> LastSummaries() const;
    // The host rows the last run added: one, or one per host of a run until
    // stopped. Read once the page is idle.
    int LastRunHostRows() const { return m_lastRunHostRows.load(); }

protected:
    // Lists the replies of a run's hosts under their own host rows.
    void ApplyUpdate() override;

private:
    struct HostRun;

    static int Worker(PageWorker* page);
    void Run();
    void RunOnce(const QString& host);
    // The hosts come through AddHost, the first from Start.
    void RunUntilStopped();
    // The hosts added since the last call.
    QStringList TakeAdded();
    void StartHost(const QString& host, ContinuousPing& ping, std::vector<HostRun>& hosts);
    void KeepSummaries(const std::vector<HostRun>& hosts);

    const IpHelper& m_ipHelper;
    PingSettings m_settings;
    GraphModel m_graph;
    std::atomic<bool> m_showGraph{false};

    mutable std::mutex m_runLock;
    bool m_continuous = false;          // m_runLock
    QStringList m_runHosts;             // accepted by the run, m_runLock
    QStringList m_added;                // not yet taken by the worker, m_runLock
    ContinuousPing* m_ping = nullptr;   // m_runLock
    std::vector<std::pair<QString, PingSummary>> m_summaries; // m_runLock
    std::atomic<int> m_lastRunHostRows{0};
    // The host rows of the run until stopped, under the update lock; only
    // compared until found among the tree's rows.
    std::vector<RowItem*> m_runRows;
};
