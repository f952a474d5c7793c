#include "netstack/Ip6StatsPage.h"

#include "netstack/CounterRows.h"
#include "netstack/IpHelper.h"
#include "pages/PageIds.h"

#include <array>

namespace {

// The IP page's rows and labels.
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

Ip6StatsPage::Ip6StatsPage(const IpHelper& ipHelper)
    : InfoPage(kPageIp6Stats, Runs::Periodically), m_ipHelper(ipHelper)
{
}

bool Ip6StatsPage::BuildPass(RowTree& tree)
{
    MIB_IPSTATS stats{};
    if (m_ipHelper.GetIp6Statistics(&stats) != NO_ERROR)
        return false;
    WriteCounterRows(*this, tree, kCounters, stats);
    return true;
}
