#include "platform/FakeIpHelper.h"

#include "platform/LinuxIpHelper.h"
#include "platform/PlatformModules.h"

#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

std::atomic<FakeIpHelper*> g_active{nullptr};

FakeIpHelper& Active()
{
    return *g_active.load();
}

} // namespace

// The module's entry points, answering from the active fake.
struct FakeIpHelperEntries
{
    // What the test set the call to answer instead of data, if anything.
    static const DWORD* Override(const FakeIpHelper& fake, const char* entry, bool probe)
    {
        if (fake.failWith)
            return &fake.failWith;
        const auto& answers = probe ? fake.probeAnswers : fake.fillAnswers;
        const auto found = answers.find(entry);
        return found != answers.end() ? &found->second : nullptr;
    }

    // One read under the size-probe protocol: `needed(fake)` is the size the
    // data takes, `fill(fake)` writes it, `tooSmall` answers a probe.
    template <typename Needed, typename Fill>
    static DWORD Serve(const char* entry, const void* buffer, ULONG* size, DWORD tooSmall, Needed needed, Fill fill)
    {
        FakeIpHelper& fake = Active();
        std::lock_guard guard(fake.lock);
        if (const DWORD* answer = Override(fake, entry, buffer == nullptr))
            return *answer;
        const ULONG bytes = needed(fake);
        if (!buffer || *size < bytes) {
            *size = bytes;
            if (!buffer && fake.afterProbe)
                fake.afterProbe();
            return tooSmall;
        }
        fill(fake);
        ++fake.m_reads[entry];
        return NO_ERROR;
    }

    template <typename Table, typename Row>
    static DWORD ServeTable(const char* entry, std::vector<Row> FakeIpHelper::*rows, Table* table, ULONG* size)
    {
        return Serve(
            entry, table, size, ERROR_INSUFFICIENT_BUFFER,
            [&](const FakeIpHelper& fake) { return TableSize<Table>((fake.*rows).size()); },
            [&](const FakeIpHelper& fake) {
                const std::vector<Row>& source = fake.*rows;
                table->dwNumEntries = DWORD(source.size());
                if (!source.empty())
                    std::memcpy(static_cast<void*>(table->table), source.data(), source.size() * sizeof(Row));
            });
    }

    template <typename Record>
    static DWORD ServeRecord(const char* entry, Record FakeIpHelper::*source, Record* target)
    {
        FakeIpHelper& fake = Active();
        std::lock_guard guard(fake.lock);
        if (const DWORD* answer = Override(fake, entry, false))
            return *answer;
        *target = fake.*source;
        return NO_ERROR;
    }

    static DWORD GetNetworkParams(FIXED_INFO* info, ULONG* size)
    {
        return Serve(
            "GetNetworkParams", info, size, ERROR_BUFFER_OVERFLOW,
            [](const FakeIpHelper&) { return ULONG(sizeof(FIXED_INFO)); },
            [&](const FakeIpHelper& fake) {
                *info = fake.networkParams;
                info->DnsServerList.Next = nullptr;
                if (fake.networkParams.CurrentDnsServer)
                    info->CurrentDnsServer = &info->DnsServerList;
            });
    }

    // Like the system's module, no adapters is an empty list of no bytes.
    static DWORD GetAdaptersInfo(IP_ADAPTER_INFO* info, ULONG* size)
    {
        return Serve(
            "GetAdaptersInfo", info, size, ERROR_BUFFER_OVERFLOW,
            [](const FakeIpHelper& fake) { return ULONG(fake.adapters.size() * sizeof(IP_ADAPTER_INFO)); },
            [&](const FakeIpHelper& fake) {
                const std::vector<IP_ADAPTER_INFO>& adapters = fake.adapters;
                for (size_t i = 0; i < adapters.size(); ++i) {
                    info[i] = adapters[i];
                    info[i].Next = i + 1 < adapters.size() ? &info[i + 1] : nullptr;
                    info[i].IpAddressList.Next = info[i].GatewayList.Next = info[i].DhcpServer.Next = nullptr;
                    info[i].CurrentIpAddress = adapters[i].CurrentIpAddress ? &info[i].IpAddressList : nullptr;
                }
            });
    }

    static DWORD GetIfEntry(MIB_IFROW* row)
    {
        FakeIpHelper& fake = Active();
        std::lock_guard guard(fake.lock);
        if (const DWORD* answer = Override(fake, "GetIfEntry", false))
            return *answer;
        for (const MIB_IFROW& candidate : fake.interfaces) {
            if (candidate.dwIndex == row->dwIndex) {
                *row = candidate;
                return NO_ERROR;
            }
        }
        return ENODEV;
    }

    static DWORD GetInterfaceInfo(IP_INTERFACE_INFO* info, ULONG* size)
    {
        return Serve(
            "GetInterfaceInfo", info, size, ERROR_INSUFFICIENT_BUFFER,
            [](const FakeIpHelper&) { return ULONG(sizeof(IP_INTERFACE_INFO)); },
            [&](const FakeIpHelper&) { info->NumAdapters = 0; });
    }

    static DWORD GetNumberOfInterfaces(DWORD* count)
    {
        FakeIpHelper& fake = Active();
        std::lock_guard guard(fake.lock);
        *count = DWORD(fake.interfaces.size());
        return NO_ERROR;
    }

    static DWORD GetIfTable(MIB_IFTABLE* table, ULONG* size, BOOL)
    {
        return ServeTable("GetIfTable", &FakeIpHelper::interfaces, table, size);
    }

    // The 64-bit counters of `interfaces`, which are their 32-bit ones; the
    // system's module frees the table.
    static DWORD GetIfTable2(MIB_IF_TABLE2** table)
    {
        FakeIpHelper& fake = Active();
        std::lock_guard guard(fake.lock);
        if (const DWORD* answer = Override(fake, "GetIfTable2", false))
            return *answer;
        MIB_IF_TABLE2* result = LinuxIpHelper::NewIfTable2(fake.interfaces.size());
        if (!result)
            return ENOMEM;
        for (std::size_t i = 0; i < fake.interfaces.size(); ++i) {
            const MIB_IFROW& row = fake.interfaces[i];
            result->Table[i] = {row.dwIndex, row.dwInOctets, row.dwOutOctets};
        }
        *table = result;
        ++fake.m_reads["GetIfTable2"];
        return NO_ERROR;
    }

    static DWORD GetIpAddrTable(MIB_IPADDRTABLE* table, ULONG* size, BOOL)
    {
        return ServeTable("GetIpAddrTable", &FakeIpHelper::addresses, table, size);
    }

    static DWORD GetIpForwardTable(MIB_IPFORWARDTABLE* table, ULONG* size, BOOL)
    {
        return ServeTable("GetIpForwardTable", &FakeIpHelper::routes, table, size);
    }

    static DWORD GetIpNetTable(MIB_IPNETTABLE* table, ULONG* size, BOOL)
    {
        return ServeTable("GetIpNetTable", &FakeIpHelper::neighbours, table, size);
    }

    static DWORD GetTcpTable(MIB_TCPTABLE* table, ULONG* size, BOOL)
    {
        return ServeTable("GetTcpTable", &FakeIpHelper::tcp, table, size);
    }

    static DWORD GetUdpTable(MIB_UDPTABLE* table, ULONG* size, BOOL)
    {
        return ServeTable("GetUdpTable", &FakeIpHelper::udp, table, size);
    }

    static DWORD SetTcpEntry(MIB_TCPROW* row)
    {
        FakeIpHelper& fake = Active();
        std::lock_guard guard(fake.lock);
        fake.setTcpEntryCalls.push_back(*row);
        return fake.setTcpEntryResult;
    }

    static DWORD GetIpStatistics(MIB_IPSTATS* stats)
    {
        return ServeRecord("GetIpStatistics", &FakeIpHelper::ipStats, stats);
    }

    static DWORD GetIcmpStatistics(MIB_ICMP* stats)
    {
        return ServeRecord("GetIcmpStatistics", &FakeIpHelper::icmpStats, stats);
    }

    static DWORD GetTcpStatistics(MIB_TCPSTATS* stats)
    {
        return ServeRecord("GetTcpStatistics", &FakeIpHelper::tcpStats, stats);
    }

    static DWORD GetUdpStatistics(MIB_UDPSTATS* stats)
    {
        return ServeRecord("GetUdpStatistics", &FakeIpHelper::udpStats, stats);
    }
};

FakeIpHelper::~FakeIpHelper()
{
    FakeIpHelper* self = this;
    g_active.compare_exchange_strong(self, nullptr);
}

void FakeIpHelper::Register(PlatformModules& modules)
{
    g_active = this;
    using E = FakeIpHelperEntries;
    ModuleEntries::Register(modules, IpHelperEntries{
                                         .GetNetworkParams = &E::GetNetworkParams,
                                         .GetIfEntry = &E::GetIfEntry,
                                         .GetIfTable = &E::GetIfTable,
                                         .GetInterfaceInfo = &E::GetInterfaceInfo,
                                         .GetNumberOfInterfaces = &E::GetNumberOfInterfaces,
                                         .GetAdaptersInfo = &E::GetAdaptersInfo,
                                         .GetIpAddrTable = &E::GetIpAddrTable,
                                         .GetIpForwardTable = &E::GetIpForwardTable,
                                         .GetIpStatistics = &E::GetIpStatistics,
                                         .GetIcmpStatistics = &E::GetIcmpStatistics,
                                         .GetTcpStatistics = &E::GetTcpStatistics,
                                         .GetUdpStatistics = &E::GetUdpStatistics,
                                         .GetTcpTable = &E::GetTcpTable,
                                         .SetTcpEntry = &E::SetTcpEntry,
                                         .GetUdpTable = &E::GetUdpTable,
                                         .GetIpNetTable = &E::GetIpNetTable,
                                         .GetIfTable2 = &E::GetIfTable2,
                                         .FreeMibTable = &LinuxIpHelper::FreeMibTable,
                                     });
}

void FakeIpHelper::Clear()
{
    std::lock_guard guard(lock);
    interfaces.clear();
    addresses.clear();
    routes.clear();
    neighbours.clear();
    tcp.clear();
    udp.clear();
    ipStats = {};
    icmpStats = {};
    tcpStats = {};
    udpStats = {};
    networkParams = {};
    adapters.clear();
    failWith = 0;
    probeAnswers.clear();
    fillAnswers.clear();
    afterProbe = {};
    setTcpEntryCalls.clear();
    setTcpEntryResult = NO_ERROR;
    m_reads.clear();
}

int FakeIpHelper::Reads(const std::string& entry)
{
    std::lock_guard guard(lock);
    return m_reads[entry];
}
