#pragma once

#include "platform/IpHelperApi.h"

#include <cstddef>

class PlatformModules;

// The IP helper module's entry points, read from the running kernel.
class LinuxIpHelper
{
public:
    // Registers the module under IpHelperApi::kModuleName.
    static void Register(PlatformModules& modules);

    static DWORD GetIfEntry(MIB_IFROW* row);
    static DWORD GetIfTable(MIB_IFTABLE* table, ULONG* size, BOOL order);
    static DWORD GetInterfaceInfo(IP_INTERFACE_INFO* info, ULONG* size);
    static DWORD GetNumberOfInterfaces(DWORD* count);
    static DWORD GetIpAddrTable(MIB_IPADDRTABLE* table, ULONG* size, BOOL order);
    static DWORD GetIpForwardTable(MIB_IPFORWARDTABLE* table, ULONG* size, BOOL order);
    static DWORD GetIpNetTable(MIB_IPNETTABLE* table, ULONG* size, BOOL order);
    static DWORD GetIpStatistics(MIB_IPSTATS* stats);
    static DWORD GetIcmpStatistics(MIB_ICMP* stats);
    static DWORD GetTcpStatistics(MIB_TCPSTATS* stats);
    static DWORD GetUdpStatistics(MIB_UDPSTATS* stats);
    static DWORD GetTcpTable(MIB_TCPTABLE* table, ULONG* size, BOOL order);
    // Only state 12 (delete) is accepted: it resets the connection.
    static DWORD SetTcpEntry(MIB_TCPROW* row);
    static DWORD GetUdpTable(MIB_UDPTABLE* table, ULONG* size, BOOL order);
    static DWORD GetIfTable2(MIB_IF_TABLE2** table);
    static void FreeMibTable(void* memory);
    // A zeroed table of `rows` rows for GetIfTable2 to fill; null when out
    // of memory.
    static MIB_IF_TABLE2* NewIfTable2(std::size_t rows);

    static DWORD GetTcp6Table(MIB_TCP6TABLE* table, ULONG* size, BOOL order);
    static DWORD SetTcp6Entry(MIB_TCP6ROW* row);
    static DWORD GetUdp6Table(MIB_UDP6TABLE* table, ULONG* size, BOOL order);
    static DWORD GetIpAddr6Table(MIB_IPADDR6TABLE* table, ULONG* size, BOOL order);
    static DWORD GetIpForward6Table(MIB_IPFORWARD6TABLE* table, ULONG* size, BOOL order);
    static DWORD GetIpNet6Table(MIB_IPNET6TABLE* table, ULONG* size, BOOL order);
    static DWORD GetIp6Statistics(MIB_IPSTATS* stats);
    static DWORD GetIcmp6Statistics(MIB_ICMP6* stats);
};
