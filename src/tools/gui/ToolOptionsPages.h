#pragma once

class PageCatalogue;

// The Options sheet's pages of the network tools: "Scanner", "Ping/Trace" and
// "Schedule".
void AddToolOptionsPages(PageCatalogue& catalogue);
