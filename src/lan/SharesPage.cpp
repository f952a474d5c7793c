#include "lan/SharesPage.h"

#include "pages/CommandIds.h"
#include "pages/PageIds.h"
#include "util/StringTable.h"

#include <array>
#include <utility>

namespace {

constexpr int kDiskImage = 9;
constexpr int kPrintQueueImage = 10;
constexpr int kOtherImage = 11;
constexpr int kUserImage = 13;
constexpr int kConfirmTextId = 158;
constexpr int kStillSharedTextId = 195;

constexpr std::uint32_t kDiskType = 0;
constexpr std::uint32_t kPrintQueueType = 1;

constexpr std::uint16_t kReadOnly = 1;
constexpr std::uint16_t kFullAccess = 2;
constexpr std::uint16_t kDependsOnPassword = 3;

} // namespace

SharesPage::SharesPage(const PlatformModules& modules, PrivilegedHelper helper)
    : LanPage(kPageShares, modules), m_helper(std::move(helper))
{
}

QString SharesPage::AccessText(const ShareEntry& share, LanApi::Variant variant)
{
    if (variant == LanApi::Variant::Win9x) {
        switch (share.accessFlags & 3) {
        case kReadOnly:
            return LoadString(51710); // "Read Only"
        case kFullAccess:
            return LoadString(51711); // "Full Access"
        case kDependsOnPassword:
            return LoadString(share.hasReadWritePassword ? 51712 : 51711); // "Depend on Password"
        default:
            return {};
        }
    }
    static constexpr std::array<char, 7> kLetters{'R', 'W', 'C', 'E', 'D', 'A', 'P'};
    QString text;
    for (std::size_t bit = 0; bit < kLetters.size(); ++bit) {
        if (share.permissions & (1u << bit))
            text += QLatin1Char(kLetters[bit]);
    }
    return text;
}

int SharesPage::ImageOf(std::uint32_t type)
{
    if (type == kDiskType)
        return kDiskImage;
    return type == kPrintQueueType ? kPrintQueueImage : kOtherImage;
}

bool SharesPage::BuildPass(RowTree& tree)
{
    tree.DeleteAllItems();
    const LanApi::Variant variant = LanApi::Choose();
    if (variant == LanApi::Variant::Neither)
        return true;
    const LanList<ShareEntry> shares = LanApi::EnumShares(Modules());
    if (!shares.ok)
        return Failed(tree, shares.status);
    for (const ShareEntry& share : shares.entries) {
        if (IsStopRequested())
            return false;
        RowCells cells(tree.GetColumnCount());
        cells.SetText(0, share.path);
        cells.SetText(1, share.shareName);
        cells.SetText(2, share.remark);
        cells.SetText(3, AccessText(share, variant));
        cells.SetImage(ImageOf(share.type));
        InsertWithChildren(tree, cells, variant, share.shareName, kUserImage);
    }
    return true;
}

bool SharesPage::CanRun(int commandId, const RowItem* row)
{
    return commandId == CommandId::kCloseShare && IsRecordRow(row);
}

int SharesPage::ConfirmTextId(int commandId, const RowItem*)
{
    return commandId == CommandId::kCloseShare ? kConfirmTextId : 0;
}

QString SharesPage::Run(int commandId, RowItem* row)
{
    if (!CanRun(commandId, row))
        return {};
    const auto lock = LockUpdate();
    const QString name = GetDisplayTree().GetItemText(row, 1);
    if (!name.isEmpty())
        CloseShare(name);
    return {};
}

bool SharesPage::CloseShare(const QString& shareName)
{
    // The worker holds this lock only while it merges a pass.
    const auto lock = LockUpdate();
    bool refusedForRights = false;
    if (LanApi::DeleteShare(Modules(), shareName, &refusedForRights))
        return true;
    return refusedForRights && ClosedByHelper(m_helper.CloseShare(shareName), kStillSharedTextId);
}
