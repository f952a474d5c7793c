#pragma once

#include "pages/InfoPage.h"

class IpHelper;

// The UDP counters, refreshed every period while shown.
class UdpStatsPage : public InfoPage
{
public:
    explicit UdpStatsPage(const IpHelper& ipHelper);
    UdpStatsPage();
    ~UdpStatsPage() override;

    // One pass into `tree`; false when the system could not be read.
    bool BuildRows(RowTree& tree);

private:
    static int Worker(PageWorker* page);

    const IpHelper& m_ipHelper;
};
