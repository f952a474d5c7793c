#pragma once

class IpHelper;
class PageCatalogue;

// The catalogue lines of the network tool pages (scanner 20, ping 21, trace
// 22): their pages read through `ip`, which must outlive them.
void AddToolPages(PageCatalogue& catalogue, const IpHelper& ip);
