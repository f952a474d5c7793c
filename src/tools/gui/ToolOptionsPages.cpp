#include "tools/gui/ToolOptionsPages.h"

#include "pages/PageCatalogue.h"
#include "tools/gui/CPropPingTrace.h"
#include "tools/gui/CPropScan.h"
#include "tools/gui/CPropSchedule.h"

void AddToolOptionsPages(PageCatalogue& catalogue)
{
    catalogue.AddOptionsPage(kOptionsScanner, &CPropScan::Create);
    catalogue.AddOptionsPage(kOptionsPingTrace, &CPropPingTrace::Create);
    catalogue.AddOptionsPage(kOptionsSchedule, &CPropSchedule::Create);
}
