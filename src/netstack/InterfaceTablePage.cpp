#include "netstack/InterfaceTablePage.h"

#include "netstack/IpHelper.h"

InterfaceTablePage::InterfaceTablePage(int pageId, Runs runs, const IpHelper& ipHelper)
    : InfoPage(pageId, runs), m_ipHelper(ipHelper)
{
}

bool InterfaceTablePage::ReadInterfaces(TableRows<MIB_IFTABLE>& interfaces) const
{
    return interfaces.Read([this](MIB_IFTABLE* table, ULONG* size, BOOL order) {
        return m_ipHelper.GetIfTable(table, size, order);
    });
}
