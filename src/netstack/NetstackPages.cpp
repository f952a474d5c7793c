#include "netstack/NetstackPages.h"

#include "netstack/AdaptersPage.h"
#include "netstack/AddressTablePage.h"
#include "netstack/ArpTablePage.h"
#include "netstack/ConnectionSettings.h"
#include "netstack/HostPage.h"
#include "netstack/IcmpStatsPage.h"
#include "netstack/InterfaceStatsPage.h"
#include "netstack/InterfacesPage.h"
#include "netstack/IpConfigPage.h"
#include "netstack/IpHelper.h"
#include "netstack/IpStatsPage.h"
#include "netstack/RouteTablePage.h"
#include "netstack/TcpConfigPage.h"
#include "netstack/TcpConnectionsPage.h"
#include "netstack/TcpStatsPage.h"
#include "netstack/UdpListenersPage.h"
#include "netstack/UdpStatsPage.h"
#include "pages/PageIds.h"
#include "pages/PageWorker.h"

std::unique_ptr<PageWorker> CreateNetstackPage(int pageId)
{
    switch (pageId) {
    case kPageHost:
        return std::make_unique<HostPage>();
    case kPageAdapters:
        return std::make_unique<AdaptersPage>();
    case kPageInterfaces:
        return std::make_unique<InterfacesPage>();
    case kPageIpConfig:
        return std::make_unique<IpConfigPage>();
    case kPageTcpConfig:
        return std::make_unique<TcpConfigPage>();
    case kPageInterfaceStats:
        return std::make_unique<InterfaceStatsPage>();
    case kPageIpStats:
        return std::make_unique<IpStatsPage>();
    case kPageIcmpStats:
        return std::make_unique<IcmpStatsPage>();
    case kPageTcpStats:
        return std::make_unique<TcpStatsPage>();
    case kPageUdpStats:
        return std::make_unique<UdpStatsPage>();
    case kPageAddressTable:
        return std::make_unique<AddressTablePage>(IpHelper::Instance());
    case kPageRouteTable:
        return std::make_unique<RouteTablePage>(IpHelper::Instance());
    case kPageArpTable:
        return std::make_unique<ArpTablePage>(IpHelper::Instance());
    // Both connection pages show through the same settings.
    case kPageTcpConnections:
        return std::make_unique<TcpConnectionsPage>(IpHelper::Instance(), ConnectionSettings::Shared());
    case kPageUdpListeners:
        return std::make_unique<UdpListenersPage>(IpHelper::Instance(), ConnectionSettings::Shared());
    default:
        return nullptr;
    }
}
