#pragma once

#include "pages/InfoPage.h"

class IpHelper;

// The ICMPv6 counters, received and sent, in the style of the ICMP page:
// the messages ICMPv6 has (neighbour discovery, multicast listeners) in
// the place of those it dropped.
class Icmp6StatsPage : public InfoPage
{
public:
    explicit Icmp6StatsPage(const IpHelper& ipHelper);

    bool BuildPass(RowTree& tree) override;

private:
    const IpHelper& m_ipHelper;
};
