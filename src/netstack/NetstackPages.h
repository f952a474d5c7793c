#pragma once

class IpHelper;
class PageCatalogue;
class PlatformModules;

// The catalogue lines of the TCP/IP information pages (ids 1 to 15): their
// pages read through `ip` (and the host page through `modules`), which must
// outlive every page made from the lines. Both connection pages share one
// set of display settings.
void AddNetstackPages(PageCatalogue& catalogue, const IpHelper& ip, const PlatformModules& modules);
