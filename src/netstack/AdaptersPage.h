#pragma once

#include "pages/InfoPage.h"

class IpHelper;

// The network adapters with their IP settings: one row per adapter and
// thirteen setting rows below it. Runs once per showing.
class AdaptersPage : public InfoPage
{
public:
    explicit AdaptersPage(const IpHelper& ipHelper);

    // One pass into `tree`; false when the adapter list could not be read
    // (the display then keeps its rows).
    bool BuildPass(RowTree& tree) override;

private:
    const IpHelper& m_ipHelper;
};
