#include "netstack/IpStatsPage.h"

#include "netstack/CounterRows.h"
#include "netstack/IpHelper.h"
#include "pages/PageIds.h"

#include <array>

namespace {

constexpr std::array<CounterRow<MIB_IPSTATS>, 18> kCounters{{
    {62210, &MIB_IPSTATS::dwInReceives},
    {62211, &MIB_IPSTATS::dwInHdrErrors},
    {62212, &MIB_IPSTATS::dwInAddrErrors},
    {62213, &MIB_IPSTATS::dwForwDatagrams},
    {62214, &MIB_IPSTATS::dwInUnknownProtos},
    {62215, &MIB_IPSTATS::dwInDiscards},
    {62216, &MIB_IPSTATS::dwInDelivers},
    {62217, &MIB_IPSTATS::dwOutRequests},
    {62218, &MIB_IPSTATS::dwOutDiscards},
    {62219, &MIB_IPSTATS::dwOutNoRoutes},
    {62220, &MIB_IPSTATS::dwReasmTimeout},
    {62221, &MIB_IPSTATS::dwReasmReqds},
    {62222, &MIB_IPSTATS::dwReasmOks},
    {62223, &MIB_IPSTATS::dwReasmFails},
    {62224, &MIB_IPSTATS::dwFragOks},
    {62225, &MIB_IPSTATS::dwFragFails},
    {62226, &MIB_IPSTATS::dwFragCreates},
    {62227, &MIB_IPSTATS::dwRoutingDiscards},
}};

} // namespace

IpStatsPage::IpStatsPage(const IpHelper& ipHelper, Family family)
    : InfoPage(family == Family::Ipv4 ? kPageIpStats : kPageIp6Stats, Runs::Periodically), m_ipHelper(ipHelper),
      m_family(family)
{
}

bool IpStatsPage::BuildPass(RowTree& tree)
{
    MIB_IPSTATS stats{};
    const DWORD error =
        m_family == Family::Ipv4 ? m_ipHelper.GetIpStatistics(&stats) : m_ipHelper.GetIp6Statistics(&stats);
    if (error != NO_ERROR)
        return false;
    WriteCounterRows(*this, tree, kCounters, stats);
    return true;
}
