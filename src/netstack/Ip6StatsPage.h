#pragma once

#include "pages/InfoPage.h"

class IpHelper;

// The IPv6 counters, beside the IP page and in its rows, refreshed every
// period while shown.
class Ip6StatsPage : public InfoPage
{
public:
    explicit Ip6StatsPage(const IpHelper& ipHelper);

    bool BuildPass(RowTree& tree) override;

private:
    const IpHelper& m_ipHelper;
};
