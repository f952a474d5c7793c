#pragma once

class PageCatalogue;
class PlatformModules;

// The catalogue line of page 19; its page reads through the network-provider
// module of `modules`, which must outlive every page made from it.
void AddRemoteConnectionsPage(PageCatalogue& catalogue, const PlatformModules& modules);
