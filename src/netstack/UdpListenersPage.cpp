#include "netstack/UdpListenersPage.h"

#include "netstack/EntryRows.h"
#include "netstack/IpHelper.h"
#include "netstack/TableRows.h"
#include "pages/PageIds.h"

#include <netinet/in.h>

UdpListenersPage::UdpListenersPage(const IpHelper& ipHelper, std::shared_ptr<ConnectionSettings> settings,
                                   PrivilegedHelper helper)
    : ConnectionPage(kPageUdpListeners, IPPROTO_UDP, ipHelper, std::move(settings), std::move(helper))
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

    std::vector<SocketOwners::Key> keys;
    if (Settings().ShowProcess()) {
        for (const MIB_UDPROW& entry : listeners)
            keys.push_back(SocketOwners::KeyOf(entry));
        for (const MIB_UDP6ROW& entry : listeners6)
            keys.push_back(SocketOwners::KeyOf(entry));
    }
    const std::vector<SocketOwners::Owner> owners = ReadOwners(keys);

    EntryRows::Fit(*this, int(listeners.Count() + listeners6.Count()));
    Pass pass(*this);
    RowItem* row = tree.GetChildItem(ROW_ROOT);
    std::size_t index = 0;
    const auto write = [&](const QString& address, DWORD port) {
        if (!row || IsStopRequested())
            return false;
        tree.SetItemText(row, 0, address);
        tree.SetItemText(row, 1, pass.Port(port, "UDP"));
        WriteOwner(tree, row, index < owners.size() ? owners[index] : SocketOwners::Owner{});
        ++index;
        row = tree.GetNextSiblingItem(row);
        return true;
    };
    bool walking = true;
    for (const MIB_UDPROW& entry : listeners) {
        if (!(walking = write(pass.LocalAddress(entry.dwLocalAddr), entry.dwLocalPort)))
            break;
    }
    for (const MIB_UDP6ROW& entry : listeners6) {
        if (!walking || !write(pass.LocalAddress(entry.dwLocalAddr, entry.dwLocalScopeId), entry.dwLocalPort))
            break;
    }
    return true;
}
