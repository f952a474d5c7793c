#pragma once

#include "netstack/InterfaceTablePage.h"

#include <QString>

// Page 6: the main IPv4 routing table, one row per route, built once per
// showing.
class RouteTablePage : public InterfaceTablePage
{
public:
    explicit RouteTablePage(const IpHelper& ipHelper);

    // Which of the five metrics are in use ("1,2"); -1 marks an unused one.
    // Every route has a metric: with all five at -1 the first is its metric
    // at the largest value (the kernel's one metric, 4294967295), shown "1".
    static QString MetricText(const MIB_IPFORWARDROW& route);
    static QString MetricText(const DWORD (&metrics)[5]);
    // String ids of the type and protocol texts; 0 leaves the cell.
    static int TypeStringId(DWORD type);
    static int ProtocolStringId(DWORD protocol);

    bool BuildPass(RowTree& tree) override;
};
