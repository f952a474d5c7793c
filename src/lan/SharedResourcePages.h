#pragma once

class PageCatalogue;
class PlatformModules;

// The catalogue lines of the local server's pages (shares, sessions, open
// files), which read through `modules`; it must outlive every page made
// from the lines.
void AddSharedResourcePages(PageCatalogue& catalogue, const PlatformModules& modules);
