#include "netstack/TcpStatsPage.h"

#include "netstack/CounterRows.h"
#include "netstack/IpHelper.h"
#include "pages/PageIds.h"
#include "pages/WorkerLoop.h"

#include <array>

namespace {

constexpr std::array<CounterRow<MIB_TCPSTATS>, 11> kCounters{{
    {62305, &MIB_TCPSTATS::dwActiveOpens},
    {62306, &MIB_TCPSTATS::dwPassiveOpens},
    {62307, &MIB_TCPSTATS::dwAttemptFails},
    {62308, &MIB_TCPSTATS::dwEstabResets},
    {62309, &MIB_TCPSTATS::dwCurrEstab},
    {62310, &MIB_TCPSTATS::dwInSegs},
    {62311, &MIB_TCPSTATS::dwOutSegs},
    {62312, &MIB_TCPSTATS::dwRetransSegs},
    {62313, &MIB_TCPSTATS::dwInErrs},
    {62314, &MIB_TCPSTATS::dwOutRsts},
    {62315, &MIB_TCPSTATS::dwNumConns},
}};

} // namespace

TcpStatsPage::TcpStatsPage(const IpHelper& ipHelper)
    : InfoPage(kPageTcpStats, &TcpStatsPage::Worker), m_ipHelper(ipHelper)
{
}

TcpStatsPage::TcpStatsPage() : TcpStatsPage(IpHelper::Instance()) {}

TcpStatsPage::~TcpStatsPage()
{
    Close();
}

int TcpStatsPage::Worker(PageWorker* worker)
{
    auto* page = static_cast<TcpStatsPage*>(worker);
    return WorkerLoop::RunPeriodic(page, [page](RowTree& tree) { return page->BuildRows(tree); });
}

bool TcpStatsPage::BuildRows(RowTree& tree)
{
    MIB_TCPSTATS stats{};
    if (m_ipHelper.GetTcpStatistics(&stats) != NO_ERROR)
        return false;
    WriteCounterRows(tree, kPageTcpStats, kCounters, stats);
    return true;
}
