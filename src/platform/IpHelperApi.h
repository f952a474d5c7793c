#pragma once

#include "platform/IpHelperRecords.h"

// The IP helper module: its name and its entry points' signatures. Table
// reads follow the size-probe protocol: with no buffer or too small a size
// they store the size needed and return ERROR_INSUFFICIENT_BUFFER
// (ERROR_BUFFER_OVERFLOW for GetNetworkParams and GetAdaptersInfo); a table
// that grew between the probe and the read fails the read the same way.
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
