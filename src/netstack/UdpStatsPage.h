#pragma once

#include "pages/InfoPage.h"

class IpHelper;

// The UDP counters, refreshed every period while shown.
class UdpStatsPage : public InfoPage
{
public:
    explicit UdpStatsPage(const IpHelper& ipHelper);

    // One pass into `tree`; false when the system could not be read.
    bool BuildPass(RowTree& tree) override;

private:
    const IpHelper& m_ipHelper;
};
