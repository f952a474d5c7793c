#include "tools/ToolPages.h"

#include "pages/PageIds.h"
#include "tools/PingPage.h"
#include "tools/ScanPage.h"
#include "tools/TracePage.h"

PagePtr CreateToolPage(int pageId, const IpHelper& ip)
{
    switch (pageId) {
    case kPageScan:
        return MakePage<ScanPage>(ip);
    case kPagePing:
        return MakePage<PingPage>(ip);
    case kPageTrace:
        return MakePage<TracePage>(ip);
    default:
        return nullptr;
    }
}
