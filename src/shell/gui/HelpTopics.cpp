#include "shell/gui/HelpTopics.h"

#include "pages/PageIds.h"

#include <utility>

namespace {

constexpr std::pair<int, const char*> kTopics[] = {
    {kPageHost, "page-host.html"},
    {kPageAdapters, "page-adapters.html"},
    {kPageInterfaces, "page-interfaces.html"},
    {kPageIpConfig, "page-ipconfig.html"},
    {kPageAddressTable, "page-address.html"},
    {kPageRouteTable, "page-route.html"},
    {kPageTcpConfig, "page-tcpconfig.html"},
    {kPageInterfaceStats, "page-ifstats.html"},
    {kPageIpStats, "page-ipstats.html"},
    {kPageIcmpStats, "page-icmpstats.html"},
    {kPageTcpStats, "page-tcpstats.html"},
    {kPageUdpStats, "page-udpstats.html"},
    {kPageTcpConnections, "page-tcp.html"},
    {kPageUdpListeners, "page-udp.html"},
    {kPageArpTable, "page-arp.html"},
    {kPageShares, "shares.html"},
    {kPageSessions, "sessions.html"},
    {kPageOpenFiles, "files.html"},
    {kPageRemoteConnections, "remote.html"},
    {kPageScan, "scanner.html"},
    {kPagePing, "ping.html"},
    {kPageTrace, "trace.html"},
};

constexpr std::pair<int, const char*> kOptionsTopics[] = {
    {kOptionsNormal, "options.html"},
    {kOptionsConnections, "page-connection-options.html"},
    {kOptionsScanner, "page-scanner-options.html"},
    {kOptionsPingTrace, "page-pingtrace-options.html"},
    {kOptionsApplications, "page-application-options.html"},
    {kOptionsSchedule, "page-schedule-options.html"},
    {kOptionsHistory, "history.html"},
};

} // namespace

QString HelpTopics::ForPage(int pageId)
{
    for (const auto& [id, topic] : kTopics) {
        if (id == pageId)
            return QString::fromLatin1(topic);
    }
    return QString::fromLatin1(kStartPage);
}

QString HelpTopics::ForOptionsPage(int kind)
{
    for (const auto& [id, topic] : kOptionsTopics) {
        if (id == kind)
            return QString::fromLatin1(topic);
    }
    return QStringLiteral("options.html");
}
