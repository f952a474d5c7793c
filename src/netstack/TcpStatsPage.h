#pragma once

#include "pages/InfoPage.h"

class IpHelper;

// The TCP counters, refreshed every period while shown.
class TcpStatsPage : public InfoPage
{
public:
    explicit TcpStatsPage(const IpHelper& ipHelper);
    TcpStatsPage();
    ~TcpStatsPage() override;

    // One pass into `tree`; false when the system could not be read.
    bool BuildRows(RowTree& tree);

private:
    static int Worker(PageWorker* page);

    const IpHelper& m_ipHelper;
};
