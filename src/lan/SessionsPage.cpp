#include "lan/SessionsPage.h"

#include "pages/CommandIds.h"
#include "pages/PageIds.h"
#include "util/Format.h"

#include <cstdint>
#include <utility>

namespace {

constexpr int kUserImage = 13;
constexpr int kShareImage = 9;
constexpr int kConfirmTextId = 159;
constexpr int kSessionGoesOnTextId = 196;

} // namespace

SessionsPage::SessionsPage(const PlatformModules& modules, PrivilegedHelper helper)
    : LanPage(kPageSessions, modules), m_helper(std::move(helper))
{
}

bool SessionsPage::BuildPass(RowTree& tree)
{
    tree.DeleteAllItems();
    const LanApi::Variant variant = LanApi::Choose();
    if (variant == LanApi::Variant::Neither)
        return true;
    const LanList<SessionEntry> sessions = LanApi::EnumSessions(Modules());
    if (!sessions.ok)
        return Failed(tree, sessions.status);
    for (const SessionEntry& session : sessions.entries) {
        if (IsStopRequested())
            return false;
        RowCells cells(tree.GetColumnCount());
        cells.SetText(0, session.userName);
        cells.SetText(1, session.computerName);
        cells.SetText(2, FormatThousands(session.count));
        cells.SetText(3, FormatDuration(qint32(session.connectTime)));
        cells.SetText(4, FormatDuration(qint32(session.idleTime)));
        cells.SetImage(kUserImage);
        if (variant == LanApi::Variant::Win9x)
            cells.SetBorrowedData(reinterpret_cast<void*>(std::uintptr_t(session.sessionKey)));
        InsertWithChildren(tree, cells, variant, QStringLiteral("\\\\") + session.computerName, kShareImage);
    }
    return true;
}

bool SessionsPage::CanRun(int commandId, const RowItem* row)
{
    return commandId == CommandId::kCloseSession && IsRecordRow(row);
}

int SessionsPage::ConfirmTextId(int commandId, const RowItem*)
{
    return commandId == CommandId::kCloseSession ? kConfirmTextId : 0;
}

QString SessionsPage::Run(int commandId, RowItem* row)
{
    if (!CanRun(commandId, row))
        return {};
    const auto lock = LockUpdate();
    RowTree& tree = GetDisplayTree();
    const QString computer = tree.GetItemText(row, 1);
    QString second;
    switch (LanApi::Choose()) {
    case LanApi::Variant::NT:
        second = tree.GetItemText(row, 0);
        break;
    case LanApi::Variant::Win9x:
        // The key travels as a signed 16-bit number.
        second = QString::number(std::int16_t(std::uintptr_t(tree.GetItemData(row)) & 0xFFFF));
        break;
    case LanApi::Variant::Neither:
        break;
    }
    if (!computer.isEmpty())
        CloseSession(computer, second);
    return {};
}

bool SessionsPage::CloseSession(const QString& computerName, const QString& second)
{
    // The worker holds this lock only while it merges a pass.
    const auto lock = LockUpdate();
    bool refusedForRights = false;
    if (LanApi::DeleteSession(Modules(), computerName, second, &refusedForRights))
        return true;
    // Only the NT variant flags the refusal: `second` is a user name then.
    return refusedForRights
           && ClosedByHelper(m_helper.CloseSession(computerName, second), kSessionGoesOnTextId);
}
