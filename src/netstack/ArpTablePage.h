#pragma once

#include "netstack/InterfaceTablePage.h"

// Page 15: the neighbour (ARP) cache, refreshed every period while shown.
class ArpTablePage : public InterfaceTablePage
{
public:
    explicit ArpTablePage(const IpHelper& ipHelper);

    // String id of the entry type text; 0 leaves the cell.
    static int TypeStringId(DWORD type);

    bool BuildPass(RowTree& tree) override;
};
