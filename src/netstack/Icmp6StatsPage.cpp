#include "netstack/Icmp6StatsPage.h"

#include "netstack/CounterRows.h"
#include "netstack/IpHelper.h"
#include "pages/PageIds.h"

#include <array>

namespace {

// The ICMP page's labels where the message is the same.
constexpr std::array<CounterRow<MIBICMP6STATS>, 17> kCounters{{
    {62401, &MIBICMP6STATS::dwMsgs},
    {62402, &MIBICMP6STATS::dwErrors},
    {62403, &MIBICMP6STATS::dwDestUnreachs},
    {302, &MIBICMP6STATS::dwPktTooBigs},
    {62404, &MIBICMP6STATS::dwTimeExcds},
    {62405, &MIBICMP6STATS::dwParmProbs},
    {62408, &MIBICMP6STATS::dwEchos},
    {62409, &MIBICMP6STATS::dwEchoReps},
    {303, &MIBICMP6STATS::dwGroupMembQueries},
    {304, &MIBICMP6STATS::dwGroupMembResponses},
    {305, &MIBICMP6STATS::dwGroupMembReductions},
    {306, &MIBICMP6STATS::dwRouterSolicits},
    {307, &MIBICMP6STATS::dwRouterAdverts},
    {308, &MIBICMP6STATS::dwNeighborSolicits},
    {309, &MIBICMP6STATS::dwNeighborAdverts},
    {62407, &MIBICMP6STATS::dwRedirects},
    {310, &MIBICMP6STATS::dwMldv2Reports},
}};

} // namespace

Icmp6StatsPage::Icmp6StatsPage(const IpHelper& ipHelper)
    : InfoPage(kPageIcmp6Stats, Runs::Periodically), m_ipHelper(ipHelper)
{
}

bool Icmp6StatsPage::BuildPass(RowTree& tree)
{
    MIB_ICMP6 stats{};
    if (m_ipHelper.GetIcmp6Statistics(&stats) != NO_ERROR)
        return false;
    WriteCounterRows(*this, tree, kCounters, stats.icmpInStats, stats.icmpOutStats);
    return true;
}
