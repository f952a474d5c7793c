#pragma once

#include "pages/PageWorker.h"

#include <atomic>

// Base of the information pages: adds the worker-side tree that the worker
// fills without lock and that UpdateView merges into the display tree. A
// page is its BuildPass; the base runs it as the page runs.
class InfoPage : public PageWorker
{
public:
    enum class Runs
    {
        Periodically,    // a pass every "RefreshPeriod" ms while shown
        Once,            // one pass per showing, on a fresh worker tree
        OnceKeepingRows, // one pass per showing over the previous rows
    };

    InfoPage(int pageId, Runs runs, bool keepsRunning = false);

    void SaveSettings() override {}
    void LoadSettings() override {}
    void ClearRows() override {}
    // Starts an idle worker first; wakes a running one for a pass now, so
    // that a page shown again shows current rows at once.
    void Attach(OutputList* list) override;
    // Stops the worker after its pass unless the page keeps running.
    void Detach() override;
    // Both trees and the refresh period.
    void SetLimits(const PageLimits& limits) override;
    bool KeepsRunning() const override { return m_keepsRunning; }

    // One pass into `tree` (the worker tree, on the worker thread); false
    // when the system query failed or a stop request was seen, which ends
    // the worker and keeps the rows of the last good pass on display.
    virtual bool BuildPass(RowTree& tree) = 0;
    // The pass of a page that keeps running while hidden, where only what it
    // reports (the status bar) is seen: by default the whole pass. A page
    // whose hidden pass leaves `tree` alone must still answer as BuildPass.
    virtual bool BuildPassBehind(RowTree& tree) { return BuildPass(tree); }

    // "RefreshPeriod" in milliseconds.
    int GetRefreshPeriod() const { return m_refreshPeriod.load(); }
    // Touched only by the worker thread.
    RowTree& GetWorkerTree() { return m_workerTree; }
    // Resets `tree` and gives it the page's columns.
    void PrepareTree(RowTree& tree) const;
    void PrepareWorkerTree() { PrepareTree(m_workerTree); }
    // Whether the worker tree holds a whole pass: a new worker then goes on
    // from it instead of rebuilding every row. Worker thread.
    bool WorkerTreeWhole() const { return m_workerTreeWhole; }
    void SetWorkerTreeWhole(bool whole) { m_workerTreeWhole = whole; }

protected:
    void PrepareUpdate() override;

private:
    // The worker procedure of every information page.
    static int Work(PageWorker* page);

    const Runs m_runs;
    const bool m_keepsRunning;
    std::atomic<int> m_refreshPeriod{GeneralSettings::kDefaultRefreshPeriod};
    RowTree m_workerTree;
    // Written by one worker at a time; the next starts after it returned.
    bool m_workerTreeWhole = false;
};
