#include "pages/StandInPages.h"

#include "pages/ColumnsOnlyPage.h"
#include "pages/PageCatalogue.h"
#include "pages/PageNavigation.h"

namespace {

std::function<PagePtr()> ColumnsOnly(int pageId)
{
    return [pageId] { return MakePage<ColumnsOnlyPage>(pageId); };
}

} // namespace

void AddStandInPages(PageCatalogue& catalogue)
{
    using namespace PageNavigation;
    using namespace CommandId;
    catalogue.Add({.pageId = kPageRemoteConnections, .place = {.folder = kResources, .item = 3},
                   .columns = {51740, 51741, 51742, 51743}, .create = ColumnsOnly(kPageRemoteConnections),
                   .commands = {{kDisconnectResource, true}}, .helpTopic = QStringLiteral("remote.html")});
    catalogue.Add({.pageId = kPageSchedule, .create = ColumnsOnly(kPageSchedule),
                   .optionsPage = kOptionsSchedule});
}
