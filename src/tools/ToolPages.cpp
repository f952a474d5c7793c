#include "tools/ToolPages.h"

#include "pages/PageCatalogue.h"
#include "pages/PageNavigation.h"
#include "tools/PingPage.h"
#include "tools/ScanPage.h"
#include "tools/SchedulePage.h"
#include "tools/ToolColumns.h"
#include "tools/TracePage.h"

void AddToolPages(PageCatalogue& catalogue, const IpHelper& ip)
{
    using PageNavigation::kTools;
    catalogue.Add({.pageId = kPageScan, .place = {.folder = kTools, .item = 0},
                   .columns = ToolColumns::kScan, .create = [&ip] { return MakePage<ScanPage>(ip); },
                   .optionsPage = kOptionsScanner, .target = PageTarget::AddressRange,
                   .helpTopic = QStringLiteral("scanner.html")});
    catalogue.Add({.pageId = kPagePing, .place = {.folder = kTools, .item = 1},
                   .columns = ToolColumns::kPing, .create = [&ip] { return MakePage<PingPage>(ip); },
                   .optionsPage = kOptionsPingTrace, .target = PageTarget::Host,
                   .helpTopic = QStringLiteral("ping.html")});
    catalogue.Add({.pageId = kPageTrace, .place = {.folder = kTools, .item = 2},
                   .columns = ToolColumns::kTrace, .create = [&ip] { return MakePage<TracePage>(ip); },
                   .optionsPage = kOptionsPingTrace, .target = PageTarget::Host,
                   .helpTopic = QStringLiteral("trace.html")});
    catalogue.Add({.pageId = kPageSchedule, .create = [] { return MakePage<SchedulePage>(); },
                   .optionsPage = kOptionsSchedule});
}
