#include "lan/LanPage.h"

#include "util/ErrorReport.h"
#include "util/StringTable.h"

#include <cerrno>

namespace {

constexpr int kNeedsRootTextId = 180;
constexpr int kNetNotStarted = 2102;
constexpr int kServerNotStarted = 2114;
constexpr int kNoLauncherTextId = 197;

} // namespace

LanPage::LanPage(int pageId, const PlatformModules& modules)
    : InfoPage(pageId, Runs::Periodically), m_modules(modules)
{
}

bool LanPage::Failed(RowTree& tree, int status)
{
    QString said;
    if (status == EACCES)
        said = LoadString(kNeedsRootTextId);
    else if (status == kNetNotStarted || status == kServerNotStarted)
        said = ErrorMessageText(status);
    else
        return false;
    tree.DeleteAllItems();
    RowCells cells(tree.GetColumnCount());
    cells.SetText(0, said);
    tree.InsertItem(cells);
    RequestStop();
    return true;
}

void LanPage::InsertWithChildren(RowTree& tree, const RowCells& cells, LanApi::Variant variant,
                                 const QString& qualifier, int childImage)
{
    RowItem* row = tree.InsertItem(cells);
    if (!row)
        return;
    // A failure here is reported and leaves this row without children.
    const LanList<QString> names = LanApi::EnumConnectionNames(m_modules, variant, qualifier);
    for (const QString& name : names.entries) {
        RowCells child(tree.GetColumnCount());
        child.SetText(0, name);
        child.SetImage(childImage);
        tree.InsertItem(child, row);
    }
}

bool LanPage::IsRecordRow(const RowItem* row)
{
    const auto lock = LockUpdate();
    RowTree& tree = GetDisplayTree();
    auto* item = const_cast<RowItem*>(row);
    return row && tree.GetParentItem(item) == ROW_ROOT && tree.GetItemImage(item) >= 0;
}

bool LanPage::ClosedByHelper(const PrivilegedHelper::Result& result, int notAuthorizedTextId)
{
    const QString said = PrivilegedHelper::Said(result, {.notAuthorized = notAuthorizedTextId,
                                                         .noLauncher = kNoLauncherTextId});
    if (!said.isEmpty())
        ShowErrorText(nullptr, said);
    return said.isEmpty();
}
