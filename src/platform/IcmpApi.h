#pragma once

#include "platform/IcmpRecords.h"

// The ICMP echo module. IcmpSendEcho returns the number of replies written
// (0 or 1); the reply record's Status tells a reply from a time-out or an
// error message, and LastError holds the status when nothing arrived.
namespace IcmpApi {
inline constexpr char kModuleName[] = "Icmp.dll";
}

using IcmpCreateFileFn = HANDLE (*)();
using IcmpCloseHandleFn = BOOL (*)(HANDLE handle);
using IcmpSendEchoFn = DWORD (*)(HANDLE handle, IPAddr destination, void* requestData, WORD requestSize,
                                 IP_OPTION_INFORMATION* options, void* replyBuffer, DWORD replySize,
                                 DWORD timeout);

// The IPv6 echo: a handle of Icmp6CreateFile (closed with IcmpCloseHandle),
// the destination with its scope id (an interface index, 0 for none), the
// options' Ttl as the hop limit, and an ICMPV6_ECHO_REPLY record.
using Icmp6CreateFileFn = HANDLE (*)();
using Icmp6SendEchoFn = DWORD (*)(HANDLE handle, const IN6_ADDR* destination, ULONG scopeId, void* requestData,
                                  WORD requestSize, IP_OPTION_INFORMATION* options, void* replyBuffer,
                                  DWORD replySize, DWORD timeout);

// The module's entry table (see ModuleEntries), in binding order.
struct IcmpEntries
{
    static constexpr const char* kModuleName = IcmpApi::kModuleName;

    IcmpCreateFileFn IcmpCreateFile = nullptr;
    IcmpCloseHandleFn IcmpCloseHandle = nullptr;
    IcmpSendEchoFn IcmpSendEcho = nullptr;

    template <typename Self, typename Visit>
    static constexpr bool ForEach(Self& e, Visit&& visit)
    {
        return visit("IcmpCreateFile", e.IcmpCreateFile) && visit("IcmpCloseHandle", e.IcmpCloseHandle)
            && visit("IcmpSendEcho", e.IcmpSendEcho);
    }
};

// The module's IPv6 entry points: a second table, optional, so that a module
// without them still serves IPv4.
struct Icmp6Entries
{
    static constexpr const char* kModuleName = IcmpApi::kModuleName;

    Icmp6CreateFileFn Icmp6CreateFile = nullptr;
    Icmp6SendEchoFn Icmp6SendEcho = nullptr;

    template <typename Self, typename Visit>
    static constexpr bool ForEach(Self& e, Visit&& visit)
    {
        return visit("Icmp6CreateFile", e.Icmp6CreateFile) && visit("Icmp6SendEcho", e.Icmp6SendEcho);
    }
};
