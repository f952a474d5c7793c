#include "tools/SystemScanProbes.h"

#include "netstack/IpHelper.h"
#include "platform/LastError.h"
#include "platform/PlatformModules.h"
#include "tools/ProbePort.h"
#include "util/Format.h"

#include <array>
#include <cerrno>

namespace {

constexpr DWORD kEchoDataSize = 8;
constexpr char kEchoByte = 'a';
// The access layer presets the round-trip field to 0xFFFFFFFF once it has a
// handle and then always writes the status; a field still holding this
// value means no handle could be opened and the record is as we left it.
constexpr ULONG kNoHandle = 0xFFFFFFFE;

bool IsShortage(std::uint32_t error)
{
    return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
}

} // namespace

SystemScanProbes::SystemScanProbes(const IpHelper& ipHelper)
    : SystemScanProbes(ipHelper, PlatformModules::System())
{
}

SystemScanProbes::SystemScanProbes(const IpHelper& ipHelper, const PlatformModules& modules)
    : m_ipHelper(ipHelper)
{
    m_icmpBound = ModuleEntries::Bind(modules, m_icmp);
}

ScanProbes::Echo SystemScanProbes::EchoHost(DWORD address, DWORD timeout)
{
    // One reply record and the echoed data: this cannot fail to allocate.
    alignas(ICMP_ECHO_REPLY) std::array<unsigned char, sizeof(ICMP_ECHO_REPLY) + kEchoDataSize> buffer{};
    auto* reply = reinterpret_cast<ICMP_ECHO_REPLY*>(buffer.data());
    reply->Status = IP_REQ_TIMED_OUT;
    reply->RoundTripTime = kNoHandle;
    if (m_icmpBound) {
        // The handle is opened here, not by the access layer, because a
        // handle refused for want of sockets is not an error to report but
        // a wait: the access layer would report it for every address.
        const HANDLE handle = m_icmp.IcmpCreateFile();
        if (handle == INVALID_HANDLE_VALUE && IsShortage(LastError::Get()))
            return Echo::NoSocket;
        if (handle != INVALID_HANDLE_VALUE) {
            std::array<char, kEchoDataSize> data;
            data.fill(kEchoByte);
            m_icmp.IcmpSendEcho(handle, address, data.data(), WORD(data.size()), nullptr, buffer.data(),
                                DWORD(buffer.size()), timeout);
            m_icmp.IcmpCloseHandle(handle);
            if (reply->Status == IP_NO_RESOURCES)
                return Echo::NoSocket;
            return reply->Status == IP_SUCCESS ? Echo::Alive : Echo::Silent;
        }
    }
    // No module, or a handle refused for good: the access layer reports why.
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
