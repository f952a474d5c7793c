#pragma once

#include "pages/PageWorker.h"

// Base of the information pages: adds the worker-side tree that the worker
// fills without lock and that UpdateView merges into the display tree.
class InfoPage : public PageWorker
{
public:
    InfoPage(int pageId, WorkerProc worker, bool keepsRunning = false);
    ~InfoPage() override;

    void SaveSettings() override {}
    void LoadSettings() override {}
    void ClearRows() override {}
    // Starts an idle worker first.
    void Attach(OutputList* list) override;
    // Stops the worker after its pass unless the page keeps running.
    void Detach() override;
    // Both trees and the refresh period.
    void SetLimits(const PageLimits& limits) override;

    // "RefreshPeriod" in milliseconds.
    int GetRefreshPeriod() const { return m_refreshPeriod.load(); }
    // Touched only by the worker thread (and by the merge while the worker
    // waits inside UpdateView).
    RowTree& GetWorkerTree() { return m_workerTree; }
    // Reset the worker tree and give it the page's columns.
    void PrepareWorkerTree();

    bool KeepsRunning() const { return m_keepsRunning; }

protected:
    void ApplyUpdate() override;

private:
    const bool m_keepsRunning;
    std::atomic<int> m_refreshPeriod{GeneralSettings::kDefaultRefreshPeriod};
    RowTree m_workerTree;
};
