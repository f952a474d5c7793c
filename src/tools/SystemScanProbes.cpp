#include "tools/SystemScanProbes.h"

#include "netstack/IpHelper.h"
#include "tools/ProbePort.h"
#include "util/Format.h"

#include <array>

namespace {

constexpr DWORD kEchoDataSize = 8;
// The access layer presets the round-trip field to 0xFFFFFFFF once it has a
// handle and then always writes the status; a field still holding this
// value means no handle could be opened and the record is as we left it.
constexpr ULONG kNoHandle = 0xFFFFFFFE;

} // namespace

ScanProbes::Echo SystemScanProbes::EchoHost(DWORD address, DWORD timeout)
{
    // One reply record and the echoed data: this cannot fail to allocate.
    alignas(ICMP_ECHO_REPLY) std::array<unsigned char, sizeof(ICMP_ECHO_REPLY) + kEchoDataSize> buffer{};
    auto* reply = reinterpret_cast<ICMP_ECHO_REPLY*>(buffer.data());
    reply->Status = IP_REQ_TIMED_OUT;
    reply->RoundTripTime = kNoHandle;
    m_ipHelper.EchoRequest(address, buffer.data(), timeout, kEchoDataSize, nullptr);
    if (reply->RoundTripTime == kNoHandle)
        return Echo::Failed;
    return reply->Status == IP_SUCCESS ? Echo::Alive : Echo::Silent;
}

QString SystemScanProbes::HostName(DWORD address)
{
    QString name;
    m_ipHelper.ResolveAddress(name, address);
    return name.isEmpty() ? FormatIpAddress(address) : name;
}

int SystemScanProbes::Port(DWORD address, WORD port, int protocol, DWORD timeout)
{
    return ProbePort(address, port, protocol, timeout);
}
