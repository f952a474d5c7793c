#include "lan/OpenFilesPage.h"

#include "pages/CommandIds.h"
#include "pages/PageIds.h"

#include <cstdint>

namespace {

constexpr int kFileImage = 13;
constexpr int kConfirmTextId = 160;

} // namespace

OpenFilesPage::OpenFilesPage(const PlatformModules& modules) : LanPage(kPageOpenFiles, modules)
{
}

QString OpenFilesPage::AccessText(std::uint32_t permissions)
{
    QString text;
    if (permissions & 0x1)
        text += QLatin1String(" Read");
    if (permissions & 0x2)
        text += QLatin1String(" Write");
    if (permissions & 0x4)
        text += QLatin1String(" Create");
    return text.isEmpty() ? QStringLiteral("Depend on share access type") : text;
}

bool OpenFilesPage::BuildPass(RowTree& tree)
{
    tree.DeleteAllItems();
    if (LanApi::Choose() == LanApi::Variant::Neither)
        return true;
    const LanList<OpenFileEntry> files = LanApi::EnumOpenFiles(Modules());
    if (!files.ok)
        return Failed(tree, files.status);
    for (const OpenFileEntry& file : files.entries) {
        RowCells cells(tree.GetColumnCount());
        cells.SetText(0, file.path);
        cells.SetText(1, file.shareName);
        cells.SetText(2, file.userName);
        cells.SetText(3, AccessText(file.permissions));
        cells.SetImage(kFileImage);
        cells.SetBorrowedData(reinterpret_cast<void*>(std::uintptr_t(file.fileId)));
        tree.InsertItem(cells);
    }
    return true;
}

bool OpenFilesPage::CanRun(int commandId, const RowItem* row)
{
    return commandId == CommandId::kCloseFile && IsRecordRow(row);
}

int OpenFilesPage::ConfirmTextId(int commandId, const RowItem*)
{
    return commandId == CommandId::kCloseFile ? kConfirmTextId : 0;
}

QString OpenFilesPage::Run(int commandId, RowItem* row)
{
    if (!CanRun(commandId, row))
        return {};
    const auto lock = LockUpdate();
    CloseFile(std::uint32_t(std::uintptr_t(GetDisplayTree().GetItemData(row))));
    return {};
}

bool OpenFilesPage::CloseFile(std::uint32_t fileId)
{
    // The worker holds this lock only while it merges a pass.
    const auto lock = LockUpdate();
    return LanApi::CloseOpenFile(Modules(), fileId);
}
