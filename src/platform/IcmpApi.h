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
