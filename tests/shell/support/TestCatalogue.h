#pragma once

#include "lan/RemoteConnectionsEntry.h"
#include "lan/SharedResourcePages.h"
#include "netstack/IpHelper.h"
#include "netstack/NetstackPages.h"
#include "netstack/support/FakeIpTables.h"
#include "ColumnsOnlyPage.h"
#include "pages/PageCatalogue.h"
#include "tools/ToolPages.h"

#include <functional>

// The program's catalogue lines with their pages replaced: `pages` makes a
// page for an id (null: none of its own), every other page is a column-only
// one, so rows come from the tests alone.
inline PageCatalogue TestCatalogue(const std::function<PagePtr(int pageId)>& pages = {})
{
    // Never read: the lines' own pages are replaced below.
    static const auto modules = FakeIpTables::Modules();
    static const IpHelper ip(*modules, IpHelper::SystemWinsock());
    PageCatalogue program;
    AddNetstackPages(program, ip, *modules);
    AddToolPages(program, ip);
    AddRemoteConnectionsPage(program, *modules);
    AddSharedResourcePages(program, *modules);
    PageCatalogue catalogue;
    for (PageEntry entry : program.Entries()) {
        const int id = entry.pageId;
        entry.create = [pages, id]() -> PagePtr {
            if (PagePtr page = pages ? pages(id) : nullptr)
                return page;
            return MakePage<ColumnsOnlyPage>(id);
        };
        catalogue.Add(entry);
    }
    return catalogue;
}
