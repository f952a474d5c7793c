#include "tools/HostToolPage.h"

HostToolPage::HostToolPage(int pageId, WorkerProc worker, const QString& historySection)
    : PageWorker(pageId, worker, kPriorityBelowNormal), m_history(historySection)
{
}

HostToolPage::~HostToolPage()
{
    Close();
    if (m_historyChanged)
        m_history.Save();
}

void HostToolPage::ClearRows()
{
    auto lock = LockUpdate();
    GetDisplayTree().DeleteAllItems();
}

void HostToolPage::RequestStop()
{
    PageWorker::RequestStop();
    m_stopWake.Raise();
}

void HostToolPage::Remember(const QString& host)
{
    // An empty entry would end the list when it is read back.
    if (!host.isEmpty()) {
        m_history.Add(host);
        m_historyChanged = true;
    }
}

int HostToolPage::Start(const QVariant& first, const QVariant&)
{
    const QString host = first.toString();
    Remember(host);
    RunOverrides overrides;
    overrides.byHand = true;
    return StartRun(host, overrides);
}

int HostToolPage::StartScheduled(const QString& host)
{
    Remember(host);
    return StartRun(host);
}

int HostToolPage::StartRun(const QString& host, const RunOverrides& overrides)
{
    // A running worker reads the target: it stays as it is.
    if (IsBusy())
        return kStartBusy;
    m_host = host;
    m_overrides = overrides;
    m_reached.store(false);
    m_stopWake.Reset();
    return PageWorker::Start();
}
