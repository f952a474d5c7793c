#pragma once

#include "pages/InfoPage.h"

class IpHelper;

// The IP parameters: forwarding, default TTL and the counts of interfaces,
// addresses and routes. Runs once per showing.
class IpConfigPage : public InfoPage
{
public:
    explicit IpConfigPage(const IpHelper& ipHelper);
    IpConfigPage();
    ~IpConfigPage() override;

    // One pass into `tree`; false when the system could not be read.
    bool BuildRows(RowTree& tree);

private:
    static int Worker(PageWorker* page);

    const IpHelper& m_ipHelper;
};
