#pragma once

#include "platform/IcmpApi.h"

#include <cstdint>
#include <optional>

class PlatformModules;

// The ICMP echo module on Linux. Each handle owns one socket: a datagram
// ICMP socket where ping_group_range allows it, a raw socket otherwise, so
// requests running at once on several handles never see each other's
// answers.
class LinuxIcmp
{
public:
    // Registers the module under IcmpApi::kModuleName.
    static void Register(PlatformModules& modules);

    // INVALID_HANDLE_VALUE with LastError set to the errno when no socket
    // may be opened (no right to either kind).
    static HANDLE IcmpCreateFile();
    static BOOL IcmpCloseHandle(HANDLE handle);
    static DWORD IcmpSendEcho(HANDLE handle, IPAddr destination, void* requestData, WORD requestSize,
                              IP_OPTION_INFORMATION* options, void* replyBuffer, DWORD replySize, DWORD timeout);
    // The same over IPv6 (ICMPv6 sockets, the hop limit for the TTL).
    static HANDLE Icmp6CreateFile();
    static DWORD Icmp6SendEcho(HANDLE handle, const IN6_ADDR* destination, ULONG scopeId, void* requestData,
                               WORD requestSize, IP_OPTION_INFORMATION* options, void* replyBuffer, DWORD replySize,
                               DWORD timeout);

    // IP_STATUS for an ICMP error message's type and code.
    static IP_STATUS StatusOf(std::uint8_t type, std::uint8_t code);
    // The same for ICMPv6, onto the IPv4 statuses of the same meaning.
    static IP_STATUS StatusOf6(std::uint8_t type, std::uint8_t code);
    // True when the handle sends through a raw socket.
    static bool IsRaw(HANDLE handle);

    // A descriptor that, once readable, ends the calling thread's echo
    // requests at once, the one waiting and any later one: IcmpSendEcho then
    // returns 0 with kCancelled. -1 for none. A tool's stop is such a
    // descriptor, so that a stop never waits out a long time-out.
    static void SetThreadCancel(int fd);
    static constexpr IP_STATUS kCancelled = IP_PENDING;

    // The round-trip time in microseconds of the calling thread's last
    // answered request, once; nullopt when none answered since the last call.
    static std::optional<std::uint32_t> TakeRoundTripMicros();
};
