#pragma once

#include "platform/NetApiRecords.h"

// The other LAN-manager module: ANSI records written into a buffer the
// caller supplies, sized by 16-bit counts. This system has no such module;
// its callers' code is exercised through a fake registered under its name.
namespace SvrApiModule {
inline constexpr char kModuleName[] = "svrapi.dll";
}

constexpr int LM20_NNLEN = 12;
constexpr int SHPWLEN = 8;

struct share_info_50
{
    char shi50_netname[LM20_NNLEN + 1];
    unsigned char shi50_type;
    unsigned short shi50_flags;
    char* shi50_remark;
    char* shi50_path;
    char shi50_rw_password[SHPWLEN + 1];
    char shi50_ro_password[SHPWLEN + 1];
};

// Access flags of a share: the two low bits.
constexpr unsigned short SHI50F_RDONLY = 0x0001;
constexpr unsigned short SHI50F_FULL = 0x0002;
constexpr unsigned short SHI50F_DEPENDSON = SHI50F_RDONLY | SHI50F_FULL;
constexpr unsigned short SHI50F_ACCESSMASK = SHI50F_DEPENDSON;

struct session_info_50
{
    char* sesi50_cname;
    char* sesi50_username;
    unsigned long sesi50_key;
    unsigned short sesi50_num_conns;
    unsigned short sesi50_num_opens;
    unsigned long sesi50_time;
    unsigned long sesi50_idle_time;
    unsigned char sesi50_protocol;
    unsigned char pad1;
};

struct file_info_50
{
    unsigned long fi50_id;
    unsigned short fi50_permissions;
    unsigned short fi50_num_locks;
    char* fi50_pathname;
    char* fi50_username;
    char* fi50_sharename;
};

struct connection_info_50
{
    unsigned short coni50_type;
    unsigned short coni50_num_opens;
    unsigned short coni50_num_users;
    unsigned long coni50_time;
    char* coni50_username;
    char* coni50_netname;
};

// Every enumeration: a null buffer with size 0 answers the counts (and 234
// when there are entries); a buffer of `bufferSize` bytes receives the
// records, their strings after them.
using SvrShareEnumFn = NET_API_STATUS (*)(const char* serverName, short level, char* buffer,
                                          unsigned short bufferSize, unsigned short* entriesRead,
                                          unsigned short* totalAvailable);
using SvrSessionEnumFn = NET_API_STATUS (*)(const char* serverName, short level, char* buffer,
                                            unsigned short bufferSize, unsigned short* entriesRead,
                                            unsigned short* totalAvailable);
using SvrFileEnumFn = NET_API_STATUS (*)(const char* serverName, const char* basePath, short level, char* buffer,
                                         unsigned short bufferSize, unsigned short* entriesRead,
                                         unsigned short* totalAvailable);
using SvrConnectionEnumFn = NET_API_STATUS (*)(const char* serverName, const char* qualifier, short level,
                                               char* buffer, unsigned short bufferSize,
                                               unsigned short* entriesRead, unsigned short* totalAvailable);
using SvrShareDelFn = NET_API_STATUS (*)(const char* serverName, const char* netName, unsigned short reserved);
// A session is named by its computer and its key.
using SvrSessionDelFn = NET_API_STATUS (*)(const char* serverName, const char* clientName, short key);
using SvrFileClose2Fn = NET_API_STATUS (*)(const char* serverName, unsigned long fileId);

// The module's entry table (see ModuleEntries), in binding order.
struct SvrApiEntries
{
    static constexpr const char* kModuleName = SvrApiModule::kModuleName;

    SvrShareEnumFn NetShareEnum = nullptr;
    SvrSessionEnumFn NetSessionEnum = nullptr;
    SvrFileEnumFn NetFileEnum = nullptr;
    SvrConnectionEnumFn NetConnectionEnum = nullptr;
    SvrShareDelFn NetShareDel = nullptr;
    SvrSessionDelFn NetSessionDel = nullptr;
    SvrFileClose2Fn NetFileClose2 = nullptr;

    template <typename Self, typename Visit>
    static constexpr bool ForEach(Self& e, Visit&& visit)
    {
        return visit("NetShareEnum", e.NetShareEnum) && visit("NetSessionEnum", e.NetSessionEnum)
               && visit("NetFileEnum", e.NetFileEnum) && visit("NetConnectionEnum", e.NetConnectionEnum)
               && visit("NetShareDel", e.NetShareDel) && visit("NetSessionDel", e.NetSessionDel)
               && visit("NetFileClose2", e.NetFileClose2);
    }
};
