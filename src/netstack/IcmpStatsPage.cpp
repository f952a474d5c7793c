#include "netstack/IcmpStatsPage.h"

#include "netstack/CounterRows.h"
#include "netstack/IpHelper.h"
#include "pages/PageIds.h"

#include <array>

namespace {

constexpr std::array<CounterRow<MIBICMPSTATS>, 13> kCounters{{
    {62401, &MIBICMPSTATS::dwMsgs},
    {62402, &MIBICMPSTATS::dwErrors},
    {62403, &MIBICMPSTATS::dwDestUnreachs},
    {62404, &MIBICMPSTATS::dwTimeExcds},
    {62405, &MIBICMPSTATS::dwParmProbs},
    {62406, &MIBICMPSTATS::dwSrcQuenchs},
    {62407, &MIBICMPSTATS::dwRedirects},
    {62408, &MIBICMPSTATS::dwEchos},
    {62409, &MIBICMPSTATS::dwEchoReps},
    {62410, &MIBICMPSTATS::dwTimestamps},
    {62411, &MIBICMPSTATS::dwTimestampReps},
    {62412, &MIBICMPSTATS::dwAddrMasks},
    {62413, &MIBICMPSTATS::dwAddrMaskReps},
}};

} // namespace

IcmpStatsPage::IcmpStatsPage(const IpHelper& ipHelper)
    : InfoPage(kPageIcmpStats, Runs::Periodically), m_ipHelper(ipHelper)
{
}

bool IcmpStatsPage::BuildPass(RowTree& tree)
{
    MIB_ICMP stats{};
    if (m_ipHelper.GetIcmpStatistics(&stats) != NO_ERROR)
        return false;
    // Received in column 1, sent in column 2.
    WriteCounterRows(*this, tree, kCounters, stats.stats.icmpInStats, stats.stats.icmpOutStats);
    return true;
}
