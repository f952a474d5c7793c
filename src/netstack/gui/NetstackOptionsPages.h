#pragma once

class PageCatalogue;

// The Options sheet's page of this subsystem: "Connection", for the TCP
// connections and UDP listeners pages.
void AddNetstackOptionsPages(PageCatalogue& catalogue);
