#include "platform/LinuxIpHelper.h"

#include "platform/KernelTables.h"
#include "platform/LinuxAdapters.h"
#include "platform/LinuxInterfaces.h"
#include "platform/MibMapping.h"
#include "platform/PlatformModules.h"
#include "platform/ProbedTable.h"
#include "platform/RecentSockets.h"
#include "platform/SnmpCounters.h"
#include "platform/SystemPaths.h"

#include <linux/if_addr.h>
#include <netinet/in.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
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

// The IPv4 table is read first in a pass: its dump serves the IPv6 table and
// the sockets' owners read after it.
int ReadTcpRows(std::vector<MIB_TCPROW>& rows)
{
    RecentSockets::Dump sockets;
    if (const int error = RecentSockets::ReadNew(IPPROTO_TCP, sockets))
        return error;
    rows.clear();
    rows.reserve(sockets->size());
    for (const SocketRecord& socket : *sockets) {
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
    RecentSockets::Dump sockets;
    if (const int error = RecentSockets::ReadNew(IPPROTO_UDP, sockets))
        return error;
    rows.clear();
    for (const SocketRecord& socket : *sockets) {
        if (const auto endpoints = MibMapping::Ipv4(socket))
            rows.push_back(MIB_UDPROW{endpoints->localAddress, socket.sourcePort});
    }
    return 0;
}

IN6_ADDR In6(const Ipv6Bytes& bytes)
{
    IN6_ADDR address;
    std::memcpy(address.u, bytes.data(), sizeof address.u);
    return address;
}

Ipv6Bytes Bytes(const IN6_ADDR& address)
{
    Ipv6Bytes bytes;
    std::memcpy(bytes.data(), address.u, sizeof address.u);
    return bytes;
}

bool IsLinkLocal(const Ipv6Bytes& address)
{
    return address[0] == 0xfe && (address[1] & 0xc0) == 0x80;
}

// The sockets with an IPv6 end that no IPv4 row can show.
bool IsIpv6Only(const SocketRecord& socket)
{
    return socket.family == AF_INET6 && !MibMapping::Ipv4(socket);
}

int ReadTcp6Rows(std::vector<MIB_TCP6ROW>& rows)
{
    RecentSockets::Dump sockets;
    if (const int error = RecentSockets::Read(IPPROTO_TCP, RecentSockets::Reader::Ipv6Rows, sockets))
        return error;
    rows.clear();
    for (const SocketRecord& socket : *sockets) {
        if (!IsIpv6Only(socket))
            continue;
        MIB_TCP6ROW row{};
        row.State = MibMapping::TcpState(socket.state);
        row.LocalAddr = In6(socket.source);
        row.dwLocalScopeId = DWORD(socket.boundInterface);
        row.dwLocalPort = socket.sourcePort;
        row.RemoteAddr = In6(socket.destination);
        row.dwRemoteScopeId = IsLinkLocal(socket.destination) ? DWORD(socket.boundInterface) : 0;
        row.dwRemotePort = socket.destinationPort;
        rows.push_back(row);
    }
    return 0;
}

int ReadUdp6Rows(std::vector<MIB_UDP6ROW>& rows)
{
    RecentSockets::Dump sockets;
    if (const int error = RecentSockets::Read(IPPROTO_UDP, RecentSockets::Reader::Ipv6Rows, sockets))
        return error;
    rows.clear();
    for (const SocketRecord& socket : *sockets) {
        if (IsIpv6Only(socket))
            rows.push_back(MIB_UDP6ROW{In6(socket.source), DWORD(socket.boundInterface), socket.sourcePort});
    }
    return 0;
}

int ReadAddress6Rows(std::vector<MIB_IPADDR6ROW>& rows)
{
    std::vector<Address6Record> addresses;
    if (const int error = KernelTables::Addresses6(addresses))
        return error;
    rows.clear();
    for (const Address6Record& address : addresses)
        rows.push_back(MIB_IPADDR6ROW{In6(address.address), DWORD(address.index), address.prefixLength,
                                      kReassemblySize, address.flags});
    return 0;
}

int ReadRoute6Rows(std::vector<MIB_IPFORWARD6ROW>& rows)
{
    std::vector<Route6Record> routes;
    if (const int error = KernelTables::Routes6(routes))
        return error;
    rows.clear();
    for (const Route6Record& route : routes) {
        for (const Route6Record::Hop& hop : route.hops) {
            MIB_IPFORWARD6ROW row{};
            row.Destination = In6(route.destination);
            row.dwPrefixLength = route.destinationLength;
            row.NextHop = In6(hop.gateway);
            row.dwIfIndex = DWORD(hop.outputIndex);
            row.dwType = MibMapping::RouteType(route, hop);
            row.dwProto = MibMapping::RouteProtocol(route.protocol);
            row.dwAge = 0;
            row.dwMetric1 = route.priority;
            row.dwMetric2 = row.dwMetric3 = row.dwMetric4 = row.dwMetric5 = kUnusedMetric;
            rows.push_back(row);
        }
    }
    return 0;
}

int ReadNeighbour6Rows(std::vector<MIB_IPNET6ROW>& rows)
{
    std::vector<Neighbour6Record> neighbours;
    if (const int error = KernelTables::Neighbours6(neighbours))
        return error;
    rows.clear();
    for (const Neighbour6Record& neighbour : neighbours) {
        MIB_IPNET6ROW row{};
        row.dwIndex = DWORD(neighbour.index);
        row.dwPhysAddrLen = DWORD(std::min<qsizetype>(neighbour.hardwareAddress.size(), MAXLEN_PHYSADDR));
        std::memcpy(row.bPhysAddr, neighbour.hardwareAddress.constData(), row.dwPhysAddrLen);
        row.Address = In6(neighbour.destination);
        row.dwType = MibMapping::NeighbourType(neighbour.state);
        rows.push_back(row);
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

int ReadSnmp6(SnmpCounters& counters)
{
    bool ok = false;
    const QByteArray text = SystemPaths::Read(QStringLiteral("/proc/net/snmp6"), &ok);
    // Missing when the kernel runs without IPv6.
    if (!ok)
        return ENOENT;
    counters = SnmpCounters::ParseSnmp6(text);
    return 0;
}

void FillIcmp6(const SnmpCounters& snmp, const QByteArray& direction, MIBICMP6STATS& stats)
{
    auto value = [&](const char* name) { return snmp.Counter32("Icmp6", direction + name); };
    stats.dwMsgs = value("Msgs");
    stats.dwErrors = value("Errors");
    stats.dwDestUnreachs = value("DestUnreachs");
    stats.dwPktTooBigs = value("PktTooBigs");
    stats.dwTimeExcds = value("TimeExcds");
    stats.dwParmProbs = value("ParmProblems");
    stats.dwEchos = value("Echos");
    stats.dwEchoReps = value("EchoReplies");
    stats.dwGroupMembQueries = value("GroupMembQueries");
    stats.dwGroupMembResponses = value("GroupMembResponses");
    stats.dwGroupMembReductions = value("GroupMembReductions");
    stats.dwRouterSolicits = value("RouterSolicits");
    stats.dwRouterAdverts = value("RouterAdvertisements");
    stats.dwNeighborSolicits = value("NeighborSolicits");
    stats.dwNeighborAdverts = value("NeighborAdvertisements");
    stats.dwRedirects = value("Redirects");
    stats.dwMldv2Reports = value("MLDv2Reports");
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
    PlatformModule& module = ModuleEntries::Register(modules, IpHelperEntries{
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
                                         .GetIfTable2 = &GetIfTable2,
                                         .FreeMibTable = &FreeMibTable,
                                     });
    ModuleEntries::Add(module, Ip6HelperEntries{
                                   .GetTcp6Table = &GetTcp6Table,
                                   .SetTcp6Entry = &SetTcp6Entry,
                                   .GetUdp6Table = &GetUdp6Table,
                                   .GetIpAddr6Table = &GetIpAddr6Table,
                                   .GetIpForward6Table = &GetIpForward6Table,
                                   .GetIpNet6Table = &GetIpNet6Table,
                                   .GetIp6Statistics = &GetIp6Statistics,
                                   .GetIcmp6Statistics = &GetIcmp6Statistics,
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

DWORD LinuxIpHelper::GetIfTable2(MIB_IF_TABLE2** table)
{
    if (!table)
        return EINVAL;
    std::vector<LinkRecord> links;
    if (const int error = KernelTables::Links(links))
        return DWORD(error);
    MIB_IF_TABLE2* result = NewIfTable2(links.size());
    if (!result)
        return ENOMEM;
    for (std::size_t i = 0; i < links.size(); ++i)
        result->Table[i] = LinuxInterfaces::Row2(links[i]);
    *table = result;
    return NO_ERROR;
}

MIB_IF_TABLE2* LinuxIpHelper::NewIfTable2(std::size_t rows)
{
    const std::size_t bytes = offsetof(MIB_IF_TABLE2, Table) + rows * sizeof(MIB_IF_ROW2);
    auto* table = static_cast<MIB_IF_TABLE2*>(std::calloc(1, std::max(bytes, sizeof(MIB_IF_TABLE2))));
    if (table)
        table->NumEntries = ULONG(rows);
    return table;
}

void LinuxIpHelper::FreeMibTable(void* memory)
{
    std::free(memory);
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

DWORD LinuxIpHelper::GetTcp6Table(MIB_TCP6TABLE* table, ULONG* size, BOOL order)
{
    return ServeTable<MIB_TCP6ROW>(table, size, order, &ReadTcp6Rows, [](const MIB_TCP6ROW& row) {
        return std::tuple(Bytes(row.LocalAddr), PortHostOrder(row.dwLocalPort), Bytes(row.RemoteAddr),
                          PortHostOrder(row.dwRemotePort));
    });
}

DWORD LinuxIpHelper::SetTcp6Entry(MIB_TCP6ROW* row)
{
    if (!row || row->State != MIB_TCP_STATE_DELETE_TCB)
        return EINVAL;
    return DWORD(KernelTables::DestroyTcp6(Bytes(row->LocalAddr), std::uint16_t(row->dwLocalPort),
                                           Bytes(row->RemoteAddr), std::uint16_t(row->dwRemotePort),
                                           int(row->dwLocalScopeId)));
}

DWORD LinuxIpHelper::GetUdp6Table(MIB_UDP6TABLE* table, ULONG* size, BOOL order)
{
    return ServeTable<MIB_UDP6ROW>(table, size, order, &ReadUdp6Rows, [](const MIB_UDP6ROW& row) {
        return std::tuple(Bytes(row.dwLocalAddr), PortHostOrder(row.dwLocalPort));
    });
}

DWORD LinuxIpHelper::GetIpAddr6Table(MIB_IPADDR6TABLE* table, ULONG* size, BOOL order)
{
    return ServeTable<MIB_IPADDR6ROW>(table, size, order, &ReadAddress6Rows,
                                      [](const MIB_IPADDR6ROW& row) { return Bytes(row.Address); });
}

DWORD LinuxIpHelper::GetIpForward6Table(MIB_IPFORWARD6TABLE* table, ULONG* size, BOOL order)
{
    return ServeTable<MIB_IPFORWARD6ROW>(table, size, order, &ReadRoute6Rows, [](const MIB_IPFORWARD6ROW& row) {
        return std::tuple(Bytes(row.Destination), row.dwPrefixLength, row.dwMetric1);
    });
}

DWORD LinuxIpHelper::GetIpNet6Table(MIB_IPNET6TABLE* table, ULONG* size, BOOL order)
{
    return ServeTable<MIB_IPNET6ROW>(table, size, order, &ReadNeighbour6Rows, [](const MIB_IPNET6ROW& row) {
        return std::tuple(row.dwIndex, Bytes(row.Address));
    });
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

DWORD LinuxIpHelper::GetIp6Statistics(MIB_IPSTATS* stats)
{
    if (!stats)
        return EINVAL;
    SnmpCounters snmp;
    if (const int error = ReadSnmp6(snmp))
        return DWORD(error);
    auto ip = [&](const char* name) { return snmp.Counter32("Ip6", name); };
    *stats = MIB_IPSTATS{};
    stats->dwInReceives = ip("InReceives");
    stats->dwInHdrErrors = ip("InHdrErrors");
    stats->dwInAddrErrors = ip("InAddrErrors");
    stats->dwForwDatagrams = ip("OutForwDatagrams");
    stats->dwInUnknownProtos = ip("InUnknownProtos");
    stats->dwInDiscards = ip("InDiscards");
    stats->dwInDelivers = ip("InDelivers");
    stats->dwOutRequests = ip("OutRequests");
    // Received packets dropped for want of a route: IPv6 counts them apart.
    stats->dwRoutingDiscards = ip("InNoRoutes");
    stats->dwOutDiscards = ip("OutDiscards");
    stats->dwOutNoRoutes = ip("OutNoRoutes");
    stats->dwReasmTimeout = ip("ReasmTimeout");
    stats->dwReasmReqds = ip("ReasmReqds");
    stats->dwReasmOks = ip("ReasmOKs");
    stats->dwReasmFails = ip("ReasmFails");
    stats->dwFragOks = ip("FragOKs");
    stats->dwFragFails = ip("FragFails");
    stats->dwFragCreates = ip("FragCreates");
    return NO_ERROR;
}

DWORD LinuxIpHelper::GetIcmp6Statistics(MIB_ICMP6* stats)
{
    if (!stats)
        return EINVAL;
    SnmpCounters snmp;
    if (const int error = ReadSnmp6(snmp))
        return DWORD(error);
    FillIcmp6(snmp, "In", stats->icmpInStats);
    FillIcmp6(snmp, "Out", stats->icmpOutStats);
    return NO_ERROR;
}
