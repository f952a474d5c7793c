#include "pages/InfoPage.h"

#include "pages/WorkerLoop.h"

InfoPage::InfoPage(int pageId, Runs runs, bool keepsRunning)
    : PageWorker(pageId, &InfoPage::Work), m_runs(runs), m_keepsRunning(keepsRunning)
{
}

int InfoPage::Work(PageWorker* page)
{
    auto* self = static_cast<InfoPage*>(page);
    if (self->m_runs == Runs::Periodically)
        return WorkerLoop::RunPeriodic(self);
    return WorkerLoop::RunOnce(self, self->m_runs == Runs::OnceKeepingRows);
}

void InfoPage::Attach(OutputList* list)
{
    const bool running = IsBusy();
    if (!running)
        Start();
    PageWorker::Attach(list);
    // Hidden, it read only what it reports, or slept through its period.
    if (running && KeepsRunning())
        WakeWorker();
}

void InfoPage::Detach()
{
    if (IsBusy() && !KeepsRunning())
        RequestStop();
    PageWorker::Detach();
}

void InfoPage::SetLimits(const PageLimits& limits)
{
    PageWorker::SetLimits(limits);
    m_workerTree.SetMaxItems(limits.maxItems);
    m_refreshPeriod.store(limits.refreshPeriodMs);
}

void InfoPage::PrepareTree(RowTree& tree) const
{
    tree.Reset();
    tree.SetColumns(Columns());
}

void InfoPage::PrepareUpdate()
{
    GetDisplayTree().MergeFrom(m_workerTree);
}
