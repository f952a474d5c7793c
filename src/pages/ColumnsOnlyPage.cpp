#include "pages/ColumnsOnlyPage.h"

#include "pages/PageIds.h"

ColumnsOnlyPage::ColumnsOnlyPage(int pageId)
    : InfoPage(pageId, &ColumnsOnlyPage::Worker)
{
}

ColumnsOnlyPage::~ColumnsOnlyPage()
{
    Close();
}

void ColumnsOnlyPage::Attach(OutputList* list)
{
    if (PageId() >= kPageScan)
        PageWorker::Attach(list);
    else
        InfoPage::Attach(list);
}

int ColumnsOnlyPage::Worker(PageWorker* page)
{
    if (page == nullptr)
        return -1;
    page->OnWorkerDone();
    return 0;
}
