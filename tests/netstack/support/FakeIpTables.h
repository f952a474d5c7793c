#pragma once

#include "platform/IpHelperApi.h"
#include "platform/LinuxAdapters.h"
#include "platform/LinuxIcmp.h"
#include "platform/LinuxIpHelper.h"
#include "platform/PlatformModules.h"

#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// An IP helper module whose interface, address, route, neighbour, TCP and
// UDP tables are the test's exact records; every other entry point is the
// system's. Reads follow the size probe; a test can make one table's probe
// or fill answer something else, and sees every SetTcpEntry.
struct FakeIpTables
{
    static inline std::mutex lock; // the test changes tables while workers read
    static inline std::vector<MIB_IFROW> interfaces;
    static inline std::vector<MIB_IPADDRROW> addresses;
    static inline std::vector<MIB_IPFORWARDROW> routes;
    static inline std::vector<MIB_IPNETROW> neighbours;
    static inline std::vector<MIB_TCPROW> tcp;
    static inline std::vector<MIB_UDPROW> udp;
    static inline std::vector<MIB_TCPROW> tcpEntriesSet;
    // Entry point name -> what its size probe, or its fill call, answers.
    static inline std::map<std::string, DWORD> probeAnswers;
    static inline std::map<std::string, DWORD> fillAnswers;
    // Entry point name -> number of fill calls that succeeded.
    static inline std::map<std::string, int> reads;

    static void Clear()
    {
        std::lock_guard guard(lock);
        interfaces.clear();
        addresses.clear();
        routes.clear();
        neighbours.clear();
        tcp.clear();
        udp.clear();
        tcpEntriesSet.clear();
        probeAnswers.clear();
        fillAnswers.clear();
        reads.clear();
    }

    static int Reads(const std::string& entry)
    {
        std::lock_guard guard(lock);
        return reads[entry];
    }

    template <typename Table, typename Row>
    static DWORD Serve(const std::string& entry, const std::vector<Row>& rows, Table* table, ULONG* size)
    {
        std::lock_guard guard(lock);
        if (!table) {
            if (auto answer = probeAnswers.find(entry); answer != probeAnswers.end())
                return answer->second;
        } else if (auto answer = fillAnswers.find(entry); answer != fillAnswers.end()) {
            return answer->second;
        }
        const ULONG needed = TableSize<Table>(rows.size());
        if (!table || *size < needed) {
            *size = needed;
            return ERROR_INSUFFICIENT_BUFFER;
        }
        table->dwNumEntries = DWORD(rows.size());
        if (!rows.empty())
            std::memcpy(static_cast<void*>(table->table), rows.data(), rows.size() * sizeof(Row));
        ++reads[entry];
        return NO_ERROR;
    }

    static DWORD GetIfTable(MIB_IFTABLE* t, ULONG* s, BOOL) { return Serve("GetIfTable", interfaces, t, s); }
    static DWORD GetIpAddrTable(MIB_IPADDRTABLE* t, ULONG* s, BOOL) { return Serve("GetIpAddrTable", addresses, t, s); }
    static DWORD GetIpForwardTable(MIB_IPFORWARDTABLE* t, ULONG* s, BOOL) { return Serve("GetIpForwardTable", routes, t, s); }
    static DWORD GetIpNetTable(MIB_IPNETTABLE* t, ULONG* s, BOOL) { return Serve("GetIpNetTable", neighbours, t, s); }
    static DWORD GetTcpTable(MIB_TCPTABLE* t, ULONG* s, BOOL) { return Serve("GetTcpTable", tcp, t, s); }
    static DWORD GetUdpTable(MIB_UDPTABLE* t, ULONG* s, BOOL) { return Serve("GetUdpTable", udp, t, s); }
    static DWORD SetTcpEntry(MIB_TCPROW* row)
    {
        std::lock_guard guard(lock);
        tcpEntriesSet.push_back(*row);
        return NO_ERROR;
    }

    // A module set with this module under the IP helper's name and the
    // system's ICMP module.
    static std::unique_ptr<PlatformModules> Modules()
    {
        auto modules = std::make_unique<PlatformModules>();
        PlatformModule& module = modules->Register(IpHelperApi::kModuleName);
        auto add = [&](const char* name, auto function) { module.Add(name, reinterpret_cast<ProcAddress>(function)); };
        add("GetNetworkParams", &LinuxAdapters::GetNetworkParams);
        add("GetIfEntry", &LinuxIpHelper::GetIfEntry);
        add("GetIfTable", &GetIfTable);
        add("GetInterfaceInfo", &LinuxIpHelper::GetInterfaceInfo);
        add("GetNumberOfInterfaces", &LinuxIpHelper::GetNumberOfInterfaces);
        add("GetAdaptersInfo", &LinuxAdapters::GetAdaptersInfo);
        add("GetIpAddrTable", &GetIpAddrTable);
        add("GetIpForwardTable", &GetIpForwardTable);
        add("GetIpStatistics", &LinuxIpHelper::GetIpStatistics);
        add("GetIcmpStatistics", &LinuxIpHelper::GetIcmpStatistics);
        add("GetTcpStatistics", &LinuxIpHelper::GetTcpStatistics);
        add("GetUdpStatistics", &LinuxIpHelper::GetUdpStatistics);
        add("GetTcpTable", &GetTcpTable);
        add("SetTcpEntry", &SetTcpEntry);
        add("GetUdpTable", &GetUdpTable);
        add("GetIpNetTable", &GetIpNetTable);
        LinuxIcmp::Register(*modules);
        return modules;
    }
};
