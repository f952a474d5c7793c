#include "tools/gui/ToolOptionsPages.h"

#include "pages/PageCatalogue.h"
#include "tools/gui/CPropPingTrace.h"
#include "tools/gui/CPropScan.h"

void AddToolOptionsPages(PageCatalogue& catalogue)
{
    catalogue.AddOptionsPage(kOptionsScanner, &CPropScan::Create);
    catalogue.AddOptionsPage(kOptionsPingTrace, &CPropPingTrace::Create);
}
