#include "tools/gui/ToolOptionsPages.h"

#include "pages/PageCatalogue.h"
#include "pages/PageSet.h"
#include "tools/PingPage.h"
#include "tools/ScanPage.h"
#include "tools/TracePage.h"
#include "tools/gui/CPropPingTrace.h"
#include "tools/gui/CPropScan.h"

void AddToolOptionsPages(PageCatalogue& catalogue)
{
    catalogue.AddOptionsPage(kOptionsScanner, [](const PageSet& pages) -> COptionsSheetPage* {
        auto* scan = dynamic_cast<ScanPage*>(pages.Page(kPageScan));
        return scan ? new CPropScan(*scan) : nullptr;
    });
    catalogue.AddOptionsPage(kOptionsPingTrace, [](const PageSet& pages) -> COptionsSheetPage* {
        auto* ping = dynamic_cast<PingPage*>(pages.Page(kPagePing));
        auto* trace = dynamic_cast<TracePage*>(pages.Page(kPageTrace));
        return ping && trace ? new CPropPingTrace(*ping, *trace) : nullptr;
    });
}
