#pragma once

#include "pages/InfoPage.h"

class IpHelper;

// The ICMP counters, received and sent side by side, refreshed every period while shown.
class IcmpStatsPage : public InfoPage
{
public:
    explicit IcmpStatsPage(const IpHelper& ipHelper);
    IcmpStatsPage();
    ~IcmpStatsPage() override;

    // One pass into `tree`; false when the system could not be read.
    bool BuildRows(RowTree& tree);

private:
    static int Worker(PageWorker* page);

    const IpHelper& m_ipHelper;
};
