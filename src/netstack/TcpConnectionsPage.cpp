#include "netstack/TcpConnectionsPage.h"

#include "netstack/EntryRows.h"
#include "netstack/IpHelper.h"
#include "netstack/Ipv6Text.h"
#include "pages/CommandIds.h"
#include "pages/PageIds.h"
#include "core/AppMessages.h"
#include "util/ErrorReport.h"
#include "util/Format.h"
#include "util/StringTable.h"

#include <QByteArray>

#include <netinet/in.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

namespace {

constexpr int kCountTextId = 121; // "TCP Connections: %i"
constexpr int kRefusedTextId = 165; // "The system refused to disconnect the connection: %1"
constexpr int kConnectionsPane = 3;

// A connection is its two ends; its state changes while it lives. The
// block's size tells the families apart.
QByteArray ConnectionKey(const RowCells& cells)
{
    const auto ends = [&cells](std::size_t size, std::size_t first) {
        return QByteArray(static_cast<const char*>(cells.Data()) + first, int(size - first));
    };
    if (cells.DataSize() == int(sizeof(MIB_TCPROW)))
        return ends(sizeof(MIB_TCPROW), offsetof(MIB_TCPROW, dwLocalAddr));
    if (cells.DataSize() == int(sizeof(MIB_TCP6ROW)))
        return ends(sizeof(MIB_TCP6ROW), offsetof(MIB_TCP6ROW, LocalAddr));
    return {};
}

bool IsOwnAddress(const TableRows<MIB_IPADDRTABLE>& addresses, DWORD address)
{
    return std::any_of(addresses.begin(), addresses.end(),
                       [address](const MIB_IPADDRROW& row) { return row.dwAddr == address; });
}

bool IsOwnAddress(const TableRows<MIB_IPADDRTABLE>& addresses, const TableRows<MIB_IPADDR6TABLE>& addresses6,
                  const IN6_ADDR& address)
{
    if (Ipv6Text::IsV4Mapped(address)) {
        DWORD v4;
        std::memcpy(&v4, address.u + 12, sizeof v4);
        return IsOwnAddress(addresses, v4);
    }
    return std::any_of(addresses6.begin(), addresses6.end(), [&address](const MIB_IPADDR6ROW& row) {
        return std::memcmp(row.Address.u, address.u, sizeof address.u) == 0;
    });
}

template <typename Entry>
QByteArray Block(const Entry& entry)
{
    return QByteArray(reinterpret_cast<const char*>(&entry), sizeof entry);
}

} // namespace

TcpConnectionsPage::TcpConnectionsPage(const IpHelper& ipHelper, std::shared_ptr<ConnectionSettings> settings,
                                       PrivilegedHelper helper)
    : ConnectionPage(kPageTcpConnections, IPPROTO_TCP, ipHelper, std::move(settings), helper), m_names(ipHelper),
      m_helper(std::move(helper))
{
    GetDisplayTree().SetRowKey(&ConnectionKey);
}

int TcpConnectionsPage::StateStringId(DWORD state)
{
    // 9 and 10 swap places in the string table.
    static constexpr int kIds[] = {51511, 51512, 51513, 51514, 51515, 51516,
                                   51517, 51518, 51520, 51519, 51521, 51522};
    return state >= 1 && state <= 12 ? kIds[state - 1] : 0;
}

bool TcpConnectionsPage::BuildPass(RowTree& tree)
{
    TableRows<MIB_IPADDRTABLE> addresses;
    TableRows<MIB_TCPTABLE> connections;
    if (!addresses.Read([this](MIB_IPADDRTABLE* table, ULONG* size, BOOL order) {
            return Ip().GetIpAddrTable(table, size, order);
        }))
        return false;
    if (!connections.Read([this](MIB_TCPTABLE* table, ULONG* size, BOOL order) {
            return Ip().GetTcpTable(table, size, order);
        }))
        return false;
    // The IPv6 rows follow the IPv4 ones.
    TableRows<MIB_IPADDR6TABLE> addresses6;
    TableRows<MIB_TCP6TABLE> connections6;
    if (Ip().HasIpv6()
        && (!addresses6.Read([this](MIB_IPADDR6TABLE* table, ULONG* size, BOOL order) {
                return Ip().GetIpAddr6Table(table, size, order);
            })
            || !connections6.Read([this](MIB_TCP6TABLE* table, ULONG* size, BOOL order) {
                   return Ip().GetTcp6Table(table, size, order);
               })))
        return false;
    const DWORD entries = connections.Count() + connections6.Count();
    std::vector<SocketOwners::Key> keys;
    if (Settings().ShowProcess()) {
        keys.reserve(entries);
        for (const MIB_TCPROW& entry : connections)
            keys.push_back(SocketOwners::KeyOf(entry));
        for (const MIB_TCP6ROW& entry : connections6)
            keys.push_back(SocketOwners::KeyOf(entry));
    }
    const std::vector<SocketOwners::Owner> owners = ReadOwners(keys);
    std::size_t index = 0;

    // Left-out entries lose their rows, so with an exclusion active the next
    // pass rebuilds (and reports the count) again.
    const bool rebuilt = EntryRows::Fit(*this, int(entries));
    // Without names a row's texts follow from its connection alone: a row
    // written so that already carries the connection keeps them, which
    // spares formatting most rows again on every pass.
    const auto numeric = [this] { return !Settings().ShowHostName() && !Settings().ShowPortName(); };
    const bool wasNumeric = std::exchange(m_rowsNumeric, false);
    const bool keepSame = wasNumeric && numeric();
    const bool writeNumeric = numeric();
    Pass pass(*this);
    RowItem* row = tree.GetChildItem(ROW_ROOT);
    bool stopped = false;
    // One entry on its row; false when the walk is over.
    const auto walk = [&](const auto& entry, DWORD state, bool remoteIsLocal) {
        if (!row)
            return false;
        if (IsStopRequested()) {
            stopped = true;
            return false;
        }
        RowItem* next = tree.GetNextSiblingItem(row);
        const SocketOwners::Owner owner = index < owners.size() ? owners[index] : SocketOwners::Owner{};
        ++index;
        if ((Settings().ExcludeListenPorts() && state == MIB_TCP_STATE_LISTEN)
            || (Settings().ExcludeLocalIP() && remoteIsLocal)) {
            tree.DeleteItem(row);
        } else {
            if (!keepSame || !Carries(tree, row, entry))
                WriteRow(tree, row, entry, remoteIsLocal, pass);
            WriteOwner(tree, row, owner);
        }
        row = next;
        return true;
    };
    bool walking = true;
    for (const MIB_TCPROW& entry : connections) {
        if (!(walking = walk(entry, entry.dwState, IsOwnAddress(addresses, entry.dwRemoteAddr))))
            break;
    }
    for (const MIB_TCP6ROW& entry : connections6) {
        if (!walking || !walk(entry, entry.State, IsOwnAddress(addresses, addresses6, entry.RemoteAddr)))
            break;
    }
    m_rowsNumeric = !stopped && writeNumeric && numeric();

    if (rebuilt)
        ReportCount(entries);
    return true;
}

bool TcpConnectionsPage::BuildPassBehind(RowTree&)
{
    // The size probes answer the count without copying a row.
    ULONG size = 0;
    ULONG size6 = 0;
    if (Ip().GetTcpTable(nullptr, &size, FALSE) != ERROR_INSUFFICIENT_BUFFER
        || (Ip().HasIpv6() && Ip().GetTcp6Table(nullptr, &size6, FALSE) != ERROR_INSUFFICIENT_BUFFER))
        return false;
    const auto entries = DWORD(TableEntries<MIB_TCPTABLE>(size) + TableEntries<MIB_TCP6TABLE>(size6));
    if (entries != m_reportedCount)
        ReportCount(entries);
    return true;
}

void TcpConnectionsPage::ReportCount(DWORD entries)
{
    m_reportedCount = entries;
    const QString text = LoadString(kCountTextId).replace(QStringLiteral("%i"), QString::number(entries));
    SendAppMessage(WM_SET_STATUS_TEXT, kConnectionsPane, 0, text);
}

void TcpConnectionsPage::WriteRow(RowTree& tree, RowItem* row, const MIB_TCPROW& entry, bool remoteIsLocal,
                                  Pass& pass)
{
    if (const int id = StateStringId(entry.dwState))
        tree.LoadItemText(row, 0, id);
    tree.SetItemText(row, 1, pass.LocalAddress(entry.dwLocalAddr));
    tree.SetItemText(row, 2, pass.Port(entry.dwLocalPort, "TCP"));

    QString remote;
    if (!Settings().ShowHostName())
        remote = FormatIpAddress(entry.dwRemoteAddr);
    else if (remoteIsLocal)
        remote = pass.HostName();
    else
        remote = m_names.NameOrNumber(entry.dwRemoteAddr);
    tree.SetItemText(row, 3, remote);

    tree.SetItemText(row, 4, entry.dwState == MIB_TCP_STATE_LISTEN ? QStringLiteral("0")
                                                                   : pass.Port(entry.dwRemotePort, "TCP"));
    tree.SetItemData(row, Block(entry));
}

void TcpConnectionsPage::WriteRow(RowTree& tree, RowItem* row, const MIB_TCP6ROW& entry, bool remoteIsLocal,
                                  Pass& pass)
{
    if (const int id = StateStringId(entry.State))
        tree.LoadItemText(row, 0, id);
    tree.SetItemText(row, 1, pass.LocalAddress(entry.LocalAddr, entry.dwLocalScopeId));
    tree.SetItemText(row, 2, pass.Port(entry.dwLocalPort, "TCP"));

    QString remote;
    if (!Settings().ShowHostName())
        remote = Ipv6Text::Format(entry.RemoteAddr, entry.dwRemoteScopeId);
    else if (remoteIsLocal)
        remote = pass.HostName();
    else
        remote = m_names.NameOrNumber(entry.RemoteAddr, entry.dwRemoteScopeId);
    tree.SetItemText(row, 3, remote);

    tree.SetItemText(row, 4, entry.State == MIB_TCP_STATE_LISTEN ? QStringLiteral("0")
                                                                 : pass.Port(entry.dwRemotePort, "TCP"));
    tree.SetItemData(row, Block(entry));
}

template <typename Entry>
bool TcpConnectionsPage::Carries(const RowTree& tree, RowItem* row, const Entry& entry)
{
    const RowCells* cells = tree.GetItemCells(row);
    return cells && cells->DataSize() == int(sizeof entry) && std::memcmp(cells->Data(), &entry, sizeof entry) == 0;
}

void* TcpConnectionsPage::ConnectionBlock(const RowItem* row)
{
    if (!row)
        return nullptr;
    const int size = row->Cells().DataSize();
    return size == int(sizeof(MIB_TCPROW)) || size == int(sizeof(MIB_TCP6ROW)) ? row->Cells().Data() : nullptr;
}

DWORD TcpConnectionsPage::BlockState(const void* block)
{
    DWORD state;
    static_assert(offsetof(MIB_TCPROW, dwState) == 0 && offsetof(MIB_TCP6ROW, State) == 0,
                  "both records begin with the state");
    std::memcpy(&state, block, sizeof state);
    return state;
}

bool TcpConnectionsPage::CanRun(int commandId, const RowItem* row)
{
    if (commandId != CommandId::kDisconnectTcp)
        return ConnectionPage::CanRun(commandId, row);
    auto lock = LockUpdate();
    const void* block = ConnectionBlock(row);
    if (!block)
        return false;
    const DWORD state = BlockState(block);
    // A connection already reset is not offered again until a pass shows
    // what became of it.
    return state != MIB_TCP_STATE_LISTEN && state != MIB_TCP_STATE_DELETE_TCB;
}

QString TcpConnectionsPage::Run(int commandId, RowItem* row)
{
    if (commandId != CommandId::kDisconnectTcp)
        return ConnectionPage::Run(commandId, row);
    if (!CanRun(commandId, row))
        return {};
    auto lock = LockUpdate();
    void* block = ConnectionBlock(row);
    if (row->Cells().DataSize() == int(sizeof(MIB_TCP6ROW)))
        return Reset(block, &MIB_TCP6ROW::State, &IpHelper::SetTcp6Entry);
    return Reset(block, &MIB_TCPROW::dwState, &IpHelper::SetTcpEntry);
}

template <typename Entry>
QString TcpConnectionsPage::Reset(void* block, DWORD Entry::*state, DWORD (IpHelper::*set)(Entry*) const)
{
    Entry entry;
    std::memcpy(&entry, block, sizeof entry);
    entry.*state = MIB_TCP_STATE_DELETE_TCB;
    const DWORD refused = (Ip().*set)(&entry);
    if (refused != NO_ERROR && !PrivilegedHelper::IsLackOfRights(int(refused)))
        return LoadString(kRefusedTextId).arg(ErrorMessageText(int(refused)));
    if (refused != NO_ERROR) {
        if (QString said = DestroyThroughHelper(entry); !said.isEmpty())
            return said;
    }
    std::memcpy(block, &entry, sizeof entry);
    return {};
}

template <typename Entry>
QString TcpConnectionsPage::DestroyThroughHelper(const Entry& entry) const
{
    // 190: authentication cancelled or refused; 191: no pkexec to ask with.
    return PrivilegedHelper::Said(m_helper.DestroyTcp(entry),
                                  {.failed = kRefusedTextId, .notAuthorized = 190, .noLauncher = 191});
}
