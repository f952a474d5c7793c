#pragma once

#include "pages/PageWorker.h"
#include "tools/HostHistory.h"
#include "tools/StopSignal.h"

#include <QString>

#include <atomic>
#include <optional>

// Settings a single run may use instead of the stored ones (nothing is
// stored): the window-less program's --count, --timeout, --hops and
// --rounds, and the scheduler's single runs.
struct RunOverrides
{
    std::optional<int> count;   // requests per run (ping) or per hop (trace)
    std::optional<int> timeout; // ms per request
    std::optional<int> hops;    // trace only
    std::optional<int> rounds;  // trace only: repeat this many rounds
    // The window's Start: only then may ping run until stopped and trace
    // repeat as their settings say; any other run (the scheduler's, the
    // window-less program's) ends by itself.
    bool byHand = false;
    bool summary = false;       // ping: a summary row under each host row
};

// Base of the tools aimed at one host (ping, trace): the target of a run,
// the host history and the tool page's shape (a run per Start, rows kept in
// the display tree until the user deletes them).
class HostToolPage : public PageWorker, public HostHistoryOwner
{
public:
    // historySection: e.g. "Settings\\Ping\\History".
    HostToolPage(int pageId, WorkerProc worker, const QString& historySection);
    // Writes the history when a Start changed it.
    ~HostToolPage() override;

    void ClearRows() override;
    // Also wakes whatever the run waits for (an echo reply, the next hop).
    void RequestStop() override;
    // first: the host text (the second is not used). Puts the host on top of
    // the history (an empty text is not kept) and starts a run unless one is
    // running.
    int Start(const QVariant& first = {}, const QVariant& second = {}) override;
    // A run on `host` with `overrides`, leaving the history alone.
    int StartRun(const QString& host, const RunOverrides& overrides = {});
    // As Start, for the scheduler: a single run.
    int StartScheduled(const QString& host);

    // While a run goes on: whether it takes another target (a ping running
    // until stopped does), and adding one; the text tells the status bar
    // what became of it.
    virtual bool TakesMoreTargets() const { return false; }
    virtual QString AddTarget(const QString&) { return {}; }

    const HostHistory& GetHostHistory() const override { return m_history; }
    QStringList TargetHistory() const override { return m_history.Entries(); }

    // Whether the last run that ended heard from its target (ping: a reply;
    // trace: the destination). Read once the page is idle.
    bool LastRunReached() const { return m_reached.load(); }

protected:
    // For the worker: fixed by Start until the run ends.
    const QString& Host() const { return m_host; }
    const RunOverrides& Overrides() const { return m_overrides; }
    void SetReached(bool reached) { m_reached.store(reached); }
    HostHistory& History() { return m_history; }
    // Puts a target the user ran on top of the history.
    void Remember(const QString& host);
    // Raised by RequestStop until the next run starts.
    StopSignal& StopWake() { return m_stopWake; }

private:
    QString m_host;
    RunOverrides m_overrides;
    HostHistory m_history;
    bool m_historyChanged = false;
    std::atomic<bool> m_reached{false};
    StopSignal m_stopWake;
};
