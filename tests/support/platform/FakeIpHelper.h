#pragma once

#include "platform/IpHelperApi.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class PlatformModules;

// A test stand-in for the IP helper module: serves exactly the records a
// test puts in it, under the same size-probe protocol as the system's
// module. The entry points are plain functions, so one fake is active at a
// time (the one registered last).
//
// Page workers read the fake while a test changes it: a test changes it
// under `lock`, except from `afterProbe`, which already runs under it.
class FakeIpHelper
{
public:
    FakeIpHelper() = default;
    ~FakeIpHelper();
    FakeIpHelper(const FakeIpHelper&) = delete;
    FakeIpHelper& operator=(const FakeIpHelper&) = delete;

    // Registers the module under its name and makes this fake the active one.
    void Register(PlatformModules& modules);

    // Empties every table and record and forgets the answers and calls.
    void Clear();
    // How many reads of the entry point (by name) filled a buffer.
    int Reads(const std::string& entry);

    std::mutex lock;

    std::vector<MIB_IFROW> interfaces;
    std::vector<MIB_IPADDRROW> addresses;
    std::vector<MIB_IPFORWARDROW> routes;
    std::vector<MIB_IPNETROW> neighbours;
    std::vector<MIB_TCPROW> tcp;
    std::vector<MIB_UDPROW> udp;
    MIB_IPSTATS ipStats{};
    MIB_ICMP icmpStats{};
    MIB_TCPSTATS tcpStats{};
    MIB_UDPSTATS udpStats{};
    // Single-entry address lists; Next pointers are set on copy.
    FIXED_INFO networkParams{};
    std::vector<IP_ADAPTER_INFO> adapters;

    // When non-zero every read returns it instead of data.
    DWORD failWith = 0;
    // Entry point name -> what its size probe, or its read with a buffer,
    // answers instead of data.
    std::map<std::string, DWORD> probeAnswers;
    std::map<std::string, DWORD> fillAnswers;
    // Called after each answered size probe: a test can grow a table there.
    std::function<void()> afterProbe;
    // Rows passed to SetTcpEntry, and what it answers.
    std::vector<MIB_TCPROW> setTcpEntryCalls;
    DWORD setTcpEntryResult = NO_ERROR;

private:
    friend struct FakeIpHelperEntries;
    std::map<std::string, int> m_reads;
};
