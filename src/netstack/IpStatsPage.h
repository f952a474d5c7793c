#pragma once

#include "pages/InfoPage.h"

class IpHelper;

// The IP counters, refreshed every period while shown; the IPv6 page has the
// same rows, read from the IPv6 counters.
class IpStatsPage : public InfoPage
{
public:
    enum class Family { Ipv4, Ipv6 };
    explicit IpStatsPage(const IpHelper& ipHelper, Family family = Family::Ipv4);

    // One pass into `tree`; false when the system could not be read.
    bool BuildPass(RowTree& tree) override;

private:
    const IpHelper& m_ipHelper;
    const Family m_family;
};
