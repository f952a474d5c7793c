#include "lan/LanApi.h"

#include "platform/NetApiRecords.h"
#include "platform/PlatformModules.h"
#include "platform/SvrApiRecords.h"
#include "util/ErrorReport.h"
#include "util/PlatformFamily.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <limits>
#include <memory>

namespace {

constexpr DWORD kNtShareLevel = 2;
constexpr DWORD kNtSessionLevel = 2;
constexpr DWORD kNtFileLevel = 3;
constexpr DWORD kNtConnectionLevel = 1;
constexpr short kLevel9x = 50;
// The 9x buffer size is a 16-bit count.
constexpr std::size_t kMostBytes9x = std::numeric_limits<unsigned short>::max();
constexpr int kMostShareNameChars = 80;

// Reports a failing status from any thread; the report's box has the main
// window as owner.
void Report(NET_API_STATUS status)
{
    ShowErrorMessage(nullptr, int(status));
}

// No server running (or none installed) is how the computer is, not a
// fault of one read: the first enumeration of a run reports it and the
// pages' rows say it after that, however often they are shown.
std::atomic<bool> g_serverNotStartedReported{false};
std::atomic<bool> g_netNotStartedReported{false};

void ReportRead(NET_API_STATUS status)
{
    if (status == NERR_ServerNotStarted && g_serverNotStartedReported.exchange(true))
        return;
    if (status == NERR_NetNotStarted && g_netNotStartedReported.exchange(true))
        return;
    Report(status);
}

QString Wide(const char16_t* text)
{
    return text ? QString::fromUtf16(text) : QString();
}

QString Ansi(const char* text)
{
    return text ? QString::fromLocal8Bit(text) : QString();
}

// An entry point of a module by name; null (and nothing reported) when the
// module or the entry point is missing.
template <typename Function>
Function Lookup(const PlatformModules& modules, const char* moduleName, const char* entryName)
{
    const PlatformModule* module = modules.LoadModule(moduleName);
    return module ? modules.GetProc<Function>(module, entryName) : nullptr;
}

// One call; the module allocates the records, which are freed through its
// own NetApiBufferFree whatever the status.
template <typename Record, typename Function, typename Entry, typename Call, typename Convert>
LanList<Entry> ReadNt(const PlatformModules& modules, const char* entryName, Call call, Convert convert)
{
    LanList<Entry> result;
    const auto function = Lookup<Function>(modules, NetApiModule::kModuleName, entryName);
    const auto freeBuffer = Lookup<NetApiBufferFreeFn>(modules, NetApiModule::kModuleName, "NetApiBufferFree");
    if (!function || !freeBuffer)
        return result;
    BYTE* buffer = nullptr;
    DWORD read = 0;
    DWORD total = 0;
    const NET_API_STATUS status = call(function, &buffer, &read, &total);
    if (status == NERR_Success) {
        const auto* records = reinterpret_cast<const Record*>(buffer);
        for (DWORD i = 0; records && i < read; ++i)
            result.entries.append(convert(records[i]));
        result.ok = true;
    } else {
        result.status = int(status);
    }
    if (buffer)
        freeBuffer(buffer);
    if (!result.ok)
        ReportRead(status);
    return result;
}

// The two-call protocol: ask for the counts, then read into one buffer
// sized for all entries. When they would need more than a 16-bit size,
// the buffer takes as many whole entries as fit and the list is cut short
// there instead of failing every pass.
template <typename Record, typename Function, typename Entry, typename Call, typename Convert>
LanList<Entry> Read9x(const PlatformModules& modules, const char* entryName, int entrySize, Call call,
                      Convert convert)
{
    LanList<Entry> result;
    const auto function = Lookup<Function>(modules, SvrApiModule::kModuleName, entryName);
    if (!function)
        return result;
    unsigned short read = 0;
    unsigned short total = 0;
    NET_API_STATUS status = call(function, nullptr, 0, &read, &total);
    if (status == NERR_Success) {
        result.ok = true;
        return result;
    }
    if (status != ERROR_MORE_DATA) {
        ReportRead(status);
        result.status = int(status);
        return result;
    }
    const std::size_t wanted = std::size_t(total) * std::size_t(entrySize);
    const bool cut = wanted > kMostBytes9x;
    const std::size_t size = cut ? (kMostBytes9x / std::size_t(entrySize)) * std::size_t(entrySize) : wanted;
    const std::size_t blocks = (size + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
    const auto buffer = std::make_unique<std::max_align_t[]>(std::max<std::size_t>(blocks, 1));
    read = 0;
    status = call(function, reinterpret_cast<char*>(buffer.get()), static_cast<unsigned short>(size), &read, &total);
    if (status != NERR_Success && !(cut && status == ERROR_MORE_DATA)) {
        ReportRead(status);
        result.status = int(status);
        return result;
    }
    const auto* records = reinterpret_cast<const Record*>(buffer.get());
    const std::size_t count = std::min<std::size_t>(read, size / sizeof(Record));
    for (std::size_t i = 0; i < count; ++i)
        result.entries.append(convert(records[i]));
    result.ok = true;
    return result;
}

// A deletion's status: reported unless it is success, or a refusal for
// lack of rights that the caller takes another way.
bool Succeeded(NET_API_STATUS status, bool* refusedForRights = nullptr)
{
    if (refusedForRights)
        *refusedForRights = status == NET_API_STATUS(EACCES);
    if (status != NERR_Success && !(refusedForRights && *refusedForRights))
        Report(status);
    return status == NERR_Success;
}

} // namespace

void LanApi::ForgetReportsOfThisRun()
{
    g_serverNotStartedReported = false;
    g_netNotStartedReported = false;
}

LanApi::Variant LanApi::Choose()
{
    if (IsWindows9x())
        return Variant::Win9x;
    return IsWindowsNT() ? Variant::NT : Variant::Neither;
}

LanList<ShareEntry> LanApi::EnumShares(const PlatformModules& modules)
{
    switch (Choose()) {
    case Variant::NT:
        return ReadNt<SHARE_INFO_2, NetShareEnumFn, ShareEntry>(
            modules, "NetShareEnum",
            [](NetShareEnumFn enumerate, BYTE** buffer, DWORD* read, DWORD* total) {
                return enumerate(nullptr, kNtShareLevel, buffer, MAX_PREFERRED_LENGTH, read, total, nullptr);
            },
            [](const SHARE_INFO_2& r) {
                return ShareEntry{.shareName = Wide(r.shi2_netname), .type = r.shi2_type,
                                  .remark = Wide(r.shi2_remark), .path = Wide(r.shi2_path),
                                  .permissions = r.shi2_permissions, .accessFlags = 0,
                                  .hasReadWritePassword = false};
            });
    case Variant::Win9x:
        return Read9x<share_info_50, SvrShareEnumFn, ShareEntry>(
            modules, "NetShareEnum", kShareEntrySize9x,
            [](SvrShareEnumFn enumerate, char* buffer, unsigned short size, unsigned short* read,
               unsigned short* total) { return enumerate(nullptr, kLevel9x, buffer, size, read, total); },
            [](const share_info_50& r) {
                const QByteArray name(r.shi50_netname, qstrnlen(r.shi50_netname, sizeof r.shi50_netname));
                const bool password = qstrnlen(r.shi50_rw_password, sizeof r.shi50_rw_password) > 0;
                return ShareEntry{.shareName = QString::fromLocal8Bit(name), .type = r.shi50_type,
                                  .remark = Ansi(r.shi50_remark), .path = Ansi(r.shi50_path), .permissions = 0,
                                  .accessFlags = r.shi50_flags, .hasReadWritePassword = password};
            });
    case Variant::Neither:
        break;
    }
    return {.ok = true, .status = 0, .entries = {}};
}

LanList<SessionEntry> LanApi::EnumSessions(const PlatformModules& modules)
{
    switch (Choose()) {
    case Variant::NT:
        return ReadNt<SESSION_INFO_2, NetSessionEnumFn, SessionEntry>(
            modules, "NetSessionEnum",
            [](NetSessionEnumFn enumerate, BYTE** buffer, DWORD* read, DWORD* total) {
                return enumerate(nullptr, nullptr, nullptr, kNtSessionLevel, buffer, MAX_PREFERRED_LENGTH, read,
                                 total, nullptr);
            },
            [](const SESSION_INFO_2& r) {
                return SessionEntry{.computerName = Wide(r.sesi2_cname), .userName = Wide(r.sesi2_username),
                                    .count = r.sesi2_num_opens, .connectTime = r.sesi2_time,
                                    .idleTime = r.sesi2_idle_time, .sessionKey = 0};
            });
    case Variant::Win9x:
        return Read9x<session_info_50, SvrSessionEnumFn, SessionEntry>(
            modules, "NetSessionEnum", kSessionEntrySize9x,
            [](SvrSessionEnumFn enumerate, char* buffer, unsigned short size, unsigned short* read,
               unsigned short* total) { return enumerate(nullptr, kLevel9x, buffer, size, read, total); },
            [](const session_info_50& r) {
                return SessionEntry{.computerName = Ansi(r.sesi50_cname), .userName = Ansi(r.sesi50_username),
                                    .count = r.sesi50_num_conns,
                                    .connectTime = std::uint32_t(r.sesi50_time),
                                    .idleTime = std::uint32_t(r.sesi50_idle_time),
                                    .sessionKey = std::uint32_t(r.sesi50_key)};
            });
    case Variant::Neither:
        break;
    }
    return {.ok = true, .status = 0, .entries = {}};
}

LanList<OpenFileEntry> LanApi::EnumOpenFiles(const PlatformModules& modules)
{
    switch (Choose()) {
    case Variant::NT:
        return ReadNt<FILE_INFO_3, NetFileEnumFn, OpenFileEntry>(
            modules, "NetFileEnum",
            [](NetFileEnumFn enumerate, BYTE** buffer, DWORD* read, DWORD* total) {
                return enumerate(nullptr, nullptr, nullptr, kNtFileLevel, buffer, MAX_PREFERRED_LENGTH, read, total,
                                 nullptr);
            },
            [](const FILE_INFO_3& r) {
                return OpenFileEntry{.fileId = r.fi3_id, .permissions = r.fi3_permissions,
                                     .path = Wide(r.fi3_pathname), .userName = Wide(r.fi3_username),
                                     .shareName = {}};
            });
    case Variant::Win9x:
        return Read9x<file_info_50, SvrFileEnumFn, OpenFileEntry>(
            modules, "NetFileEnum", kFileEntrySize9x,
            [](SvrFileEnumFn enumerate, char* buffer, unsigned short size, unsigned short* read,
               unsigned short* total) { return enumerate(nullptr, nullptr, kLevel9x, buffer, size, read, total); },
            [](const file_info_50& r) {
                return OpenFileEntry{.fileId = std::uint32_t(r.fi50_id), .permissions = r.fi50_permissions,
                                     .path = Ansi(r.fi50_pathname), .userName = Ansi(r.fi50_username),
                                     .shareName = Ansi(r.fi50_sharename)};
            });
    case Variant::Neither:
        break;
    }
    return {.ok = true, .status = 0, .entries = {}};
}

LanList<QString> LanApi::EnumConnectionNames(const PlatformModules& modules, Variant variant,
                                             const QString& qualifier)
{
    // Under a computer its shares; under a share its users.
    const bool byComputer = qualifier.startsWith(QLatin1String("\\\\"));
    switch (variant) {
    case Variant::NT: {
        const std::u16string wide = qualifier.toStdU16String();
        return ReadNt<CONNECTION_INFO_1, NetConnectionEnumFn, QString>(
            modules, "NetConnectionEnum",
            [&wide](NetConnectionEnumFn enumerate, BYTE** buffer, DWORD* read, DWORD* total) {
                return enumerate(nullptr, wide.c_str(), kNtConnectionLevel, buffer, MAX_PREFERRED_LENGTH, read,
                                 total, nullptr);
            },
            [byComputer](const CONNECTION_INFO_1& r) {
                return byComputer ? Wide(r.coni1_netname) : Wide(r.coni1_username);
            });
    }
    case Variant::Win9x: {
        const QByteArray ansi = qualifier.toLocal8Bit();
        return Read9x<connection_info_50, SvrConnectionEnumFn, QString>(
            modules, "NetConnectionEnum", kConnectionEntrySize9x,
            [&ansi](SvrConnectionEnumFn enumerate, char* buffer, unsigned short size, unsigned short* read,
                    unsigned short* total) {
                return enumerate(nullptr, ansi.constData(), kLevel9x, buffer, size, read, total);
            },
            [byComputer](const connection_info_50& r) {
                return byComputer ? Ansi(r.coni50_netname) : Ansi(r.coni50_username);
            });
    }
    case Variant::Neither:
        break;
    }
    return {};
}

bool LanApi::DeleteShare(const PlatformModules& modules, const QString& shareName, bool* refusedForRights)
{
    switch (Choose()) {
    case Variant::NT: {
        const auto remove = Lookup<NetShareDelFn>(modules, NetApiModule::kModuleName, "NetShareDel");
        const std::u16string name = shareName.left(kMostShareNameChars).toStdU16String();
        return remove && Succeeded(remove(nullptr, name.c_str(), 0), refusedForRights);
    }
    case Variant::Win9x: {
        const auto remove = Lookup<SvrShareDelFn>(modules, SvrApiModule::kModuleName, "NetShareDel");
        return remove && Succeeded(remove(nullptr, shareName.toLocal8Bit().constData(), 0));
    }
    case Variant::Neither:
        break;
    }
    return false;
}

bool LanApi::DeleteSession(const PlatformModules& modules, const QString& computerName, const QString& second,
                           bool* refusedForRights)
{
    switch (Choose()) {
    case Variant::NT: {
        const auto remove = Lookup<NetSessionDelFn>(modules, NetApiModule::kModuleName, "NetSessionDel");
        const std::u16string computer = computerName.toStdU16String();
        const std::u16string user = second.toStdU16String();
        return remove && Succeeded(remove(nullptr, computer.c_str(), second.isEmpty() ? nullptr : user.c_str()),
                                   refusedForRights);
    }
    case Variant::Win9x: {
        const auto remove = Lookup<SvrSessionDelFn>(modules, SvrApiModule::kModuleName, "NetSessionDel");
        const short key = static_cast<short>(second.toInt());
        return remove && Succeeded(remove(nullptr, computerName.toLocal8Bit().constData(), key));
    }
    case Variant::Neither:
        break;
    }
    return false;
}

bool LanApi::CloseOpenFile(const PlatformModules& modules, std::uint32_t fileId)
{
    switch (Choose()) {
    case Variant::NT: {
        const auto close = Lookup<NetFileClose2Fn>(modules, NetApiModule::kModuleName, "NetFileClose2");
        return close && Succeeded(close(nullptr, fileId));
    }
    case Variant::Win9x: {
        const auto close = Lookup<SvrFileClose2Fn>(modules, SvrApiModule::kModuleName, "NetFileClose2");
        return close && Succeeded(close(nullptr, fileId));
    }
    case Variant::Neither:
        break;
    }
    return false;
}
