#include "lan/RemoteConnectionsPage.h"

#include "pages/CommandIds.h"
#include "pages/PageIds.h"
#include "pages/RowCells.h"
#include "pages/RowItem.h"
#include "platform/PlatformModules.h"
#include "util/ErrorReport.h"
#include "util/StringTable.h"

#include <QByteArray>

#include <algorithm>
#include <cerrno>

namespace {

constexpr DWORD kAllEntries = 0xFFFFFFFF;
constexpr DWORD kBufferSize = 16384;
constexpr int kColumnCount = 4;
constexpr int kAskWithoutLocalName = 161;
constexpr int kAskWithLocalName = 162;

QString Text(const char* text)
{
    return text ? QString::fromLocal8Bit(text) : QString();
}

RowCells CellsOf(const NETRESOURCEA& resource)
{
    RowCells cells(kColumnCount);
    cells.SetText(0, Text(resource.lpLocalName));
    cells.SetText(1, Text(resource.lpRemoteName));
    cells.SetText(2, Text(resource.lpComment));
    cells.SetText(3, Text(resource.lpProvider));
    cells.SetImage(cells.Text(0).isEmpty() ? RemoteConnectionsPage::kImageRemote
                                           : RemoteConnectionsPage::kImageLocal);
    return cells;
}

} // namespace

RemoteConnectionsPage::RemoteConnectionsPage(const PlatformModules& modules, PrivilegedHelper helper)
    : InfoPage(kPageRemoteConnections, Runs::Periodically),
      m_bound(ModuleEntries::Bind(modules, m_wnet)),
      m_helper(std::move(helper))
{
}

bool RemoteConnectionsPage::BuildPass(RowTree& tree)
{
    if (!m_bound)
        return false;
    // A fresh list every pass, in the order the provider gives it.
    tree.DeleteAllItems();
    tree.DiscardChanges();

    HANDLE handle = nullptr;
    if (m_wnet.WNetOpenEnumA(RESOURCE_CONNECTED, RESOURCETYPE_ANY, 0, nullptr, &handle) != NO_ERROR)
        return false;
    DWORD count = kAllEntries;
    DWORD size = kBufferSize;
    for (;;) {
        QByteArray block(qsizetype(size), '\0');
        const DWORD status = m_wnet.WNetEnumResourceA(handle, &count, block.data(), &size);
        // A success that brings nothing would ask for nothing again, forever.
        if (status != NO_ERROR || count == 0) {
            m_wnet.WNetCloseEnum(handle);
            return status == ERROR_NO_MORE_ITEMS;
        }
        const auto* resources = reinterpret_cast<const NETRESOURCEA*>(block.constData());
        const DWORD fitting = std::min<DWORD>(count, size / sizeof(NETRESOURCEA));
        for (DWORD i = 0; i < fitting; ++i)
            tree.InsertItem(CellsOf(resources[i]));
    }
}

bool RemoteConnectionsPage::CanRun(int commandId, const RowItem* row)
{
    return commandId == CommandId::kDisconnectResource && row;
}

int RemoteConnectionsPage::ConfirmTextId(int commandId, const RowItem* row)
{
    if (!CanRun(commandId, row))
        return 0;
    return CellOf(row, 0).isEmpty() ? kAskWithoutLocalName : kAskWithLocalName;
}

QString RemoteConnectionsPage::Run(int commandId, RowItem* row)
{
    if (!CanRun(commandId, row))
        return {};
    const QString localName = CellOf(row, 0);
    const QString remoteName = CellOf(row, 1);
    if (localName.isEmpty()) {
        CancelConnection(remoteName);
        return {};
    }
    if (!CancelConnection(localName))
        return {};
    // Then the connections without a local name to the same resource. Most
    // often there is none: that is no failure after the local one went.
    if (const DWORD status = Cancel(remoteName); status != NO_ERROR && status != ERROR_NOT_CONNECTED)
        ShowErrorMessage(nullptr, int(status));
    return {};
}

bool RemoteConnectionsPage::CancelConnection(const QString& name)
{
    const DWORD status = Cancel(name);
    // Only a mount point has a local name to hand the helper.
    if (PrivilegedHelper::IsLackOfRights(int(status)) && name.startsWith(u'/')) {
        const QString said = UnmountThroughHelper(name);
        if (!said.isEmpty())
            ShowErrorText(nullptr, said);
        return said.isEmpty();
    }
    if (status != NO_ERROR)
        ShowErrorMessage(nullptr, int(status));
    return status == NO_ERROR;
}

QString RemoteConnectionsPage::UnmountThroughHelper(const QString& mountPoint) const
{
    // 193: authentication cancelled or refused; 194: no pkexec to ask with.
    return PrivilegedHelper::Said(m_helper.Unmount(mountPoint), {.notAuthorized = 193, .noLauncher = 194});
}

DWORD RemoteConnectionsPage::Cancel(const QString& name)
{
    if (!m_bound)
        return ENOSYS;
    return m_wnet.WNetCancelConnection2A(name.toLocal8Bit().constData(), CONNECT_UPDATE_PROFILE, TRUE);
}

QString RemoteConnectionsPage::CellOf(const RowItem* row, int col)
{
    auto lock = LockUpdate();
    return row->Cells().Text(col);
}
