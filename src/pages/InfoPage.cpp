#include "pages/InfoPage.h"

#include "pages/PageIds.h"

InfoPage::InfoPage(int pageId, WorkerProc worker, bool keepsRunning)
    : PageWorker(pageId, worker), m_keepsRunning(keepsRunning)
{
}

InfoPage::~InfoPage()
{
    // The worker uses the worker tree, which dies before the base.
    Close();
}

void InfoPage::Attach(OutputList* list)
{
    if (!IsBusy())
        Start();
    PageWorker::Attach(list);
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

void InfoPage::PrepareWorkerTree()
{
    m_workerTree.Reset();
    const PageColumns columns = ColumnsOfPage(PageId());
    m_workerTree.SetColumnCount(columns.count);
    for (int col = 0; col < columns.count; ++col)
        m_workerTree.SetColumnHeader(col, columns.stringIds[col]);
}

void InfoPage::ApplyUpdate()
{
    // The worker waits inside UpdateView meanwhile, so its tree holds still.
    GetDisplayTree().MergeFrom(m_workerTree);
    PageWorker::ApplyUpdate();
}
