#include "netstack/RouteTablePage.h"

#include "netstack/EntryRows.h"
#include "netstack/InterfaceNames.h"
#include "netstack/IpHelper.h"
#include "netstack/Ipv6Text.h"
#include "pages/PageIds.h"
#include "util/Format.h"

namespace {

constexpr DWORD kUnusedMetric = 0xFFFFFFFF;
constexpr int kProtocolTexts = 51472; // + protocol, for 1 "other" to 14 "BGP"

} // namespace

RouteTablePage::RouteTablePage(const IpHelper& ipHelper)
    : InterfaceTablePage(kPageRouteTable, Runs::OnceKeepingRows, ipHelper)
{
}

QString RouteTablePage::MetricText(const MIB_IPFORWARDROW& route)
{
    const DWORD metrics[] = {route.dwForwardMetric1, route.dwForwardMetric2, route.dwForwardMetric3,
                             route.dwForwardMetric4, route.dwForwardMetric5};
    return MetricText(metrics);
}

QString RouteTablePage::MetricText(const DWORD (&metrics)[5])
{
    QString text;
    for (int i = 0; i < 5; ++i) {
        if (metrics[i] == kUnusedMetric)
            continue;
        if (!text.isEmpty())
            text += u',';
        text += QString::number(i + 1);
    }
    return text.isEmpty() ? QStringLiteral("1") : text;
}

int RouteTablePage::TypeStringId(DWORD type)
{
    switch (type) {
    case 1: return 51460; // "Other"
    case 2: return 51463; // "Invalid"
    case 3: return 51462; // "Local Route"
    case 4: return 51461; // "Remote Route"
    default: return 0;
    }
}

int RouteTablePage::ProtocolStringId(DWORD protocol)
{
    return protocol >= 1 && protocol <= 14 ? kProtocolTexts + int(protocol) : 0;
}

bool RouteTablePage::BuildPass(RowTree& tree)
{
    TableRows<MIB_IFTABLE> interfaces;
    TableRows<MIB_IPFORWARDTABLE> routes;
    if (!ReadInterfaces(interfaces))
        return false;
    if (!routes.Read([this](MIB_IPFORWARDTABLE* table, ULONG* size, BOOL order) {
            return Ip().GetIpForwardTable(table, size, order);
        }))
        return false;
    TableRows<MIB_IPFORWARD6TABLE> routes6;
    if (Ip().HasIpv6() && !routes6.Read([this](MIB_IPFORWARD6TABLE* table, ULONG* size, BOOL order) {
            return Ip().GetIpForward6Table(table, size, order);
        }))
        return false;

    EntryRows::Fit(*this, int(routes.Count() + routes6.Count()));
    const InterfaceNames names(interfaces);
    RowItem* row = tree.GetChildItem(ROW_ROOT);
    for (const MIB_IPFORWARDROW& route : routes) {
        if (!row)
            break;
        tree.SetItemText(row, 0, FormatIpAddress(route.dwForwardDest));
        tree.SetItemText(row, 1, FormatIpAddress(route.dwForwardMask));
        tree.SetItemText(row, 2, FormatIpAddress(route.dwForwardNextHop));
        if (const auto name = names.Find(route.dwForwardIfIndex))
            tree.SetItemText(row, 3, *name);
        if (const int id = TypeStringId(route.dwForwardType))
            tree.LoadItemText(row, 4, id);
        if (const int id = ProtocolStringId(route.dwForwardProto))
            tree.LoadItemText(row, 5, id);
        tree.SetItemText(row, 6, FormatThousands(route.dwForwardAge));
        tree.SetItemText(row, 7, MetricText(route));
        row = tree.GetNextSiblingItem(row);
    }
    for (const MIB_IPFORWARD6ROW& route : routes6) {
        if (!row)
            break;
        const DWORD metrics[] = {route.dwMetric1, route.dwMetric2, route.dwMetric3, route.dwMetric4, route.dwMetric5};
        tree.SetItemText(row, 0, Ipv6Text::Format(route.Destination));
        tree.SetItemText(row, 1, Ipv6Text::PrefixLength(route.dwPrefixLength));
        tree.SetItemText(row, 2, Ipv6Text::Format(route.NextHop));
        if (const auto name = names.Find(route.dwIfIndex))
            tree.SetItemText(row, 3, *name);
        if (const int id = TypeStringId(route.dwType))
            tree.LoadItemText(row, 4, id);
        if (const int id = ProtocolStringId(route.dwProto))
            tree.LoadItemText(row, 5, id);
        tree.SetItemText(row, 6, FormatThousands(route.dwAge));
        tree.SetItemText(row, 7, MetricText(metrics));
        row = tree.GetNextSiblingItem(row);
    }
    return true;
}
