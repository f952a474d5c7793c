#pragma once

class PageCatalogue;

// The Options sheet's pages of the network tools: "Scanner" and "Ping/Trace".
void AddToolOptionsPages(PageCatalogue& catalogue);
