#include "SnapshotPages.h"

#include "PageSnapshot.h"

#include "lan/RemoteConnectionsEntry.h"
#include "lan/SharedResourcePages.h"
#include "netstack/IpHelper.h"
#include "netstack/NetstackPages.h"
#include "pages/PageCatalogue.h"
#include "pages/PageNavigation.h"
#include "pages/RowTree.h"
#include "platform/PlatformModules.h"
#include "util/StringTable.h"

namespace {

const QString kSeparator = QStringLiteral("/");
// The row the local server's pages show when the server's state could not be
// read for lack of rights: through the helper, that is after authentication
// was cancelled or refused, or when there is no way to ask for it.
constexpr int kNeedsRightsTextId = 180;

// The pages this program reads: the information pages' catalogue lines.
const PageCatalogue& Catalogue()
{
    static const PageCatalogue catalogue = [] {
        PageCatalogue pages;
        AddNetstackPages(pages, IpHelper::Instance(), PlatformModules::System());
        AddRemoteConnectionsPage(pages, PlatformModules::System());
        AddSharedResourcePages(pages, PlatformModules::System());
        return pages;
    }();
    return catalogue;
}

QString NameOf(const PageEntry& page, const QString& itemText)
{
    QString name = itemText;
    if (page.place.tab >= 0)
        name += kSeparator + LoadString(page.place.tabTextId);
    if (page.place.lowerTab >= 0)
        name += kSeparator + LoadString(page.place.lowerTabTextId);
    return name;
}

} // namespace

QList<SnapshotPages::Entry> SnapshotPages::All()
{
    using namespace PageNavigation;
    QList<Entry> entries;
    for (const Item& item : kItems) {
        const QString itemText = LoadString(item.textId);
        const QString caption = LoadString(kFolderTextIds[size_t(item.folder)]) + QStringLiteral(" - ") + itemText;
        for (const PageEntry* page : Catalogue().PagesOf(item.folder, item.item)) {
            // The tools run per Start, on a target.
            if (page->target == PageTarget::None)
                entries.append({NameOf(*page, itemText), caption, page->pageId});
        }
    }
    return entries;
}

std::optional<SnapshotPages::Entry> SnapshotPages::Find(const QString& name)
{
    const QList<Entry> entries = All();
    for (const Entry& entry : entries) {
        if (entry.name.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    // The window shows the first lower tab when the upper one is chosen.
    for (const Entry& entry : entries) {
        if (entry.name.section(kSeparator, 0, 1).compare(name, Qt::CaseInsensitive) == 0
            && entry.name.count(kSeparator) == 2)
            return entry;
    }
    return std::nullopt;
}

PagePtr SnapshotPages::Create(int pageId)
{
    PagePtr page = Catalogue().Create(pageId);
    if (page)
        page->SetLimits(PageLimits::Current());
    return page;
}

QString SnapshotPages::Refusal(PageWorker& page)
{
    RowTree& tree = PageSnapshot::PassTree(page);
    RowItem* row = tree.GetChildItem(ROW_ROOT);
    if (!row || tree.GetCount() != 1)
        return {};
    const QString text = tree.GetItemText(row, 0);
    return text == LoadString(kNeedsRightsTextId) ? text : QString();
}
