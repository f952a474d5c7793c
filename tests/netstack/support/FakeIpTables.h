#pragma once

#include "platform/FakeIpHelper.h"
#include "platform/LinuxIcmp.h"
#include "platform/PlatformModules.h"

#include <memory>

// The page tests' fake IP helper, one per test program, under the names the
// tests use for it; the echo module beside it is the system's.
namespace FakeIpTables {

inline FakeIpHelper& Fake()
{
    static FakeIpHelper fake;
    return fake;
}

inline std::mutex& lock = Fake().lock;
inline std::vector<MIB_IFROW>& interfaces = Fake().interfaces;
inline std::vector<MIB_IPADDRROW>& addresses = Fake().addresses;
inline std::vector<MIB_IPFORWARDROW>& routes = Fake().routes;
inline std::vector<MIB_IPNETROW>& neighbours = Fake().neighbours;
inline std::vector<MIB_TCPROW>& tcp = Fake().tcp;
inline std::vector<MIB_UDPROW>& udp = Fake().udp;
inline std::vector<MIB_TCPROW>& tcpEntriesSet = Fake().setTcpEntryCalls;
inline std::map<std::string, DWORD>& probeAnswers = Fake().probeAnswers;
inline std::map<std::string, DWORD>& fillAnswers = Fake().fillAnswers;

inline void Clear()
{
    Fake().Clear();
}

inline int Reads(const std::string& entry)
{
    return Fake().Reads(entry);
}

// A module set with the fake under the IP helper's name.
inline std::unique_ptr<PlatformModules> Modules()
{
    auto modules = std::make_unique<PlatformModules>();
    Fake().Register(*modules);
    LinuxIcmp::Register(*modules);
    return modules;
}

} // namespace FakeIpTables
