#pragma once

#include "platform/IpHelperRecords.h"

// The IP helper module: its name and its entry points' signatures. Table
// reads follow the size-probe protocol: with no buffer or too small a size
// they store the size needed and return ERROR_INSUFFICIENT_BUFFER
// (ERROR_BUFFER_OVERFLOW for GetNetworkParams and GetAdaptersInfo).
namespace IpHelperApi {
inline constexpr char kModuleName[] = "IPHlpApi.dll";
}

using GetNetworkParamsFn = DWORD (*)(FIXED_INFO* info, ULONG* size);
using GetIfEntryFn = DWORD (*)(MIB_IFROW* row);
using GetIfTableFn = DWORD (*)(MIB_IFTABLE* table, ULONG* size, BOOL order);
using GetInterfaceInfoFn = DWORD (*)(IP_INTERFACE_INFO* info, ULONG* size);
using GetNumberOfInterfacesFn = DWORD (*)(DWORD* count);
using GetAdaptersInfoFn = DWORD (*)(IP_ADAPTER_INFO* info, ULONG* size);
using GetIpAddrTableFn = DWORD (*)(MIB_IPADDRTABLE* table, ULONG* size, BOOL order);
using GetIpForwardTableFn = DWORD (*)(MIB_IPFORWARDTABLE* table, ULONG* size, BOOL order);
using GetIpStatisticsFn = DWORD (*)(MIB_IPSTATS* stats);
using GetIcmpStatisticsFn = DWORD (*)(MIB_ICMP* stats);
using GetTcpStatisticsFn = DWORD (*)(MIB_TCPSTATS* stats);
using GetUdpStatisticsFn = DWORD (*)(MIB_UDPSTATS* stats);
using GetTcpTableFn = DWORD (*)(MIB_TCPTABLE* table, ULONG* size, BOOL order);
using SetTcpEntryFn = DWORD (*)(MIB_TCPROW* row);
using GetUdpTableFn = DWORD (*)(MIB_UDPTABLE* table, ULONG* size, BOOL order);
using GetIpNetTableFn = DWORD (*)(MIB_IPNETTABLE* table, ULONG* size, BOOL order);
// Allocates the table itself (no size probe); FreeMibTable frees it.
using GetIfTable2Fn = DWORD (*)(MIB_IF_TABLE2** table);
using FreeMibTableFn = void (*)(void* memory);

// The module's entry table (see ModuleEntries), in binding order.
struct IpHelperEntries
{
    static constexpr const char* kModuleName = IpHelperApi::kModuleName;

    GetNetworkParamsFn GetNetworkParams = nullptr;
    GetIfEntryFn GetIfEntry = nullptr;
    GetIfTableFn GetIfTable = nullptr;
    GetInterfaceInfoFn GetInterfaceInfo = nullptr;
    GetNumberOfInterfacesFn GetNumberOfInterfaces = nullptr;
    GetAdaptersInfoFn GetAdaptersInfo = nullptr;
    GetIpAddrTableFn GetIpAddrTable = nullptr;
    GetIpForwardTableFn GetIpForwardTable = nullptr;
    GetIpStatisticsFn GetIpStatistics = nullptr;
    GetIcmpStatisticsFn GetIcmpStatistics = nullptr;
    GetTcpStatisticsFn GetTcpStatistics = nullptr;
    GetUdpStatisticsFn GetUdpStatistics = nullptr;
    GetTcpTableFn GetTcpTable = nullptr;
    SetTcpEntryFn SetTcpEntry = nullptr;
    GetUdpTableFn GetUdpTable = nullptr;
    GetIpNetTableFn GetIpNetTable = nullptr;
    GetIfTable2Fn GetIfTable2 = nullptr;
    FreeMibTableFn FreeMibTable = nullptr;

    template <typename Self, typename Visit>
    static constexpr bool ForEach(Self& e, Visit&& visit)
    {
        return visit("GetNetworkParams", e.GetNetworkParams) && visit("GetIfEntry", e.GetIfEntry)
            && visit("GetIfTable", e.GetIfTable) && visit("GetInterfaceInfo", e.GetInterfaceInfo)
            && visit("GetNumberOfInterfaces", e.GetNumberOfInterfaces)
            && visit("GetAdaptersInfo", e.GetAdaptersInfo) && visit("GetIpAddrTable", e.GetIpAddrTable)
            && visit("GetIpForwardTable", e.GetIpForwardTable) && visit("GetIpStatistics", e.GetIpStatistics)
            && visit("GetIcmpStatistics", e.GetIcmpStatistics) && visit("GetTcpStatistics", e.GetTcpStatistics)
            && visit("GetUdpStatistics", e.GetUdpStatistics) && visit("GetTcpTable", e.GetTcpTable)
            && visit("SetTcpEntry", e.SetTcpEntry) && visit("GetUdpTable", e.GetUdpTable)
            && visit("GetIpNetTable", e.GetIpNetTable) && visit("GetIfTable2", e.GetIfTable2)
            && visit("FreeMibTable", e.FreeMibTable);
    }
};

using GetTcp6TableFn = DWORD (*)(MIB_TCP6TABLE* table, ULONG* size, BOOL order);
// Only state 12 (delete) is accepted: it resets the connection.
using SetTcp6EntryFn = DWORD (*)(MIB_TCP6ROW* row);
using GetUdp6TableFn = DWORD (*)(MIB_UDP6TABLE* table, ULONG* size, BOOL order);
using GetIpAddr6TableFn = DWORD (*)(MIB_IPADDR6TABLE* table, ULONG* size, BOOL order);
// One row per next hop: a multipath route gives several.
using GetIpForward6TableFn = DWORD (*)(MIB_IPFORWARD6TABLE* table, ULONG* size, BOOL order);
using GetIpNet6TableFn = DWORD (*)(MIB_IPNET6TABLE* table, ULONG* size, BOOL order);
// The IPv6 counters in the IPv4 record's fields; those IPv6 lacks are 0.
using GetIp6StatisticsFn = DWORD (*)(MIB_IPSTATS* stats);
using GetIcmp6StatisticsFn = DWORD (*)(MIB_ICMP6* stats);

// The same module's IPv6 entry points. They are optional: a module without
// them gives the pages their IPv4 rows only. IPv4-mapped endpoints belong
// to the IPv4 tables, never to these.
struct Ip6HelperEntries
{
    static constexpr const char* kModuleName = IpHelperApi::kModuleName;

    GetTcp6TableFn GetTcp6Table = nullptr;
    SetTcp6EntryFn SetTcp6Entry = nullptr;
    GetUdp6TableFn GetUdp6Table = nullptr;
    GetIpAddr6TableFn GetIpAddr6Table = nullptr;
    GetIpForward6TableFn GetIpForward6Table = nullptr;
    GetIpNet6TableFn GetIpNet6Table = nullptr;
    GetIp6StatisticsFn GetIp6Statistics = nullptr;
    GetIcmp6StatisticsFn GetIcmp6Statistics = nullptr;

    template <typename Self, typename Visit>
    static constexpr bool ForEach(Self& e, Visit&& visit)
    {
        return visit("GetTcp6Table", e.GetTcp6Table) && visit("SetTcp6Entry", e.SetTcp6Entry)
            && visit("GetUdp6Table", e.GetUdp6Table) && visit("GetIpAddr6Table", e.GetIpAddr6Table)
            && visit("GetIpForward6Table", e.GetIpForward6Table) && visit("GetIpNet6Table", e.GetIpNet6Table)
            && visit("GetIp6Statistics", e.GetIp6Statistics) && visit("GetIcmp6Statistics", e.GetIcmp6Statistics);
    }
};
