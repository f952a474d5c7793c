#pragma once

#include "platform/IcmpRecords.h"

// The network-provider module: the connections this computer holds to
// resources elsewhere, enumerated in blocks and cancelled by name. Status
// values are the provider's own where a caller tells them apart (234, 259,
// 2250); any other failure is an errno value.
namespace WNetApi {
inline constexpr char kModuleName[] = "mpr.dll";
}

constexpr DWORD RESOURCE_CONNECTED = 1;
constexpr DWORD RESOURCETYPE_ANY = 0;
constexpr DWORD RESOURCETYPE_DISK = 1;
constexpr DWORD RESOURCEDISPLAYTYPE_SHARE = 3;
constexpr DWORD RESOURCEUSAGE_CONNECTABLE = 1;
constexpr DWORD CONNECT_UPDATE_PROFILE = 1;

// ERROR_MORE_DATA (234): not even one record fits in the caller's buffer;
// its size says how many bytes the next would need.
constexpr DWORD ERROR_NO_MORE_ITEMS = 259;
// No connection of that name.
constexpr DWORD ERROR_NOT_CONNECTED = 2250;

// The strings live in the caller's buffer, behind the records.
struct NETRESOURCEA
{
    DWORD dwScope;
    DWORD dwType;
    DWORD dwDisplayType;
    DWORD dwUsage;
    char* lpLocalName; // null for a connection without a local name
    char* lpRemoteName;
    char* lpComment; // null when there is none
    char* lpProvider;
};

using WNetOpenEnumAFn = DWORD (*)(DWORD scope, DWORD type, DWORD usage, NETRESOURCEA* container, HANDLE* handle);
// `count` in: at most this many records; out: how many were written.
using WNetEnumResourceAFn = DWORD (*)(HANDLE handle, DWORD* count, void* buffer, DWORD* bufferSize);
using WNetCloseEnumFn = DWORD (*)(HANDLE handle);
using WNetCancelConnection2AFn = DWORD (*)(const char* name, DWORD flags, BOOL force);

// The module's entry table (see ModuleEntries), in binding order.
struct WNetEntries
{
    static constexpr const char* kModuleName = WNetApi::kModuleName;

    WNetOpenEnumAFn WNetOpenEnumA = nullptr;
    WNetEnumResourceAFn WNetEnumResourceA = nullptr;
    WNetCloseEnumFn WNetCloseEnum = nullptr;
    WNetCancelConnection2AFn WNetCancelConnection2A = nullptr;

    template <typename Self, typename Visit>
    static constexpr bool ForEach(Self& e, Visit&& visit)
    {
        return visit("WNetOpenEnumA", e.WNetOpenEnumA) && visit("WNetEnumResourceA", e.WNetEnumResourceA)
            && visit("WNetCloseEnum", e.WNetCloseEnum) && visit("WNetCancelConnection2A", e.WNetCancelConnection2A);
    }
};
