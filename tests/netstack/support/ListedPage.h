#pragma once

#include "netstack/NetstackPages.h"
#include "pages/PageCatalogue.h"
#include "platform/PlatformModules.h"

#include <utility>

// A page of this subsystem made as the program's catalogue makes it: with
// the columns of its line. `ip` is the page's first constructor argument.
template <class Page, class... Args>
PagePtrOf<Page> ListedPage(const IpHelper& ip, Args&&... args)
{
    auto page = MakePage<Page>(ip, std::forward<Args>(args)...);
    static const PlatformModules noModules; // the lines' own pages are not made here
    PageCatalogue catalogue;
    AddNetstackPages(catalogue, ip, noModules);
    page->SetColumns(catalogue.Find(page->PageId())->columns);
    return page;
}
