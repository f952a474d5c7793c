#include "lan/RemoteConnectionsEntry.h"

#include "lan/RemoteConnectionsPage.h"
#include "pages/PageCatalogue.h"
#include "pages/PageNavigation.h"

void AddRemoteConnectionsPage(PageCatalogue& catalogue, const PlatformModules& modules)
{
    catalogue.Add({.pageId = kPageRemoteConnections, .place = {.folder = PageNavigation::kResources, .item = 3},
                   .columns = {51740, 51741, 51742, 51743},
                   .create = [&modules] { return MakePage<RemoteConnectionsPage>(modules); },
                   .commands = {{CommandId::kDisconnectResource, true}},
                   .helpTopic = QStringLiteral("remote.html")});
}
