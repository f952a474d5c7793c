#pragma once

#include "pages/InfoPage.h"

class IpHelper;

// The network adapters with their IP settings: one row per adapter and
// thirteen setting rows below it. Runs once per showing.
class AdaptersPage : public InfoPage
{
public:
    explicit AdaptersPage(const IpHelper& ipHelper);
    AdaptersPage();
    ~AdaptersPage() override;

    // One pass into `tree`; false when the adapter list could not be read
    // (the display then keeps its rows).
    bool BuildRows(RowTree& tree);

private:
    static int Worker(PageWorker* page);

    const IpHelper& m_ipHelper;
};
