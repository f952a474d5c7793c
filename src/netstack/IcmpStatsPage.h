#pragma once

#include "pages/InfoPage.h"

class IpHelper;

// The ICMP counters, received and sent side by side, refreshed every period while shown.
class IcmpStatsPage : public InfoPage
{
public:
    explicit IcmpStatsPage(const IpHelper& ipHelper);

    // One pass into `tree`; false when the system could not be read.
    bool BuildPass(RowTree& tree) override;

private:
    const IpHelper& m_ipHelper;
};
