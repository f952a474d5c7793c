#pragma once

#include "platform/IpHelperApi.h"

#include <functional>
#include <vector>

class PlatformModules;

// A test stand-in for the IP helper module: serves exactly the records a
// test puts in it, with the same size-probe protocol as the real one. The
// entry points are plain functions, so one fake is active at a time (the
// one registered last).
class FakeIpHelper
{
public:
    FakeIpHelper() = default;
    ~FakeIpHelper();
    FakeIpHelper(const FakeIpHelper&) = delete;
    FakeIpHelper& operator=(const FakeIpHelper&) = delete;

    // Registers the module under IpHelperApi::kModuleName and makes this
    // fake the active one.
    void Register(PlatformModules& modules);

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
    // Called after each answered size probe: a test can grow a table there.
    std::function<void()> afterProbe;
    // Rows passed to SetTcpEntry, and what it answers.
    std::vector<MIB_TCPROW> setTcpEntryCalls;
    DWORD setTcpEntryResult = NO_ERROR;
};
