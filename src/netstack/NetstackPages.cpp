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
#include "platform/PlatformModules.h"

PagePtr CreateNetstackPage(int pageId, const IpHelper& ip)
{
    switch (pageId) {
    case kPageHost:
        return MakePage<HostPage>(ip, PlatformModules::System());
    case kPageAdapters:
        return MakePage<AdaptersPage>(ip);
    case kPageInterfaces:
        return MakePage<InterfacesPage>(ip);
    case kPageIpConfig:
        return MakePage<IpConfigPage>(ip);
    case kPageTcpConfig:
        return MakePage<TcpConfigPage>(ip);
    case kPageInterfaceStats:
        return MakePage<InterfaceStatsPage>(ip);
    case kPageIpStats:
        return MakePage<IpStatsPage>(ip);
    case kPageIcmpStats:
        return MakePage<IcmpStatsPage>(ip);
    case kPageTcpStats:
        return MakePage<TcpStatsPage>(ip);
    case kPageUdpStats:
        return MakePage<UdpStatsPage>(ip);
    case kPageAddressTable:
        return MakePage<AddressTablePage>(ip);
    case kPageRouteTable:
        return MakePage<RouteTablePage>(ip);
    case kPageArpTable:
        return MakePage<ArpTablePage>(ip);
    // Both connection pages show through the same settings.
    case kPageTcpConnections:
        return MakePage<TcpConnectionsPage>(ip, ConnectionSettings::Shared());
    case kPageUdpListeners:
        return MakePage<UdpListenersPage>(ip, ConnectionSettings::Shared());
    default:
        return nullptr;
    }
}
