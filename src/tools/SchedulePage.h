#pragma once

#include "pages/PageWorker.h"
#include "tools/ScanAddress.h"
#include "tools/ScheduleClock.h"
#include "tools/ToolSchedule.h"

#include <QString>

#include <array>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

// The scheduler (page 24, never shown): the three tools' schedules and the
// state of their scheduled runs. While it runs (Tools > Schedule) its worker
// sleeps until the next schedule is due and then asks the window, with
// WM_SCHEDULE_START, to start that tool; the window goes on through a range
// or a list as each run ends (ScheduledRun).
//
// Tools are named by their page ids (20 scanner, 21 ping, 22 trace). The
// schedules and run states share one lock, never held while the window is
// asked for anything.
class SchedulePage : public PageWorker
{
public:
    explicit SchedulePage(std::shared_ptr<ScheduleClock> clock = std::make_shared<SystemScheduleClock>());
    // Stores the schedules when they changed since they were read or
    // stored: next times moved on and single runs switched off survive a
    // restart.
    ~SchedulePage() override;

    void SaveSettings() override;
    void LoadSettings() override;
    void ClearRows() override {}
    // Stops the scheduler and the continuation of every scheduled run in
    // progress, not the tool runs themselves.
    void RequestStop() override;

    // A copy, and its replacement (the worker looks again at once).
    ToolSchedule Schedule(int tool) const;
    void SetSchedule(int tool, const ToolSchedule& schedule);
    ScheduleClock& Clock() const { return *m_clock; }

    // The run-state of a tool's scheduled run.
    bool IsRunning(int tool) const;
    bool IsToolStopRequested(int tool) const;
    void RequestToolStop(int tool);
    // The schedule came due while the tool ran for the user.
    void SetPending(int tool);
    bool IsPending(int tool) const;
    // Whether it was pending; it no longer is.
    bool TakePending(int tool);
    // Running, stop requested and pending all cleared; the worker looks again.
    void ClearRunState(int tool);
    // The host list entry at the cursor, moving it on; nothing once the list
    // is done (the cursor then starts again).
    std::optional<QString> NextListAddress(int tool);
    // The address after the last one run of the range, while it is not past
    // the range's end; nothing for a range the scanner would refuse.
    std::optional<ScanAddress> NextRangeAddress(int tool);

    // Marks the tool's scheduled run as begun and asks the window to start
    // it, waiting until it has. False, with nothing marked, without a window.
    bool Fire(int tool);

private:
    struct RunState
    {
        bool running = false;
        bool stopRequested = false;
        bool pending = false;
        qsizetype listCursor = 0;
        quint64 rangeIndex = 0; // steps above the range's first address
    };

    static int Worker(PageWorker* page);
    void Run();
    // Fires what is due; returns the earliest time anything can come due.
    QDateTime Pass(std::unique_lock<std::mutex>& lock);
    void Wake();

    std::shared_ptr<ScheduleClock> m_clock;
    mutable std::mutex m_lock;
    std::condition_variable m_wake; // m_lock
    quint64 m_changes = 0;          // counts wakes
    bool m_unsaved = false;         // each value is a write of the whole store
    std::array<ToolSchedule, 3> m_schedules;
    std::array<RunState, 3> m_runs;
};
