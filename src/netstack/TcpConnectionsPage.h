#pragma once

#include "netstack/AddressNames.h"
#include "netstack/ConnectionPage.h"
#include "netstack/TableRows.h"
#include "platform/PrivilegedHelper.h"

class RowItem;

// Page 13: every TCP connection and listener; keeps running while hidden and
// reports the number of entries in the status bar. A selected connection can
// be reset; the selection stays on the connection (the rows' key is its two
// ends) while the rows above it change. With host names on, a remote address
// shows as a number until its name has been looked up off the pass.
class TcpConnectionsPage : public ConnectionPage
{
public:
    // `helper` resets a connection when the user's own rights do not allow it.
    TcpConnectionsPage(const IpHelper& ipHelper, std::shared_ptr<ConnectionSettings> settings,
                       PrivilegedHelper helper = PrivilegedHelper::System());

    // String id of a state's text (1 "Closed" ... 12 "DeleteTCB"); 0 leaves
    // the cell.
    static int StateStringId(DWORD state);

    // Disconnect: offered on a row of the display tree that carries a
    // connection's block and is neither a listener nor already reset;
    // resets that connection, through the privileged helper when the user
    // lacks the right (the system's authentication dialog is then shown and
    // the window waits for it). When the system or the user refuses, says
    // so and why (the row stays). UI thread: the update lock it takes is only ever held
    // by that thread, never while it waits for this page's worker.
    bool CanRun(int commandId, const RowItem* row) override;
    QString Run(int commandId, RowItem* row) override;

    bool BuildPass(RowTree& tree) override;
    // Hidden, the page feeds only the status bar: it reads the count alone.
    bool BuildPassBehind(RowTree& tree) override;

    // The remote names the passes asked for, for a caller that waits for them.
    AddressNames& Names() { return m_names; }

private:
    void WriteRow(RowTree& tree, RowItem* row, const MIB_TCPROW& entry, bool remoteIsLocal, Pass& pass);
    void WriteRow(RowTree& tree, RowItem* row, const MIB_TCP6ROW& entry, bool remoteIsLocal, Pass& pass);
    // Whether `row` of the worker tree carries `entry` as its block.
    template <typename Entry>
    static bool Carries(const RowTree& tree, RowItem* row, const Entry& entry);
    // The block of a display row (an IPv4 or an IPv6 entry), null when it
    // has none of either size.
    void* ConnectionBlock(const RowItem* row);
    static DWORD BlockState(const void* block);
    // Disconnect of the connection in `block`, either family: the direct
    // reset, then the helper's; the block takes the reset state on success.
    template <typename Entry>
    QString Reset(void* block, DWORD Entry::*state, DWORD (IpHelper::*set)(Entry*) const);
    // The direct reset refused for lack of rights: the helper's turn (an
    // IPv4 or an IPv6 entry). An empty text when it reset the connection.
    template <typename Entry>
    QString DestroyThroughHelper(const Entry& entry) const;

    // Worker thread: the last pass wrote every row with numbers only.
    bool m_rowsNumeric = false;
    // Worker thread: the count last sent to the status bar, -1 for none.
    qint64 m_reportedCount = -1;
    void ReportCount(DWORD entries);
    AddressNames m_names;
    PrivilegedHelper m_helper;
};
