#include "netstack/UdpStatsPage.h"

#include "netstack/CounterRows.h"
#include "netstack/IpHelper.h"
#include "pages/PageIds.h"

#include <array>

namespace {

constexpr std::array<CounterRow<MIB_UDPSTATS>, 5> kCounters{{
    {62501, &MIB_UDPSTATS::dwInDatagrams},
    {62502, &MIB_UDPSTATS::dwNoPorts},
    {62503, &MIB_UDPSTATS::dwInErrors},
    {62504, &MIB_UDPSTATS::dwOutDatagrams},
    {62505, &MIB_UDPSTATS::dwNumAddrs},
}};

} // namespace

UdpStatsPage::UdpStatsPage(const IpHelper& ipHelper)
    : InfoPage(kPageUdpStats, Runs::Periodically), m_ipHelper(ipHelper)
{
}

bool UdpStatsPage::BuildPass(RowTree& tree)
{
    MIB_UDPSTATS stats{};
    if (m_ipHelper.GetUdpStatistics(&stats) != NO_ERROR)
        return false;
    WriteCounterRows(*this, tree, kCounters, stats);
    return true;
}
