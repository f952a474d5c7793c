#pragma once

#include "pages/InfoPage.h"

class IpHelper;

// The IP counters, refreshed every period while shown.
class IpStatsPage : public InfoPage
{
public:
    explicit IpStatsPage(const IpHelper& ipHelper);

    // One pass into `tree`; false when the system could not be read.
    bool BuildPass(RowTree& tree) override;

private:
    const IpHelper& m_ipHelper;
};
