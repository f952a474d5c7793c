#include "ColumnsOnlyPage.h"

#include "pages/PageIds.h"

ColumnsOnlyPage::ColumnsOnlyPage(int pageId)
    : InfoPage(pageId, Runs::Once)
{
}

void ColumnsOnlyPage::Attach(OutputList* list)
{
    if (PageId() >= kPageScan)
        PageWorker::Attach(list);
    else
        InfoPage::Attach(list);
}
