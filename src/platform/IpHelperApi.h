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
            && visit("GetIpNetTable", e.GetIpNetTable);
    }
};
