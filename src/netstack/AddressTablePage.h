#pragma once

#include "netstack/InterfaceTablePage.h"

// Page 5: the IPv4 address table, one row per address, built once per
// showing.
class AddressTablePage : public InterfaceTablePage
{
public:
    explicit AddressTablePage(const IpHelper& ipHelper);

    bool BuildPass(RowTree& tree) override;
};
