#include "netstack/NetstackPages.h"

#include "netstack/AdaptersPage.h"
#include "netstack/AddressTablePage.h"
#include "netstack/ArpTablePage.h"
#include "netstack/ConnectionSettings.h"
#include "netstack/HostPage.h"
#include "netstack/Icmp6StatsPage.h"
#include "netstack/IcmpStatsPage.h"
#include "netstack/InterfaceStatsPage.h"
#include "netstack/InterfacesPage.h"
#include "netstack/IpConfigPage.h"
#include "netstack/IpStatsPage.h"
#include "netstack/RouteTablePage.h"
#include "netstack/TcpConfigPage.h"
#include "netstack/TcpConnectionsPage.h"
#include "netstack/TcpStatsPage.h"
#include "netstack/UdpListenersPage.h"
#include "netstack/UdpStatsPage.h"
#include "pages/PageCatalogue.h"
#include "pages/PageNavigation.h"

namespace {

// The item of folder 0 each page is on.
constexpr int kConfiguration = 0;
constexpr int kStatistic = 1;
constexpr int kConnections = 2;

constexpr int kParameterColumns[] = {51400, 51401}; // "Parameter", "Value"

PagePlace Tab(int item, int tab, int tabTextId)
{
    return {.folder = PageNavigation::kInformation, .item = item, .tab = tab, .tabTextId = tabTextId};
}

// Configuration, tab "IP", with its lower strip.
PagePlace IpTab(int lowerTab, int lowerTabTextId)
{
    PagePlace place = Tab(kConfiguration, 3, 51316);
    place.lowerTab = lowerTab;
    place.lowerTabTextId = lowerTabTextId;
    return place;
}

QString Topic(const char* file)
{
    return QString::fromLatin1(file);
}

} // namespace

void AddNetstackPages(PageCatalogue& catalogue, const IpHelper& ip, const PlatformModules& modules)
{
    const QList<int> parameters(std::begin(kParameterColumns), std::end(kParameterColumns));
    const auto settings = std::make_shared<ConnectionSettings>();

    catalogue.Add({.pageId = kPageHost, .place = Tab(kConfiguration, 0, 51314), .columns = parameters,
                   .create = [&ip, &modules] { return MakePage<HostPage>(ip, modules); },
                   .helpTopic = Topic("page-host.html")});
    catalogue.Add({.pageId = kPageAdapters, .place = Tab(kConfiguration, 1, 51324), .columns = parameters,
                   .create = [&ip] { return MakePage<AdaptersPage>(ip); }, .helpTopic = Topic("page-adapters.html")});
    catalogue.Add({.pageId = kPageInterfaces, .place = Tab(kConfiguration, 2, 51315), .columns = parameters,
                   .create = [&ip] { return MakePage<InterfacesPage>(ip); },
                   .helpTopic = Topic("page-interfaces.html")});
    catalogue.Add({.pageId = kPageIpConfig, .place = IpTab(0, 51323), .columns = parameters,
                   .create = [&ip] { return MakePage<IpConfigPage>(ip); }, .helpTopic = Topic("page-ipconfig.html")});
    catalogue.Add({.pageId = kPageAddressTable, .place = IpTab(1, 51320),
                   .columns = {62231, 62232, 62233, 62234, 62235},
                   .create = [&ip] { return MakePage<AddressTablePage>(ip); },
                   .helpTopic = Topic("page-address.html")});
    catalogue.Add({.pageId = kPageRouteTable, .place = IpTab(2, 51321),
                   .columns = {62241, 62242, 62244, 62245, 62246, 62247, 62248, 62250},
                   .create = [&ip] { return MakePage<RouteTablePage>(ip); }, .helpTopic = Topic("page-route.html")});
    catalogue.Add({.pageId = kPageTcpConfig, .place = Tab(kConfiguration, 4, 51318), .columns = parameters,
                   .create = [&ip] { return MakePage<TcpConfigPage>(ip); },
                   .helpTopic = Topic("page-tcpconfig.html")});

    catalogue.Add({.pageId = kPageInterfaceStats, .place = Tab(kStatistic, 0, 51315), .columns = parameters,
                   .create = [&ip] { return MakePage<InterfaceStatsPage>(ip); },
                   .helpTopic = Topic("page-ifstats.html")});
    catalogue.Add({.pageId = kPageIpStats, .place = Tab(kStatistic, 1, 51316), .columns = parameters,
                   .create = [&ip] { return MakePage<IpStatsPage>(ip); }, .helpTopic = Topic("page-ipstats.html")});
    catalogue.Add({.pageId = kPageIcmpStats, .place = Tab(kStatistic, 2, 51317), .columns = {51400, 51405, 51404},
                   .create = [&ip] { return MakePage<IcmpStatsPage>(ip); },
                   .helpTopic = Topic("page-icmpstats.html")});
    catalogue.Add({.pageId = kPageTcpStats, .place = Tab(kStatistic, 3, 51318), .columns = parameters,
                   .create = [&ip] { return MakePage<TcpStatsPage>(ip); }, .helpTopic = Topic("page-tcpstats.html")});
    catalogue.Add({.pageId = kPageUdpStats, .place = Tab(kStatistic, 4, 51319), .columns = parameters,
                   .create = [&ip] { return MakePage<UdpStatsPage>(ip); }, .helpTopic = Topic("page-udpstats.html")});
    catalogue.Add({.pageId = kPageIp6Stats, .place = Tab(kStatistic, 5, 51325), .columns = parameters,
                   .create = [&ip] { return MakePage<IpStatsPage>(ip, IpStatsPage::Family::Ipv6); }, .helpTopic = Topic("page-ip6stats.html")});
    catalogue.Add({.pageId = kPageIcmp6Stats, .place = Tab(kStatistic, 6, 51326), .columns = {51400, 51405, 51404},
                   .create = [&ip] { return MakePage<Icmp6StatsPage>(ip); },
                   .helpTopic = Topic("page-icmp6stats.html")});

    catalogue.Add({.pageId = kPageTcpConnections, .place = Tab(kConnections, 0, 51318),
                   .columns = {62331, 62332, 62333, 62334, 62335, 350},
                   .create = [&ip, settings] { return MakePage<TcpConnectionsPage>(ip, settings); },
                   .commands = {{CommandId::kDisconnectTcp, true}, {CommandId::kEndProcess, true}},
                   .optionsPage = kOptionsConnections,
                   .helpTopic = Topic("page-tcp.html")});
    catalogue.Add({.pageId = kPageUdpListeners, .place = Tab(kConnections, 1, 51319), .columns = {62511, 62512, 350},
                   .create = [&ip, settings] { return MakePage<UdpListenersPage>(ip, settings); },
                   .commands = {{CommandId::kEndProcess, true}}, .optionsPage = kOptionsConnections, .helpTopic = Topic("page-udp.html")});
    catalogue.Add({.pageId = kPageArpTable, .place = Tab(kConnections, 2, 51322),
                   .columns = {62261, 62262, 62263, 62264},
                   .create = [&ip] { return MakePage<ArpTablePage>(ip); }, .helpTopic = Topic("page-arp.html")});
}
