#pragma once

#include "netstack/TableRows.h"
#include "pages/InfoPage.h"

#include <functional>

class IpHelper;

// Base of the address, route and ARP table pages: tables whose entries name
// their interface by index, one flat row per entry.
class InterfaceTablePage : public InfoPage
{
protected:
    InterfaceTablePage(int pageId, WorkerProc worker, const IpHelper& ipHelper);

    const IpHelper& Ip() const { return m_ipHelper; }
    bool ReadInterfaces(TableRows<MIB_IFTABLE>& interfaces) const;

    // The run of a page shown once: one pass, then done. Unlike a fresh
    // run it keeps the worker rows of the previous showing, so a cell the
    // pass leaves alone keeps its text.
    static int RunOnceKeepingRows(InfoPage* page, const std::function<bool(RowTree&)>& buildPass);

private:
    const IpHelper& m_ipHelper;
};
