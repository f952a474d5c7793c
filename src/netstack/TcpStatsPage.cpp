#include "netstack/TcpStatsPage.h"

#include "netstack/CounterRows.h"
#include "netstack/IpHelper.h"
#include "pages/PageIds.h"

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
    : InfoPage(kPageTcpStats, Runs::Periodically), m_ipHelper(ipHelper)
{
}

bool TcpStatsPage::BuildPass(RowTree& tree)
{
    MIB_TCPSTATS stats{};
    if (m_ipHelper.GetTcpStatistics(&stats) != NO_ERROR)
        return false;
    WriteCounterRows(*this, tree, kCounters, stats);
    return true;
}
