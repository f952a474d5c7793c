#include "platform/LinuxIpHelper.h"

#include "platform/KernelTables.h"
#include "platform/LinuxAdapters.h"
#include "platform/LinuxInterfaces.h"
#include "platform/MibMapping.h"
#include "platform/PlatformModules.h"
#include "platform/ProbedTable.h"
#include "platform/SnmpCounters.h"
#include "platform/SystemPaths.h"

#include <linux/if_addr.h>
#include <netinet/in.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <tuple>

namespace {

// The largest datagram the stack reassembles.
constexpr DWORD kReassemblySize = 65535;
constexpr DWORD kUnusedMetric = 0xFFFFFFFF;

// A table read under the size-probe protocol, the probe's rows serving the
// read that follows it (ProbedTable); `read(rows)` reads the rows, sorted
// by `key` (addresses and ports compared in host order) when `order` asks.
template <typename Row, typename Table, typename Read, typename Key>
DWORD ServeTable(Table* table, ULONG* size, BOOL order, Read read, Key key)
{
    if (!size)
        return EINVAL;
    const bool probe = table == nullptr;
    std::vector<Row> rows;
    if (const int error = ProbedTable<std::vector<Row>>::Get(probe, rows, read))
        return DWORD(error);
    const ULONG needed = TableSize<Table>(rows.size());
    if (probe || *size < needed) {
        *size = needed;
        if (probe)
            ProbedTable<std::vector<Row>>::Keep(std::move(rows));
        return ERROR_INSUFFICIENT_BUFFER;
    }
    if (order)
        std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) { return key(a) < key(b); });
    table->dwNumEntries = DWORD(rows.size());
    if (!rows.empty())
        std::memcpy(static_cast<void*>(table->table), rows.data(), rows.size() * sizeof(Row));
    return NO_ERROR;
}

DWORD HostOrder(DWORD networkOrder)
{
    return ntohl(networkOrder);
}

DWORD PortHostOrder(DWORD port)
{
    return ntohs(std::uint16_t(port));
}

DWORD Mask(int prefixLength)
{
    return prefixLength <= 0 ? 0 : htonl(0xFFFFFFFFu << (32 - std::min(prefixLength, 32)));
}

int ReadAddressRows(std::vector<MIB_IPADDRROW>& rows)
{
    std::vector<AddressRecord> addresses;
    if (const int error = KernelTables::Addresses(addresses))
        return error;
    rows.clear();
    for (const AddressRecord& address : addresses) {
        MIB_IPADDRROW row{};
        row.dwAddr = address.local;
        row.dwIndex = DWORD(address.index);
        row.dwMask = Mask(address.prefixLength);
        // The kernel stores no broadcast address for point-to-point and /32
        // addresses: derive it from the mask.
        row.dwBCastAddr = address.hasBroadcast ? address.broadcast : (address.local | ~row.dwMask);
        row.dwReasmSize = kReassemblySize;
        row.wType = (address.flags & IFA_F_SECONDARY) ? 0 : MIB_IPADDR_PRIMARY;
        if (!(address.flags & IFA_F_PERMANENT))
            row.wType |= MIB_IPADDR_DYNAMIC;
        rows.push_back(row);
    }
    return 0;
}

int ReadRouteRows(std::vector<MIB_IPFORWARDROW>& rows)
{
    std::vector<RouteRecord> routes;
    if (const int error = KernelTables::Routes(routes))
        return error;
    rows.clear();
    for (const RouteRecord& route : routes) {
        MIB_IPFORWARDROW row{};
        row.dwForwardDest = route.destination;
        row.dwForwardMask = Mask(route.destinationLength);
        row.dwForwardNextHop = MibMapping::NextHop(route);
        row.dwForwardIfIndex = DWORD(route.outputIndex);
        row.dwForwardType = MibMapping::RouteType(route);
        row.dwForwardProto = MibMapping::RouteProtocol(route.protocol);
        row.dwForwardAge = 0; // the kernel keeps no route age
        row.dwForwardMetric1 = route.priority;
        row.dwForwardMetric2 = row.dwForwardMetric3 = row.dwForwardMetric4 = row.dwForwardMetric5 = kUnusedMetric;
        rows.push_back(row);
    }
    return 0;
}

int ReadNeighbourRows(std::vector<MIB_IPNETROW>& rows)
{
    std::vector<NeighbourRecord> neighbours;
    if (const int error = KernelTables::Neighbours(neighbours))
        return error;
    rows.clear();
    for (const NeighbourRecord& neighbour : neighbours) {
        MIB_IPNETROW row{};
        row.dwIndex = DWORD(neighbour.index);
        row.dwPhysAddrLen = DWORD(std::min<qsizetype>(neighbour.hardwareAddress.size(), MAXLEN_PHYSADDR));
        std::memcpy(row.bPhysAddr, neighbour.hardwareAddress.constData(), row.dwPhysAddrLen);
        row.dwAddr = neighbour.destination;
        row.dwType = MibMapping::NeighbourType(neighbour.state);
        rows.push_back(row);
    }
    return 0;
}

int ReadTcpRows(std::vector<MIB_TCPROW>& rows)
{
    std::vector<SocketRecord> sockets;
    if (const int error = KernelTables::Sockets(IPPROTO_TCP, sockets))
        return error;
    rows.clear();
    rows.reserve(sockets.size());
    for (const SocketRecord& socket : sockets) {
        const auto endpoints = MibMapping::Ipv4(socket);
        if (!endpoints)
            continue;
        MIB_TCPROW row{};
        row.dwState = MibMapping::TcpState(socket.state);
        row.dwLocalAddr = endpoints->localAddress;
        row.dwLocalPort = socket.sourcePort;
        row.dwRemoteAddr = endpoints->remoteAddress;
        row.dwRemotePort = socket.destinationPort;
        rows.push_back(row);
    }
    return 0;
}

int ReadUdpRows(std::vector<MIB_UDPROW>& rows)
{
    std::vector<SocketRecord> sockets;
    if (const int error = KernelTables::Sockets(IPPROTO_UDP, sockets))
        return error;
    rows.clear();
    for (const SocketRecord& socket : sockets) {
        if (const auto endpoints = MibMapping::Ipv4(socket))
            rows.push_back(MIB_UDPROW{endpoints->localAddress, socket.sourcePort});
    }
    return 0;
}

int ReadSnmp(SnmpCounters& counters)
{
    bool ok = false;
    const QByteArray text = SystemPaths::Read(QStringLiteral("/proc/net/snmp"), &ok);
    if (!ok)
        return ENOENT;
    counters = SnmpCounters::Parse(text);
    return 0;
}

void FillIcmp(const SnmpCounters& snmp, const QByteArray& direction, MIBICMPSTATS& stats)
{
    auto value = [&](const char* name) { return snmp.Counter32("Icmp", direction + name); };
    stats.dwMsgs = value("Msgs");
    stats.dwErrors = value("Errors");
    stats.dwDestUnreachs = value("DestUnreachs");
    stats.dwTimeExcds = value("TimeExcds");
    stats.dwParmProbs = value("ParmProbs");
    stats.dwSrcQuenchs = value("SrcQuenchs");
    stats.dwRedirects = value("Redirects");
    stats.dwEchos = value("Echos");
    stats.dwEchoReps = value("EchoReps");
    stats.dwTimestamps = value("Timestamps");
    stats.dwTimestampReps = value("TimestampReps");
    stats.dwAddrMasks = value("AddrMasks");
    stats.dwAddrMaskReps = value("AddrMaskReps");
}

} // namespace

void LinuxIpHelper::Register(PlatformModules& modules)
{
    ModuleEntries::Register(modules, IpHelperEntries{
                                         .GetNetworkParams = &LinuxAdapters::GetNetworkParams,
                                         .GetIfEntry = &GetIfEntry,
                                         .GetIfTable = &GetIfTable,
                                         .GetInterfaceInfo = &GetInterfaceInfo,
                                         .GetNumberOfInterfaces = &GetNumberOfInterfaces,
                                         .GetAdaptersInfo = &LinuxAdapters::GetAdaptersInfo,
                                         .GetIpAddrTable = &GetIpAddrTable,
                                         .GetIpForwardTable = &GetIpForwardTable,
                                         .GetIpStatistics = &GetIpStatistics,
                                         .GetIcmpStatistics = &GetIcmpStatistics,
                                         .GetTcpStatistics = &GetTcpStatistics,
                                         .GetUdpStatistics = &GetUdpStatistics,
                                         .GetTcpTable = &GetTcpTable,
                                         .SetTcpEntry = &SetTcpEntry,
                                         .GetUdpTable = &GetUdpTable,
                                         .GetIpNetTable = &GetIpNetTable,
                                     });
}

DWORD LinuxIpHelper::GetIfEntry(MIB_IFROW* row)
{
    if (!row)
        return EINVAL;
    std::vector<MIB_IFROW> rows;
    if (const int error = LinuxInterfaces::Read(rows))
        return DWORD(error);
    const auto found = std::find_if(rows.begin(), rows.end(), [&](const MIB_IFROW& r) { return r.dwIndex == row->dwIndex; });
    if (found == rows.end())
        return ENODEV;
    *row = *found;
    return NO_ERROR;
}

DWORD LinuxIpHelper::GetIfTable(MIB_IFTABLE* table, ULONG* size, BOOL order)
{
    return ServeTable<MIB_IFROW>(table, size, order, &LinuxInterfaces::Read,
                                 [](const MIB_IFROW& row) { return row.dwIndex; });
}

DWORD LinuxIpHelper::GetInterfaceInfo(IP_INTERFACE_INFO* info, ULONG* size)
{
    if (!size)
        return EINVAL;
    std::vector<MIB_IFROW> rows;
    if (const int error = LinuxInterfaces::Read(rows))
        return DWORD(error);
    // The adapters: every interface but loopback.
    std::erase_if(rows, [](const MIB_IFROW& row) { return row.dwType == 24; });
    const ULONG needed = ULONG(offsetof(IP_INTERFACE_INFO, Adapter) + rows.size() * sizeof(IP_ADAPTER_INDEX_MAP));
    if (!info || *size < needed) {
        *size = needed;
        return ERROR_INSUFFICIENT_BUFFER;
    }
    info->NumAdapters = std::int32_t(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        IP_ADAPTER_INDEX_MAP map{};
        map.Index = rows[i].dwIndex;
        std::memcpy(map.Name, rows[i].wszName, sizeof map.Name - sizeof(char16_t));
        std::memcpy(reinterpret_cast<char*>(info) + offsetof(IP_INTERFACE_INFO, Adapter) + i * sizeof map, &map,
                    sizeof map);
    }
    return NO_ERROR;
}

DWORD LinuxIpHelper::GetNumberOfInterfaces(DWORD* count)
{
    if (!count)
        return EINVAL;
    std::vector<LinkRecord> links;
    if (const int error = KernelTables::Links(links))
        return DWORD(error);
    *count = DWORD(links.size());
    return NO_ERROR;
}

DWORD LinuxIpHelper::GetIpAddrTable(MIB_IPADDRTABLE* table, ULONG* size, BOOL order)
{
    return ServeTable<MIB_IPADDRROW>(table, size, order, &ReadAddressRows,
                                     [](const MIB_IPADDRROW& row) { return HostOrder(row.dwAddr); });
}

DWORD LinuxIpHelper::GetIpForwardTable(MIB_IPFORWARDTABLE* table, ULONG* size, BOOL order)
{
    return ServeTable<MIB_IPFORWARDROW>(table, size, order, &ReadRouteRows, [](const MIB_IPFORWARDROW& row) {
        return std::tuple(HostOrder(row.dwForwardDest), HostOrder(row.dwForwardMask), row.dwForwardMetric1);
    });
}

DWORD LinuxIpHelper::GetIpNetTable(MIB_IPNETTABLE* table, ULONG* size, BOOL order)
{
    return ServeTable<MIB_IPNETROW>(table, size, order, &ReadNeighbourRows, [](const MIB_IPNETROW& row) {
        return std::tuple(row.dwIndex, HostOrder(row.dwAddr));
    });
}

DWORD LinuxIpHelper::GetTcpTable(MIB_TCPTABLE* table, ULONG* size, BOOL order)
{
    return ServeTable<MIB_TCPROW>(table, size, order, &ReadTcpRows, [](const MIB_TCPROW& row) {
        return std::tuple(HostOrder(row.dwLocalAddr), PortHostOrder(row.dwLocalPort), HostOrder(row.dwRemoteAddr),
                          PortHostOrder(row.dwRemotePort));
    });
}

DWORD LinuxIpHelper::GetUdpTable(MIB_UDPTABLE* table, ULONG* size, BOOL order)
{
    return ServeTable<MIB_UDPROW>(table, size, order, &ReadUdpRows, [](const MIB_UDPROW& row) {
        return std::tuple(HostOrder(row.dwLocalAddr), PortHostOrder(row.dwLocalPort));
    });
}

DWORD LinuxIpHelper::SetTcpEntry(MIB_TCPROW* row)
{
    if (!row || row->dwState != MIB_TCP_STATE_DELETE_TCB)
        return EINVAL;
    return DWORD(KernelTables::DestroyTcp(row->dwLocalAddr, std::uint16_t(row->dwLocalPort), row->dwRemoteAddr,
                                          std::uint16_t(row->dwRemotePort)));
}

DWORD LinuxIpHelper::GetIpStatistics(MIB_IPSTATS* stats)
{
    if (!stats)
        return EINVAL;
    SnmpCounters snmp;
    if (const int error = ReadSnmp(snmp))
        return DWORD(error);
    std::vector<LinkRecord> links;
    std::vector<MIB_IPADDRROW> addresses;
    std::vector<MIB_IPFORWARDROW> routes;
    if (int error = KernelTables::Links(links); error || (error = ReadAddressRows(addresses))
                                                || (error = ReadRouteRows(routes)))
        return DWORD(error);
    auto ip = [&](const char* name) { return snmp.Counter32("Ip", name); };
    *stats = MIB_IPSTATS{};
    stats->dwForwarding = ip("Forwarding");
    stats->dwDefaultTTL = ip("DefaultTTL");
    stats->dwInReceives = ip("InReceives");
    stats->dwInHdrErrors = ip("InHdrErrors");
    stats->dwInAddrErrors = ip("InAddrErrors");
    stats->dwForwDatagrams = ip("ForwDatagrams");
    stats->dwInUnknownProtos = ip("InUnknownProtos");
    stats->dwInDiscards = ip("InDiscards");
    stats->dwInDelivers = ip("InDelivers");
    stats->dwOutRequests = ip("OutRequests");
    stats->dwRoutingDiscards = 0; // not counted apart by the kernel
    stats->dwOutDiscards = ip("OutDiscards");
    stats->dwOutNoRoutes = ip("OutNoRoutes");
    stats->dwReasmTimeout = ip("ReasmTimeout");
    stats->dwReasmReqds = ip("ReasmReqds");
    stats->dwReasmOks = ip("ReasmOKs");
    stats->dwReasmFails = ip("ReasmFails");
    stats->dwFragOks = ip("FragOKs");
    stats->dwFragFails = ip("FragFails");
    stats->dwFragCreates = ip("FragCreates");
    stats->dwNumIf = DWORD(links.size());
    stats->dwNumAddr = DWORD(addresses.size());
    stats->dwNumRoutes = DWORD(routes.size());
    return NO_ERROR;
}

DWORD LinuxIpHelper::GetIcmpStatistics(MIB_ICMP* stats)
{
    if (!stats)
        return EINVAL;
    SnmpCounters snmp;
    if (const int error = ReadSnmp(snmp))
        return DWORD(error);
    FillIcmp(snmp, "In", stats->stats.icmpInStats);
    FillIcmp(snmp, "Out", stats->stats.icmpOutStats);
    return NO_ERROR;
}

DWORD LinuxIpHelper::GetTcpStatistics(MIB_TCPSTATS* stats)
{
    if (!stats)
        return EINVAL;
    SnmpCounters snmp;
    std::vector<MIB_TCPROW> rows;
    if (int error = ReadSnmp(snmp); error || (error = ReadTcpRows(rows)))
        return DWORD(error);
    auto tcp = [&](const char* name) { return snmp.Counter32("Tcp", name); };
    stats->dwRtoAlgorithm = tcp("RtoAlgorithm");
    stats->dwRtoMin = tcp("RtoMin");
    stats->dwRtoMax = tcp("RtoMax");
    stats->dwMaxConn = tcp("MaxConn"); // -1: no fixed limit
    stats->dwActiveOpens = tcp("ActiveOpens");
    stats->dwPassiveOpens = tcp("PassiveOpens");
    stats->dwAttemptFails = tcp("AttemptFails");
    stats->dwEstabResets = tcp("EstabResets");
    stats->dwCurrEstab = tcp("CurrEstab");
    stats->dwInSegs = tcp("InSegs");
    stats->dwOutSegs = tcp("OutSegs");
    stats->dwRetransSegs = tcp("RetransSegs");
    stats->dwInErrs = tcp("InErrs");
    stats->dwOutRsts = tcp("OutRsts");
    stats->dwNumConns = DWORD(rows.size());
    return NO_ERROR;
}

DWORD LinuxIpHelper::GetUdpStatistics(MIB_UDPSTATS* stats)
{
    if (!stats)
        return EINVAL;
    SnmpCounters snmp;
    std::vector<MIB_UDPROW> rows;
    if (int error = ReadSnmp(snmp); error || (error = ReadUdpRows(rows)))
        return DWORD(error);
    auto udp = [&](const char* name) { return snmp.Counter32("Udp", name); };
    stats->dwInDatagrams = udp("InDatagrams");
    stats->dwNoPorts = udp("NoPorts");
    stats->dwInErrors = udp("InErrors");
    stats->dwOutDatagrams = udp("OutDatagrams");
    stats->dwNumAddrs = DWORD(rows.size());
    return NO_ERROR;
}
