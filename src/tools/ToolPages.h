#pragma once

class IpHelper;
class PageCatalogue;

// The catalogue lines of the network tool pages (scanner 20, ping 21, trace
// 22), whose pages read through `ip`, which must outlive them, and of the
// scheduler (24), which starts them.
void AddToolPages(PageCatalogue& catalogue, const IpHelper& ip);
