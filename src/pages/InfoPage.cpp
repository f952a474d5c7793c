#include "pages/InfoPage.h"

#include "pages/PageIds.h"
#include "core/GeneralSettings.h"

InfoPage::InfoPage(int pageId, WorkerProc worker, bool keepsRunning)
    : PageWorker(pageId, worker), m_keepsRunning(keepsRunning)
{
}

InfoPage::~InfoPage()
{
    // The worker uses the worker tree, which dies before the base.
    Shutdown();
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

int InfoPage::GetRefreshPeriod() const
{
    std::lock_guard lock(m_settingsLock);
    return GeneralSettings::RefreshPeriod();
}

void InfoPage::PrepareWorkerTree()
{
    m_workerTree.Reset();
    const PageColumns columns = ColumnsOfPage(PageId());
    m_workerTree.SetColumnCount(columns.count);
    for (int col = 0; col < columns.count; ++col)
        m_workerTree.SetColumnHeader(col, columns.stringIds[col]);
}

bool InfoPage::KeepsRunning() const
{
    std::lock_guard lock(m_keepRunningLock);
    return m_keepsRunning;
}

void InfoPage::SetKeepsRunning(bool keepsRunning)
{
    std::lock_guard lock(m_keepRunningLock);
    m_keepsRunning = keepsRunning;
}

void InfoPage::ApplyUpdate()
{
    // The worker waits inside UpdateView meanwhile, so its tree holds still.
    GetDisplayTree().MergeFrom(m_workerTree);
    PageWorker::ApplyUpdate();
}
