#include "netstack/InterfaceTablePage.h"

#include "netstack/IpHelper.h"

InterfaceTablePage::InterfaceTablePage(int pageId, WorkerProc worker, const IpHelper& ipHelper)
    : InfoPage(pageId, worker), m_ipHelper(ipHelper)
{
}

bool InterfaceTablePage::ReadInterfaces(TableRows<MIB_IFTABLE>& interfaces) const
{
    return interfaces.Read([this](MIB_IFTABLE* table, ULONG* size, BOOL order) {
        return m_ipHelper.GetIfTable(table, size, order);
    });
}

int InterfaceTablePage::RunOnceKeepingRows(InfoPage* page, const std::function<bool(RowTree&)>& buildPass)
{
    if (!page)
        return -1;
    RowTree& tree = page->GetWorkerTree();
    if (buildPass(tree))
        page->UpdateView(0);
    tree.DiscardChanges();
    page->OnWorkerDone();
    return 0;
}
