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

    // "RefreshPeriod" in milliseconds.
    int GetRefreshPeriod() const;
    // Touched only by the worker thread (and by the merge while the worker
    // waits inside UpdateView).
    RowTree& GetWorkerTree() { return m_workerTree; }
    // Reset the worker tree and give it the page's columns.
    void PrepareWorkerTree();

    bool KeepsRunning() const;
    void SetKeepsRunning(bool keepsRunning);

protected:
    void ApplyUpdate() override;

private:
    bool m_keepsRunning;              // m_keepRunningLock
    mutable std::mutex m_keepRunningLock;
    mutable std::mutex m_settingsLock;
    RowTree m_workerTree;
};
