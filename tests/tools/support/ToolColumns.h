#pragma once

#include "netstack/IpHelper.h"
#include "pages/PageCatalogue.h"
#include "tools/ToolPages.h"

// Gives a tool page made outside a catalogue the columns of its catalogue
// line, as the program's catalogue does when it makes the page.
inline void UseCatalogueColumns(PageWorker& page)
{
    PageCatalogue catalogue;
    AddToolPages(catalogue, IpHelper::Instance()); // its pages are not made here
    page.SetColumns(catalogue.Find(page.PageId())->columns);
}
