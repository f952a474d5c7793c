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
    catalogue.Add({.pageId = kPageShares, .place = {.folder = kResources, .item = 0},
                   .columns = {51700, 51701, 51705, 51702}, .create = ColumnsOnly(kPageShares),
                   .commands = {{kCloseShare, true}}, .helpTopic = QStringLiteral("shares.html")});
    catalogue.Add({.pageId = kPageSessions, .place = {.folder = kResources, .item = 1},
                   .columns = {51721, 51720, 51722, 51724, 51725}, .create = ColumnsOnly(kPageSessions),
                   .commands = {{kCloseSession, true}}, .helpTopic = QStringLiteral("sessions.html")});
    catalogue.Add({.pageId = kPageOpenFiles, .place = {.folder = kResources, .item = 2},
                   .columns = {51730, 51731, 51732, 51733}, .create = ColumnsOnly(kPageOpenFiles),
                   .commands = {{kCloseFile, true}}, .helpTopic = QStringLiteral("files.html")});
}
