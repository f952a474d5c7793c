#pragma once

#include "pages/InfoPage.h"

class IpHelper;

// The interface table: one row per interface with its index, type, MTU,
// speed, physical address, status and last change below it. Runs once per
// showing.
class InterfacesPage : public InfoPage
{
public:
    explicit InterfacesPage(const IpHelper& ipHelper);

    // One pass into `tree`; false when the table could not be read or is
    // empty (the display then keeps its rows).
    bool BuildPass(RowTree& tree) override;

private:
    const IpHelper& m_ipHelper;
};
