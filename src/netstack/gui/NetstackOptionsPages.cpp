#include "netstack/gui/NetstackOptionsPages.h"

#include "netstack/ConnectionPage.h"
#include "netstack/gui/CPropConn.h"
#include "pages/PageCatalogue.h"
#include "pages/PageSet.h"

void AddNetstackOptionsPages(PageCatalogue& catalogue)
{
    catalogue.AddOptionsPage(kOptionsConnections, [](const PageSet& pages) -> COptionsSheetPage* {
        // Either connection page will do: they share their settings.
        auto* connections = dynamic_cast<ConnectionPage*>(pages.Page(kPageTcpConnections));
        return connections ? new CPropConn(*connections) : nullptr;
    });
}
