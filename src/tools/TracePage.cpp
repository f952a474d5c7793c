#include "tools/TracePage.h"

#include "netstack/IpHelper.h"
#include "pages/PageIds.h"
#include "tools/ToolRows.h"
#include "tools/TraceProber.h"
#include "tools/TraceRows.h"
#include "tools/ToolColumns.h"

#include <algorithm>

namespace {

// The host name of an address, or an empty text when none is found.
QString HostName(const IpHelper& ipHelper, const EchoAddress& address)
{
    if (address.ipv6)
        return ipHelper.CanResolve() ? IpHelper::ReverseName(address.v6) : QString();
    QString name;
    return ipHelper.ResolveAddress(name, address.v4) == 1 ? name : QString();
}

} // namespace

TracePage::TracePage(const IpHelper& ipHelper)
    : HostToolPage(kPageTrace, &TracePage::Worker, QString::fromLatin1(kHistorySection)), m_ipHelper(ipHelper)
{
    SetColumns(ToolColumns::kTrace);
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

    const ToolTarget target = ToolTarget::Resolve(m_ipHelper, host);
    if (!target.resolved) {
        {
            auto lock = LockUpdate();
            ToolRows::DeleteIfListed(tree, pending);
            TraceResult result;
            result.target = target;
            TraceRows::Insert(tree, host, result);
        }
        SetReached(false);
        UpdateView();
        return;
    }

    // The host row goes below the pending one, and each hop joins it as soon
    // as it and every hop before it are settled.
    RowItem* hostRow = nullptr;
    {
        auto lock = LockUpdate();
        hostRow = TraceRows::InsertHost(tree, host);
    }
    UpdateView();
    plan.destination = target.address;
    RowItem* lastRow = nullptr;
    TraceProber prober([this, &plan, timeout, size](BYTE ttl) {
        return EchoSender(m_ipHelper, timeout, size, StopWake().Descriptor()).Send(plan.destination, ttl);
    });
    const std::vector<TraceHop> hops = prober.Run(
        plan, [this] { return IsStopRequested(); },
        [this, &tree, hostRow, &lastRow](int index, const TraceHop& hop) {
            {
                auto lock = LockUpdate();
                lastRow = TraceRows::AppendHop(tree, hostRow, hop, index + 1);
            }
            UpdateView();
        },
        &StopWake());
    // Only a row that shows its address can show the name.
    QString name;
    if (showHostName && !hops.empty() && hops.back().ShowsAddress() && !IsStopRequested())
        name = HostName(m_ipHelper, hops.back().address);
    {
        auto lock = LockUpdate();
        if (!name.isEmpty())
            TraceRows::NameHop(tree, hostRow, lastRow, hops.back(), int(hops.size()), name);
        ToolRows::DeleteIfListed(tree, pending);
    }
    SetReached(!hops.empty() && hops.back().Reached(plan.destination));
    UpdateView();
}
