#pragma once

#include "platform/IpHelperRecords.h"

// The LAN-manager module: its name, records and entry points. Strings in the
// records are UTF-16 and live in the same block as the record; the caller
// frees the whole block with NetApiBufferFree.
namespace NetApiModule {
inline constexpr char kModuleName[] = "netapi32.dll";
}

using NET_API_STATUS = DWORD;
using LPWSTR = char16_t*;

constexpr NET_API_STATUS NERR_Success = 0;
// This computer name is invalid.
constexpr NET_API_STATUS NERR_InvalidComputer = 2351;

constexpr DWORD PLATFORM_ID_NT = 500;

constexpr DWORD SV_TYPE_WORKSTATION = 0x00000001;
constexpr DWORD SV_TYPE_SERVER = 0x00000002;
constexpr DWORD SV_TYPE_SERVER_UNIX = 0x00000800;

// Auto-disconnect never happens.
constexpr std::int32_t SV_NODISC = -1;
// No limit on the number of users.
constexpr DWORD SV_USERS_UNLIMITED = 0xFFFFFFFF;

struct SERVER_INFO_102
{
    DWORD sv102_platform_id;
    LPWSTR sv102_name;
    DWORD sv102_version_major;
    DWORD sv102_version_minor;
    DWORD sv102_type;
    LPWSTR sv102_comment;
    DWORD sv102_users;
    std::int32_t sv102_disc;
    BOOL sv102_hidden;
    DWORD sv102_announce;
    DWORD sv102_anndelta;
    DWORD sv102_licenses;
    LPWSTR sv102_userpath;
};

// `serverName` null or empty means the local computer.
using NetServerGetInfoFn = NET_API_STATUS (*)(const char16_t* serverName, DWORD level, BYTE** buffer);
using NetApiBufferFreeFn = NET_API_STATUS (*)(void* buffer);

// The module's entry table (see ModuleEntries), in binding order. The LAN
// pages' operations join it as they are built.
struct NetApiEntries
{
    static constexpr const char* kModuleName = NetApiModule::kModuleName;

    NetServerGetInfoFn NetServerGetInfo = nullptr;
    NetApiBufferFreeFn NetApiBufferFree = nullptr;

    template <typename Self, typename Visit>
    static constexpr bool ForEach(Self& e, Visit&& visit)
    {
        return visit("NetServerGetInfo", e.NetServerGetInfo) && visit("NetApiBufferFree", e.NetApiBufferFree);
    }
};
