#pragma once

class IpHelper;
class PageCatalogue;

// The catalogue lines of the network tools: scanner, ping and trace.
void AddToolPages(PageCatalogue& catalogue, const IpHelper& ip);
