#include "lan/SharedResourcePages.h"

#include "lan/OpenFilesPage.h"
#include "lan/SessionsPage.h"
#include "lan/SharesPage.h"
#include "pages/PageCatalogue.h"
#include "pages/PageNavigation.h"

void AddSharedResourcePages(PageCatalogue& catalogue, const PlatformModules& modules)
{
    using namespace PageNavigation;
    using namespace CommandId;
    const PlatformModules* m = &modules;
    catalogue.Add({.pageId = kPageShares, .place = {.folder = kResources, .item = 0},
                   .columns = {51700, 51701, 51705, 51702}, .create = [m] { return MakePage<SharesPage>(*m); },
                   .commands = {{kCloseShare, true}}, .helpTopic = QStringLiteral("shares.html")});
    catalogue.Add({.pageId = kPageSessions, .place = {.folder = kResources, .item = 1},
                   .columns = {51721, 51720, 51722, 51724, 51725}, .create = [m] { return MakePage<SessionsPage>(*m); },
                   .commands = {{kCloseSession, true}}, .helpTopic = QStringLiteral("sessions.html")});
    catalogue.Add({.pageId = kPageOpenFiles, .place = {.folder = kResources, .item = 2},
                   .columns = {51730, 51731, 51732, 51733}, .create = [m] { return MakePage<OpenFilesPage>(*m); },
                   .commands = {{kCloseFile, true}}, .helpTopic = QStringLiteral("files.html")});
}
