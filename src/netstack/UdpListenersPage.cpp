#include "netstack/UdpListenersPage.h"

#include "netstack/EntryRows.h"
#include "netstack/IpHelper.h"
#include "netstack/TableRows.h"
#include "pages/PageIds.h"

UdpListenersPage::UdpListenersPage(const IpHelper& ipHelper, std::shared_ptr<ConnectionSettings> settings)
    : ConnectionPage(kPageUdpListeners, ipHelper, std::move(settings))
{
}

bool UdpListenersPage::BuildPass(RowTree& tree)
{
    TableRows<MIB_UDPTABLE> listeners;
    if (!listeners.Read([this](MIB_UDPTABLE* table, ULONG* size, BOOL order) {
            return Ip().GetUdpTable(table, size, order);
        }))
        return false;
    TableRows<MIB_UDP6TABLE> listeners6;
    if (Ip().HasIpv6() && !listeners6.Read([this](MIB_UDP6TABLE* table, ULONG* size, BOOL order) {
            return Ip().GetUdp6Table(table, size, order);
        }))
        return false;

    EntryRows::Fit(*this, int(listeners.Count() + listeners6.Count()));
    Pass pass(*this);
    RowItem* row = tree.GetChildItem(ROW_ROOT);
    for (const MIB_UDPROW& entry : listeners) {
        if (!row || IsStopRequested())
            break;
        tree.SetItemText(row, 0, pass.LocalAddress(entry.dwLocalAddr));
        tree.SetItemText(row, 1, pass.Port(entry.dwLocalPort, "UDP"));
        row = tree.GetNextSiblingItem(row);
    }
    for (const MIB_UDP6ROW& entry : listeners6) {
        if (!row || IsStopRequested())
            break;
        tree.SetItemText(row, 0, pass.LocalAddress(entry.dwLocalAddr, entry.dwLocalScopeId));
        tree.SetItemText(row, 1, pass.Port(entry.dwLocalPort, "UDP"));
        row = tree.GetNextSiblingItem(row);
    }
    return true;
}
