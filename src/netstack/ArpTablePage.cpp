#include "netstack/ArpTablePage.h"

#include "netstack/EntryRows.h"
#include "netstack/InterfaceNames.h"
#include "netstack/IpHelper.h"
#include "netstack/Ipv6Text.h"
#include "pages/PageIds.h"
#include "util/Format.h"

#include <algorithm>

ArpTablePage::ArpTablePage(const IpHelper& ipHelper)
    : InterfaceTablePage(kPageArpTable, Runs::Periodically, ipHelper)
{
}

int ArpTablePage::TypeStringId(DWORD type)
{
    // 1 "Other", 2 "Invalid", 3 "Dynamic", 4 "Static"
    return type >= 1 && type <= 4 ? 51489 + int(type) : 0;
}

bool ArpTablePage::BuildPass(RowTree& tree)
{
    TableRows<MIB_IFTABLE> interfaces;
    TableRows<MIB_IPNETTABLE> neighbours;
    if (!ReadInterfaces(interfaces))
        return false;
    if (!neighbours.Read([this](MIB_IPNETTABLE* table, ULONG* size, BOOL order) {
            return Ip().GetIpNetTable(table, size, order);
        }))
        return false;
    TableRows<MIB_IPNET6TABLE> neighbours6;
    if (Ip().HasIpv6() && !neighbours6.Read([this](MIB_IPNET6TABLE* table, ULONG* size, BOOL order) {
            return Ip().GetIpNet6Table(table, size, order);
        }))
        return false;

    EntryRows::Fit(*this, int(neighbours.Count() + neighbours6.Count()));
    const InterfaceNames names(interfaces);
    RowItem* row = tree.GetChildItem(ROW_ROOT);
    // Both families' records carry the same index, hardware address and type.
    const auto fill = [&](const auto& entry, const QString& address) {
        if (const auto name = names.Find(entry.dwIndex))
            tree.SetItemText(row, 0, *name);
        // The record holds at most MAXLEN_PHYSADDR bytes whatever length it claims.
        const DWORD length = std::min<DWORD>(entry.dwPhysAddrLen, MAXLEN_PHYSADDR);
        tree.SetItemText(row, 1, FormatHardwareAddress(entry.bPhysAddr, length));
        tree.SetItemText(row, 2, address);
        if (const int id = TypeStringId(entry.dwType))
            tree.LoadItemText(row, 3, id);
        row = tree.GetNextSiblingItem(row);
    };
    for (const MIB_IPNETROW& entry : neighbours) {
        if (!row || IsStopRequested())
            break;
        fill(entry, FormatIpAddress(entry.dwAddr));
    }
    for (const MIB_IPNET6ROW& entry : neighbours6) {
        if (!row || IsStopRequested())
            break;
        fill(entry, Ipv6Text::Format(entry.Address));
    }
    return true;
}
