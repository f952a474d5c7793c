#pragma once

#include "pages/InfoPage.h"
#include "platform/PrivilegedHelper.h"
#include "platform/WNetApi.h"

class PlatformModules;
class RowItem;

// Page 19: the network resources this computer is connected to as a client,
// refreshed every period while shown. Disconnect cancels the selected one.
class RemoteConnectionsPage : public InfoPage
{
public:
    // The network-provider module of `modules`, which must outlive the page;
    // `helper` unmounts what the user may not.
    explicit RemoteConnectionsPage(const PlatformModules& modules,
                                   PrivilegedHelper helper = PrivilegedHelper::System());

    static constexpr int kImageLocal = 15;
    static constexpr int kImageRemote = 9;

    // One enumeration of the connected resources into `tree`.
    bool BuildPass(RowTree& tree) override;

    // Disconnect, on the UI thread: offered on any selected row; asks
    // whether to go on (161 without a local name, 162 with one); cancels by
    // the local name when there is one, and then the connections without a
    // local name to the same resource, by the remote name.
    bool CanRun(int commandId, const RowItem* row) override;
    int ConfirmTextId(int commandId, const RowItem* row) override;
    QString Run(int commandId, RowItem* row) override;

    // Breaks the connection `name` (a local or a remote name) even with files
    // open on it; a mount point the user may not unmount goes through the
    // helper. A failure is reported with its status; false then.
    bool CancelConnection(const QString& name);

private:
    // The status of the cancellation, unreported.
    DWORD Cancel(const QString& name);
    // The helper's unmount of `mountPoint`; empty when done, else what to say.
    QString UnmountThroughHelper(const QString& mountPoint) const;
    // Cell `col` of a display row, read under the update lock.
    QString CellOf(const RowItem* row, int col);

    WNetEntries m_wnet;
    const bool m_bound;
    PrivilegedHelper m_helper;
};
