#include "pages/ColumnsOnlyPage.h"

ColumnsOnlyPage::ColumnsOnlyPage(int pageId)
    : InfoPage(pageId, &ColumnsOnlyPage::Worker)
{
}

ColumnsOnlyPage::~ColumnsOnlyPage()
{
    Shutdown();
}

int ColumnsOnlyPage::Worker(PageWorker* page)
{
    if (page == nullptr)
        return -1;
    page->OnWorkerDone();
    return 0;
}
