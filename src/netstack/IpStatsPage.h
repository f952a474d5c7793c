#pragma once

#include "pages/InfoPage.h"

class IpHelper;

// The IP counters, refreshed every period while shown.
class IpStatsPage : public InfoPage
{
public:
    explicit IpStatsPage(const IpHelper& ipHelper);
    IpStatsPage();
    ~IpStatsPage() override;

    // One pass into `tree`; false when the system could not be read.
    bool BuildRows(RowTree& tree);

private:
    static int Worker(PageWorker* page);

    const IpHelper& m_ipHelper;
};
