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

    EntryRows::Fit(*this, int(listeners.Count()));
    Pass pass(*this);
    RowItem* row = tree.GetChildItem(ROW_ROOT);
    for (const MIB_UDPROW& entry : listeners) {
        if (!row || IsStopRequested())
            break;
        tree.SetItemText(row, 0, pass.LocalAddress(entry.dwLocalAddr));
        tree.SetItemText(row, 1, pass.Port(entry.dwLocalPort, "UDP"));
        row = tree.GetNextSiblingItem(row);
    }
    return true;
}
