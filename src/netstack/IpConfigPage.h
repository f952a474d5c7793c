#pragma once

#include "pages/InfoPage.h"

class IpHelper;

// The IP parameters: forwarding, default TTL and the counts of interfaces,
// addresses and routes. Runs once per showing.
class IpConfigPage : public InfoPage
{
public:
    explicit IpConfigPage(const IpHelper& ipHelper);

    // One pass into `tree`; false when the system could not be read.
    bool BuildPass(RowTree& tree) override;

private:
    const IpHelper& m_ipHelper;
};
