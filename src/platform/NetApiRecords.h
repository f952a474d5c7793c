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
// The workstation driver is not installed.
constexpr NET_API_STATUS NERR_NetNotStarted = 2102;
// The Server service is not started.
constexpr NET_API_STATUS NERR_ServerNotStarted = 2114;
// This shared resource does not exist.
constexpr NET_API_STATUS NERR_NetNameNotFound = 2310;
// A session does not exist with that computer name.
constexpr NET_API_STATUS NERR_NoSuchSession = 2312;
// There is not an open file with that identification number.
constexpr NET_API_STATUS NERR_FileIdNotFound = 2314;
// This computer name is invalid.
constexpr NET_API_STATUS NERR_InvalidComputer = 2351;

constexpr DWORD MAX_PREFERRED_LENGTH = 0xFFFFFFFF;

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

// Share types: the kind in the low bits, flag bits above.
constexpr DWORD STYPE_DISKTREE = 0;
constexpr DWORD STYPE_PRINTQ = 1;
constexpr DWORD STYPE_DEVICE = 2;
constexpr DWORD STYPE_IPC = 3;
constexpr DWORD STYPE_SPECIAL = 0x80000000;

// Share permissions.
constexpr DWORD ACCESS_READ = 0x01;
constexpr DWORD ACCESS_WRITE = 0x02;
constexpr DWORD ACCESS_CREATE = 0x04;
constexpr DWORD ACCESS_EXEC = 0x08;
constexpr DWORD ACCESS_DELETE = 0x10;
constexpr DWORD ACCESS_ATRIB = 0x20;
constexpr DWORD ACCESS_PERM = 0x40;

// Open-file permissions.
constexpr DWORD PERM_FILE_READ = 0x1;
constexpr DWORD PERM_FILE_WRITE = 0x2;
constexpr DWORD PERM_FILE_CREATE = 0x4;

struct SHARE_INFO_2
{
    LPWSTR shi2_netname;
    DWORD shi2_type;
    LPWSTR shi2_remark;
    DWORD shi2_permissions;
    DWORD shi2_max_uses;
    DWORD shi2_current_uses;
    LPWSTR shi2_path;
    LPWSTR shi2_passwd;
};

struct SESSION_INFO_2
{
    LPWSTR sesi2_cname;
    LPWSTR sesi2_username;
    DWORD sesi2_num_opens;
    DWORD sesi2_time;
    DWORD sesi2_idle_time;
    DWORD sesi2_user_flags;
    LPWSTR sesi2_cltype_name;
};

struct FILE_INFO_3
{
    DWORD fi3_id;
    DWORD fi3_permissions;
    DWORD fi3_num_locks;
    LPWSTR fi3_pathname;
    LPWSTR fi3_username;
};

struct CONNECTION_INFO_1
{
    DWORD coni1_id;
    DWORD coni1_type;
    DWORD coni1_num_opens;
    DWORD coni1_num_users;
    DWORD coni1_time;
    LPWSTR coni1_username;
    LPWSTR coni1_netname;
};

// `serverName` null or empty means the local computer.
using NetServerGetInfoFn = NET_API_STATUS (*)(const char16_t* serverName, DWORD level, BYTE** buffer);
using NetApiBufferFreeFn = NET_API_STATUS (*)(void* buffer);
// The enumerations allocate one block for the records and their strings.
using NetShareEnumFn = NET_API_STATUS (*)(const char16_t* serverName, DWORD level, BYTE** buffer,
                                          DWORD preferredMaxLength, DWORD* entriesRead, DWORD* totalEntries,
                                          DWORD* resumeHandle);
using NetSessionEnumFn = NET_API_STATUS (*)(const char16_t* serverName, const char16_t* clientName,
                                            const char16_t* userName, DWORD level, BYTE** buffer,
                                            DWORD preferredMaxLength, DWORD* entriesRead, DWORD* totalEntries,
                                            DWORD* resumeHandle);
using NetFileEnumFn = NET_API_STATUS (*)(const char16_t* serverName, const char16_t* basePath,
                                         const char16_t* userName, DWORD level, BYTE** buffer,
                                         DWORD preferredMaxLength, DWORD* entriesRead, DWORD* totalEntries,
                                         std::uintptr_t* resumeHandle);
// `qualifier`: a share name, or two backslashes and a computer name.
using NetConnectionEnumFn = NET_API_STATUS (*)(const char16_t* serverName, const char16_t* qualifier, DWORD level,
                                               BYTE** buffer, DWORD preferredMaxLength, DWORD* entriesRead,
                                               DWORD* totalEntries, DWORD* resumeHandle);
using NetShareDelFn = NET_API_STATUS (*)(const char16_t* serverName, const char16_t* netName, DWORD reserved);
// A null `userName` ends the computer's sessions of every user.
using NetSessionDelFn = NET_API_STATUS (*)(const char16_t* serverName, const char16_t* clientName,
                                           const char16_t* userName);
using NetFileClose2Fn = NET_API_STATUS (*)(const char16_t* serverName, DWORD fileId);

// The module's entry table (see ModuleEntries), in binding order.
struct NetApiEntries
{
    static constexpr const char* kModuleName = NetApiModule::kModuleName;

    NetServerGetInfoFn NetServerGetInfo = nullptr;
    NetApiBufferFreeFn NetApiBufferFree = nullptr;
    NetShareEnumFn NetShareEnum = nullptr;
    NetSessionEnumFn NetSessionEnum = nullptr;
    NetFileEnumFn NetFileEnum = nullptr;
    NetConnectionEnumFn NetConnectionEnum = nullptr;
    NetShareDelFn NetShareDel = nullptr;
    NetSessionDelFn NetSessionDel = nullptr;
    NetFileClose2Fn NetFileClose2 = nullptr;

    template <typename Self, typename Visit>
    static constexpr bool ForEach(Self& e, Visit&& visit)
    {
        return visit("NetServerGetInfo", e.NetServerGetInfo) && visit("NetApiBufferFree", e.NetApiBufferFree)
               && visit("NetShareEnum", e.NetShareEnum) && visit("NetSessionEnum", e.NetSessionEnum)
               && visit("NetFileEnum", e.NetFileEnum) && visit("NetConnectionEnum", e.NetConnectionEnum)
               && visit("NetShareDel", e.NetShareDel) && visit("NetSessionDel", e.NetSessionDel)
               && visit("NetFileClose2", e.NetFileClose2);
    }
};
