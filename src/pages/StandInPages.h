#pragma once

class PageCatalogue;

// The catalogue lines of the LAN pages until their own
// folders register them: column-only pages in their places.
void AddStandInPages(PageCatalogue& catalogue);
