#include "platform/FakeIpHelper.h"

#include "platform/PlatformModules.h"

#include <atomic>
#include <cstring>

namespace {

std::atomic<FakeIpHelper*> g_active{nullptr};

FakeIpHelper& Active()
{
    return *g_active.load();
}

template <typename Table, typename Row>
DWORD Serve(const std::vector<Row>& rows, Table* table, ULONG* size)
{
    FakeIpHelper& fake = Active();
    if (fake.failWith)
        return fake.failWith;
    const ULONG needed = TableSize<Table>(rows.size());
    if (!table || *size < needed) {
        *size = needed;
        if (fake.afterProbe)
            fake.afterProbe();
        return ERROR_INSUFFICIENT_BUFFER;
    }
    table->dwNumEntries = DWORD(rows.size());
    if (!rows.empty())
        std::memcpy(static_cast<void*>(table->table), rows.data(), rows.size() * sizeof(Row));
    return NO_ERROR;
}

template <typename Record>
DWORD ServeRecord(const Record& source, Record* target)
{
    if (Active().failWith)
        return Active().failWith;
    *target = source;
    return NO_ERROR;
}

DWORD GetNetworkParams(FIXED_INFO* info, ULONG* size)
{
    FakeIpHelper& fake = Active();
    if (fake.failWith)
        return fake.failWith;
    if (!info || *size < sizeof(FIXED_INFO)) {
        *size = sizeof(FIXED_INFO);
        return ERROR_BUFFER_OVERFLOW;
    }
    *info = fake.networkParams;
    info->DnsServerList.Next = nullptr;
    if (fake.networkParams.CurrentDnsServer)
        info->CurrentDnsServer = &info->DnsServerList;
    return NO_ERROR;
}

DWORD GetAdaptersInfo(IP_ADAPTER_INFO* info, ULONG* size)
{
    FakeIpHelper& fake = Active();
    if (fake.failWith)
        return fake.failWith;
    if (fake.adapters.empty())
        return ENODATA;
    const ULONG needed = ULONG(fake.adapters.size() * sizeof(IP_ADAPTER_INFO));
    if (!info || *size < needed) {
        *size = needed;
        return ERROR_BUFFER_OVERFLOW;
    }
    for (size_t i = 0; i < fake.adapters.size(); ++i) {
        info[i] = fake.adapters[i];
        info[i].Next = i + 1 < fake.adapters.size() ? &info[i + 1] : nullptr;
        info[i].IpAddressList.Next = info[i].GatewayList.Next = info[i].DhcpServer.Next = nullptr;
        info[i].CurrentIpAddress = fake.adapters[i].CurrentIpAddress ? &info[i].IpAddressList : nullptr;
    }
    return NO_ERROR;
}

DWORD GetIfEntry(MIB_IFROW* row)
{
    for (const MIB_IFROW& candidate : Active().interfaces)
        if (candidate.dwIndex == row->dwIndex)
            return ServeRecord(candidate, row);
    return ENODEV;
}

DWORD GetIfTable(MIB_IFTABLE* table, ULONG* size, BOOL)
{
    return Serve(Active().interfaces, table, size);
}

DWORD GetInterfaceInfo(IP_INTERFACE_INFO* info, ULONG* size)
{
    if (!info || *size < sizeof(IP_INTERFACE_INFO)) {
        *size = sizeof(IP_INTERFACE_INFO);
        return ERROR_INSUFFICIENT_BUFFER;
    }
    info->NumAdapters = 0;
    return NO_ERROR;
}

DWORD GetNumberOfInterfaces(DWORD* count)
{
    *count = DWORD(Active().interfaces.size());
    return NO_ERROR;
}

DWORD GetIpAddrTable(MIB_IPADDRTABLE* table, ULONG* size, BOOL)
{
    return Serve(Active().addresses, table, size);
}

DWORD GetIpForwardTable(MIB_IPFORWARDTABLE* table, ULONG* size, BOOL)
{
    return Serve(Active().routes, table, size);
}

DWORD GetIpNetTable(MIB_IPNETTABLE* table, ULONG* size, BOOL)
{
    return Serve(Active().neighbours, table, size);
}

DWORD GetTcpTable(MIB_TCPTABLE* table, ULONG* size, BOOL)
{
    return Serve(Active().tcp, table, size);
}

DWORD GetUdpTable(MIB_UDPTABLE* table, ULONG* size, BOOL)
{
    return Serve(Active().udp, table, size);
}

DWORD SetTcpEntry(MIB_TCPROW* row)
{
    Active().setTcpEntryCalls.push_back(*row);
    return Active().setTcpEntryResult;
}

DWORD GetIpStatistics(MIB_IPSTATS* stats)
{
    return ServeRecord(Active().ipStats, stats);
}

DWORD GetIcmpStatistics(MIB_ICMP* stats)
{
    return ServeRecord(Active().icmpStats, stats);
}

DWORD GetTcpStatistics(MIB_TCPSTATS* stats)
{
    return ServeRecord(Active().tcpStats, stats);
}

DWORD GetUdpStatistics(MIB_UDPSTATS* stats)
{
    return ServeRecord(Active().udpStats, stats);
}

} // namespace

FakeIpHelper::~FakeIpHelper()
{
    FakeIpHelper* self = this;
    g_active.compare_exchange_strong(self, nullptr);
}

void FakeIpHelper::Register(PlatformModules& modules)
{
    g_active = this;
    PlatformModule& module = modules.Register(IpHelperApi::kModuleName);
    auto add = [&](const char* name, auto function) { module.Add(name, reinterpret_cast<ProcAddress>(function)); };
    add("GetNetworkParams", &GetNetworkParams);
    add("GetIfEntry", &GetIfEntry);
    add("GetIfTable", &GetIfTable);
    add("GetInterfaceInfo", &GetInterfaceInfo);
    add("GetNumberOfInterfaces", &GetNumberOfInterfaces);
    add("GetAdaptersInfo", &GetAdaptersInfo);
    add("GetIpAddrTable", &GetIpAddrTable);
    add("GetIpForwardTable", &GetIpForwardTable);
    add("GetIpStatistics", &GetIpStatistics);
    add("GetIcmpStatistics", &GetIcmpStatistics);
    add("GetTcpStatistics", &GetTcpStatistics);
    add("GetUdpStatistics", &GetUdpStatistics);
    add("GetTcpTable", &GetTcpTable);
    add("SetTcpEntry", &SetTcpEntry);
    add("GetUdpTable", &GetUdpTable);
    add("GetIpNetTable", &GetIpNetTable);
}
