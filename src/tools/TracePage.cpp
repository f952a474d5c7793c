#include "tools/TracePage.h"

#include "netstack/IpHelper.h"
#include "pages/PageIds.h"
#include "tools/ToolRows.h"
#include "tools/TraceProber.h"
#include "tools/TraceRows.h"

#include <algorithm>

TracePage::TracePage(const IpHelper& ipHelper)
    : HostToolPage(kPageTrace, &TracePage::Worker, QString::fromLatin1(kHistorySection)), m_ipHelper(ipHelper)
{
    TracePage::LoadSettings();
}

TracePage::~TracePage()
{
    Close();
}

void TracePage::SaveSettings()
{
    m_settings.Save();
}

void TracePage::LoadSettings()
{
    m_settings.Load();
    History().Load();
}

int TracePage::Worker(PageWorker* worker)
{
    auto* page = static_cast<TracePage*>(worker);
    if (!page)
        return -1;
    page->Run();
    page->OnWorkerDone();
    return 0;
}

void TracePage::Run()
{
    // The run's settings, once: changes made meanwhile apply to the next run.
    const QString host = Host();
    TraceProber::Plan plan;
    plan.hops = Overrides().hops.value_or(m_settings.Hops());
    plan.requestsPerHop = Overrides().count.value_or(m_settings.EchoRequestsNumber());
    const DWORD timeout = DWORD(std::max(Overrides().timeout.value_or(m_settings.TimeOut()), 0));
    const DWORD size = DWORD(m_settings.SendBufferSize());
    const bool showHostName = m_settings.ShowHostName();

    RowTree& tree = GetDisplayTree();
    RowItem* pending = nullptr;
    {
        auto lock = LockUpdate();
        pending = tree.InsertItem(TraceRows::Pending(host));
    }
    UpdateView();

    TraceResult result;
    result.target = ToolTarget::Resolve(m_ipHelper, host);
    if (result.target.resolved) {
        plan.destination = result.target.address;
        TraceProber prober([this, &plan, timeout, size](BYTE ttl) {
            return EchoSender(m_ipHelper, timeout, size).Send(plan.destination, ttl);
        });
        result.hops = prober.Run(plan, [this] { return IsStopRequested(); });
        // Only a row that shows its address can show the name.
        if (showHostName && !result.hops.empty() && result.hops.back().ShowsAddress()) {
            QString name;
            if (m_ipHelper.ResolveAddress(name, result.hops.back().address) == 1)
                result.lastHopName = name;
        }
    }
    {
        auto lock = LockUpdate();
        ToolRows::DeleteIfListed(tree, pending);
        TraceRows::Insert(tree, host, result);
    }
    SetReached(!result.hops.empty() && result.hops.back().Reached(plan.destination));
    UpdateView();
}
