#include "SnapshotPages.h"

#include "netstack/IpHelper.h"
#include "netstack/NetstackPages.h"
#include "pages/InfoPage.h"
#include "pages/PageIds.h"
#include "shell/gui/CMainFrameNavigation.h"
#include "shell/gui/CQuillonViewTabs.h"
#include "util/StringTable.h"

namespace {

constexpr int kInformationFolder = 0;
constexpr int kResourcesFolder = 1;
const QString kSeparator = QStringLiteral("/");

QList<SnapshotPages::Entry> Candidates()
{
    using namespace CMainFrameNavigation;
    QList<SnapshotPages::Entry> entries;
    for (const Item& item : kItems) {
        const QString itemText = LoadString(item.textId);
        const QString caption = LoadString(kFolderTextIds[size_t(item.folder)]) + QStringLiteral(" - ") + itemText;
        if (item.folder == kResourcesFolder) {
            entries.append({itemText, caption, kPageShares + item.item});
            continue;
        }
        if (item.folder != kInformationFolder)
            continue; // the tools run per Start, on a target
        for (const CQuillonViewTab& tab : CQuillonViewTabs::UpperTabs(item.item)) {
            const QString tabName = itemText + kSeparator + LoadString(tab.textId);
            if (tab.pageId != CQuillonViewTabs::kLowerStripPage) {
                entries.append({tabName, caption, tab.pageId});
                continue;
            }
            for (const CQuillonViewTab& lower : CQuillonViewTabs::kIp)
                entries.append({tabName + kSeparator + LoadString(lower.textId), caption, lower.pageId});
        }
    }
    return entries;
}

} // namespace

QList<SnapshotPages::Entry> SnapshotPages::All()
{
    QList<Entry> entries;
    for (const Entry& entry : Candidates()) {
        if (Create(entry.pageId))
            entries.append(entry);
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

PagePtrOf<InfoPage> SnapshotPages::Create(int pageId)
{
    PagePtr page = CreateNetstackPage(pageId, IpHelper::Instance());
    auto* info = dynamic_cast<InfoPage*>(page.get());
    if (!info)
        return nullptr;
    info->SetLimits(PageLimits::Current());
    page.release();
    return PagePtrOf<InfoPage>(info);
}
