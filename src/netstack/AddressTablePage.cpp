#include "netstack/AddressTablePage.h"

#include "netstack/EntryRows.h"
#include "netstack/InterfaceNames.h"
#include "netstack/IpHelper.h"
#include "netstack/Ipv6Text.h"
#include "pages/PageIds.h"
#include "util/Format.h"

AddressTablePage::AddressTablePage(const IpHelper& ipHelper)
    : InterfaceTablePage(kPageAddressTable, Runs::OnceKeepingRows, ipHelper)
{
}

bool AddressTablePage::BuildPass(RowTree& tree)
{
    TableRows<MIB_IFTABLE> interfaces;
    TableRows<MIB_IPADDRTABLE> addresses;
    if (!ReadInterfaces(interfaces))
        return false;
    if (!addresses.Read([this](MIB_IPADDRTABLE* table, ULONG* size, BOOL order) {
            return Ip().GetIpAddrTable(table, size, order);
        }))
        return false;
    TableRows<MIB_IPADDR6TABLE> addresses6;
    if (Ip().HasIpv6() && !addresses6.Read([this](MIB_IPADDR6TABLE* table, ULONG* size, BOOL order) {
            return Ip().GetIpAddr6Table(table, size, order);
        }))
        return false;

    EntryRows::Fit(*this, int(addresses.Count() + addresses6.Count()));
    const InterfaceNames names(interfaces);
    RowItem* row = tree.GetChildItem(ROW_ROOT);
    for (const MIB_IPADDRROW& entry : addresses) {
        if (!row)
            break;
        tree.SetItemText(row, 0, FormatIpAddress(entry.dwAddr));
        if (const auto name = names.Find(entry.dwIndex))
            tree.SetItemText(row, 1, *name);
        tree.SetItemText(row, 2, FormatIpAddress(entry.dwMask));
        tree.SetItemText(row, 3, FormatIpAddress(entry.dwBCastAddr));
        tree.SetItemText(row, 4, FormatThousands(entry.dwReasmSize));
        row = tree.GetNextSiblingItem(row);
    }
    // IPv6 has no mask and no broadcast: the prefix length stands in the
    // mask's column and the broadcast cell stays empty.
    for (const MIB_IPADDR6ROW& entry : addresses6) {
        if (!row)
            break;
        tree.SetItemText(row, 0, Ipv6Text::Format(entry.Address));
        if (const auto name = names.Find(entry.dwIndex))
            tree.SetItemText(row, 1, *name);
        tree.SetItemText(row, 2, Ipv6Text::PrefixLength(entry.dwPrefixLength));
        tree.SetItemText(row, 3, QString());
        tree.SetItemText(row, 4, FormatThousands(entry.dwReasmSize));
        row = tree.GetNextSiblingItem(row);
    }
    return true;
}
