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
    // Bound first: a worker started here hands its first pass to the list
    // instead of reading as a hidden page does.
    PageWorker::Attach(list);
    if (!running)
        Start();
    else if (KeepsRunning())
        WakeWorker(); // hidden, it read only what it reports, or slept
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
