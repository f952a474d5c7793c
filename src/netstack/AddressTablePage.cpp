#include "netstack/AddressTablePage.h"

#include "netstack/EntryRows.h"
#include "netstack/InterfaceNames.h"
#include "netstack/IpHelper.h"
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

    EntryRows::Fit(*this, int(addresses.Count()));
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
    return true;
}
