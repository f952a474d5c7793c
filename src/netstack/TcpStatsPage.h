#pragma once

#include "pages/InfoPage.h"

class IpHelper;

// The TCP counters, refreshed every period while shown.
class TcpStatsPage : public InfoPage
{
public:
    explicit TcpStatsPage(const IpHelper& ipHelper);

    // One pass into `tree`; false when the system could not be read.
    bool BuildPass(RowTree& tree) override;

private:
    const IpHelper& m_ipHelper;
};
