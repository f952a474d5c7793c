#include "netstack/TcpConnectionsPage.h"

#include "netstack/EntryRows.h"
#include "netstack/IpHelper.h"
#include "pages/CommandIds.h"
#include "pages/PageIds.h"
#include "core/AppMessages.h"
#include "util/ErrorReport.h"
#include "util/Format.h"
#include "util/StringTable.h"

#include <QByteArray>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

namespace {

constexpr int kCountTextId = 121; // "TCP Connections: %i"
constexpr int kRefusedTextId = 165; // "The system refused to disconnect the connection: %1"
constexpr int kConnectionsPane = 3;

// A connection is its two ends; its state changes while it lives.
QByteArray ConnectionKey(const RowCells& cells)
{
    if (cells.DataSize() != int(sizeof(MIB_TCPROW)))
        return {};
    constexpr auto kEnds = offsetof(MIB_TCPROW, dwLocalAddr);
    return QByteArray(static_cast<const char*>(cells.Data()) + kEnds, int(sizeof(MIB_TCPROW) - kEnds));
}

bool IsOwnAddress(const TableRows<MIB_IPADDRTABLE>& addresses, DWORD address)
{
    return std::any_of(addresses.begin(), addresses.end(),
                       [address](const MIB_IPADDRROW& row) { return row.dwAddr == address; });
}

} // namespace

TcpConnectionsPage::TcpConnectionsPage(const IpHelper& ipHelper, std::shared_ptr<ConnectionSettings> settings,
                                       PrivilegedHelper helper)
    : ConnectionPage(kPageTcpConnections, ipHelper, std::move(settings)), m_names(ipHelper),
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

    // Left-out entries lose their rows, so with an exclusion active the next
    // pass rebuilds (and reports the count) again.
    const bool rebuilt = EntryRows::Fit(*this, int(connections.Count()));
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
    for (const MIB_TCPROW& entry : connections) {
        if (!row)
            break;
        if (IsStopRequested()) {
            stopped = true;
            break;
        }
        RowItem* next = tree.GetNextSiblingItem(row);
        const bool remoteIsLocal = IsOwnAddress(addresses, entry.dwRemoteAddr);
        if ((Settings().ExcludeListenPorts() && entry.dwState == MIB_TCP_STATE_LISTEN)
            || (Settings().ExcludeLocalIP() && remoteIsLocal))
            tree.DeleteItem(row);
        else if (!keepSame || !Carries(tree, row, entry))
            WriteRow(tree, row, entry, remoteIsLocal, pass);
        row = next;
    }
    m_rowsNumeric = !stopped && writeNumeric && numeric();

    if (rebuilt) {
        const QString text = LoadString(kCountTextId).replace(QStringLiteral("%i"),
                                                              QString::number(connections.Count()));
        SendAppMessage(WM_SET_STATUS_TEXT, kConnectionsPane, 0, text);
    }
    return true;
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
    tree.SetItemData(row, QByteArray(reinterpret_cast<const char*>(&entry), sizeof entry));
}

bool TcpConnectionsPage::Carries(const RowTree& tree, RowItem* row, const MIB_TCPROW& entry)
{
    const RowCells* cells = tree.GetItemCells(row);
    return cells && cells->DataSize() == int(sizeof entry) && std::memcmp(cells->Data(), &entry, sizeof entry) == 0;
}

void* TcpConnectionsPage::ConnectionBlock(const RowItem* row)
{
    return row && row->Cells().DataSize() == int(sizeof(MIB_TCPROW)) ? row->Cells().Data() : nullptr;
}

bool TcpConnectionsPage::CanRun(int commandId, const RowItem* row)
{
    if (commandId != CommandId::kDisconnectTcp)
        return false;
    auto lock = LockUpdate();
    const void* block = ConnectionBlock(row);
    if (!block)
        return false;
    MIB_TCPROW entry;
    std::memcpy(&entry, block, sizeof entry);
    // A connection already reset is not offered again until a pass shows
    // what became of it.
    return entry.dwState != MIB_TCP_STATE_LISTEN && entry.dwState != MIB_TCP_STATE_DELETE_TCB;
}

QString TcpConnectionsPage::Run(int commandId, RowItem* row)
{
    if (!CanRun(commandId, row))
        return {};
    auto lock = LockUpdate();
    void* block = ConnectionBlock(row);
    MIB_TCPROW entry;
    std::memcpy(&entry, block, sizeof entry);
    entry.dwState = MIB_TCP_STATE_DELETE_TCB;
    const DWORD refused = Ip().SetTcpEntry(&entry);
    if (refused != NO_ERROR && !PrivilegedHelper::IsLackOfRights(int(refused)))
        return LoadString(kRefusedTextId).arg(ErrorMessageText(int(refused)));
    if (refused != NO_ERROR) {
        if (QString said = DestroyThroughHelper(entry); !said.isEmpty())
            return said;
    }
    std::memcpy(block, &entry, sizeof entry);
    return {};
}

QString TcpConnectionsPage::DestroyThroughHelper(const MIB_TCPROW& entry) const
{
    // 190: authentication cancelled or refused; 191: no pkexec to ask with.
    return PrivilegedHelper::Said(m_helper.DestroyTcp(entry),
                                  {.failed = kRefusedTextId, .notAuthorized = 190, .noLauncher = 191});
}
