#pragma once

#include "netstack/TableRows.h"
#include "pages/InfoPage.h"

class IpHelper;

// Base of the address, route and ARP table pages: tables whose entries name
// their interface by index, one flat row per entry.
class InterfaceTablePage : public InfoPage
{
protected:
    InterfaceTablePage(int pageId, Runs runs, const IpHelper& ipHelper);

    const IpHelper& Ip() const { return m_ipHelper; }
    bool ReadInterfaces(TableRows<MIB_IFTABLE>& interfaces) const;

private:
    const IpHelper& m_ipHelper;
};
