#include "FakeLanModules.h"

#include "platform/PlatformModules.h"
#include "platform/RecordBlock.h"
#include "platform/SvrApiRecords.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace FakeLan {
namespace {

QString Text(const char16_t* text)
{
    return text ? QString::fromUtf16(text) : QStringLiteral("<null>");
}

template <typename Record>
NET_API_STATUS Hand(RecordBlock<Record>& records, BYTE** buffer, DWORD* read, DWORD* total)
{
    *buffer = records.Release();
    *read = records.Count();
    *total = records.Count();
    return NERR_Success;
}

NET_API_STATUS NtShares(const char16_t*, DWORD level, BYTE** buffer, DWORD, DWORD* read, DWORD* total, DWORD*)
{
    *buffer = nullptr;
    if (TheServer().failWith)
        return TheServer().failWith;
    if (level != 2)
        return EINVAL;
    RecordBlock<SHARE_INFO_2> records;
    for (const Share& share : TheServer().shares) {
        SHARE_INFO_2& r = records.Append();
        r.shi2_type = share.type;
        r.shi2_permissions = share.permissions;
        records.SetText(&SHARE_INFO_2::shi2_netname, share.name);
        records.SetText(&SHARE_INFO_2::shi2_remark, share.remark);
        records.SetText(&SHARE_INFO_2::shi2_path, share.path);
    }
    return Hand(records, buffer, read, total);
}

NET_API_STATUS NtSessions(const char16_t*, const char16_t*, const char16_t*, DWORD level, BYTE** buffer, DWORD,
                          DWORD* read, DWORD* total, DWORD*)
{
    *buffer = nullptr;
    if (TheServer().failWith)
        return TheServer().failWith;
    if (level != 2)
        return EINVAL;
    RecordBlock<SESSION_INFO_2> records;
    for (const Session& session : TheServer().sessions) {
        SESSION_INFO_2& r = records.Append();
        r.sesi2_num_opens = session.count;
        r.sesi2_time = session.time;
        r.sesi2_idle_time = session.idle;
        records.SetText(&SESSION_INFO_2::sesi2_cname, session.computer);
        records.SetText(&SESSION_INFO_2::sesi2_username, session.user);
    }
    return Hand(records, buffer, read, total);
}

NET_API_STATUS NtFiles(const char16_t*, const char16_t*, const char16_t*, DWORD level, BYTE** buffer, DWORD,
                       DWORD* read, DWORD* total, std::uintptr_t*)
{
    *buffer = nullptr;
    if (TheServer().failWith)
        return TheServer().failWith;
    if (level != 3)
        return EINVAL;
    RecordBlock<FILE_INFO_3> records;
    for (const File& file : TheServer().files) {
        FILE_INFO_3& r = records.Append();
        r.fi3_id = file.id;
        r.fi3_permissions = file.permissions;
        records.SetText(&FILE_INFO_3::fi3_pathname, file.path);
        records.SetText(&FILE_INFO_3::fi3_username, file.user);
    }
    return Hand(records, buffer, read, total);
}

NET_API_STATUS NtConnections(const char16_t*, const char16_t* qualifier, DWORD level, BYTE** buffer, DWORD,
                             DWORD* read, DWORD* total, DWORD*)
{
    *buffer = nullptr;
    if (TheServer().failWith)
        return TheServer().failWith;
    if (level != 1)
        return EINVAL;
    RecordBlock<CONNECTION_INFO_1> records;
    for (const QString& name : TheServer().connections.value(Text(qualifier))) {
        records.Append();
        // Both fields carry the name: the caller must pick the right one.
        records.SetText(&CONNECTION_INFO_1::coni1_netname, QStringLiteral("net:") + name);
        records.SetText(&CONNECTION_INFO_1::coni1_username, QStringLiteral("user:") + name);
    }
    return Hand(records, buffer, read, total);
}

NET_API_STATUS NtFree(void* buffer)
{
    ++TheServer().buffersFreed;
    std::free(buffer);
    return NERR_Success;
}

NET_API_STATUS NtShareDel(const char16_t*, const char16_t* name, DWORD)
{
    TheServer().deletedShares << Text(name);
    return TheServer().failWith;
}

NET_API_STATUS NtSessionDel(const char16_t*, const char16_t* computer, const char16_t* user)
{
    TheServer().deletedSessions << Text(computer) + u'|' + Text(user);
    return TheServer().failWith;
}

NET_API_STATUS NtFileClose(const char16_t*, DWORD id)
{
    TheServer().closedFiles << id;
    return TheServer().failWith;
}

// The 9x layout: records first, their strings behind them, as many whole
// entries as `size` holds.
class Buffer9x
{
public:
    Buffer9x(char* buffer, unsigned short size, std::size_t recordSize, int count)
        : m_buffer(buffer), m_size(size), m_strings(recordSize * std::size_t(count))
    {
    }
    bool Fits(std::size_t bytes) const { return m_strings + bytes <= m_size; }
    char* Place(const QString& text)
    {
        const QByteArray bytes = text.toLocal8Bit();
        char* at = m_buffer + m_strings;
        std::memcpy(at, bytes.constData(), std::size_t(bytes.size()) + 1);
        m_strings += std::size_t(bytes.size()) + 1;
        return at;
    }

private:
    char* m_buffer;
    std::size_t m_size;
    std::size_t m_strings;
};

// Runs the two-call protocol for `count` entries; `write(i, buffer)`
// writes entry i, false when it did not fit.
template <typename Record, typename Write>
NET_API_STATUS Enum9x(char* buffer, unsigned short size, unsigned short* read, unsigned short* total, int count,
                      Write write)
{
    ++TheServer().calls9x;
    *read = 0;
    if (TheServer().failWith)
        return TheServer().failWith;
    if (!buffer) {
        *total = static_cast<unsigned short>(count);
        return count == 0 ? NERR_Success : ERROR_MORE_DATA;
    }
    TheServer().lastBufferSize = size;
    if (TheServer().secondCallStatus)
        return TheServer().secondCallStatus;
    count += TheServer().growBy;
    *total = static_cast<unsigned short>(count);
    const int fit = int(std::min<std::size_t>(std::size_t(count), size / sizeof(Record)));
    Buffer9x strings(buffer, size, sizeof(Record), fit);
    auto* records = reinterpret_cast<Record*>(buffer);
    for (int i = 0; i < fit; ++i) {
        if (!write(i, records[i], strings))
            return ERROR_MORE_DATA;
        ++*read;
    }
    return *read == count ? NERR_Success : ERROR_MORE_DATA;
}

template <typename List>
const typename List::value_type& At(const List& list, int i)
{
    // Entries added after the counting call repeat the last one.
    return list[std::min<qsizetype>(i, list.size() - 1)];
}

NET_API_STATUS Shares9x(const char*, short level, char* buffer, unsigned short size, unsigned short* read,
                        unsigned short* total)
{
    if (level != 50)
        return EINVAL;
    const QList<Share>& shares = TheServer().shares;
    return Enum9x<share_info_50>(buffer, size, read, total, int(shares.size()),
                                 [&](int i, share_info_50& r, Buffer9x& strings) {
                                     const Share& s = At(shares, i);
                                     if (!strings.Fits(std::size_t(s.remark.size() + s.path.size()) + 2))
                                         return false;
                                     r = share_info_50{};
                                     qstrncpy(r.shi50_netname, s.name.toLocal8Bit().constData(), sizeof r.shi50_netname);
                                     r.shi50_type = static_cast<unsigned char>(s.type);
                                     r.shi50_flags = s.flags;
                                     qstrncpy(r.shi50_rw_password, s.rwPassword.toLocal8Bit().constData(),
                                              sizeof r.shi50_rw_password);
                                     r.shi50_remark = strings.Place(s.remark);
                                     r.shi50_path = strings.Place(s.path);
                                     return true;
                                 });
}

NET_API_STATUS Sessions9x(const char*, short level, char* buffer, unsigned short size, unsigned short* read,
                          unsigned short* total)
{
    if (level != 50)
        return EINVAL;
    const QList<Session>& sessions = TheServer().sessions;
    return Enum9x<session_info_50>(buffer, size, read, total, int(sessions.size()),
                                   [&](int i, session_info_50& r, Buffer9x& strings) {
                                       const Session& s = At(sessions, i);
                                       if (!strings.Fits(std::size_t(s.computer.size() + s.user.size()) + 2))
                                           return false;
                                       r = session_info_50{};
                                       r.sesi50_cname = strings.Place(s.computer);
                                       r.sesi50_username = strings.Place(s.user);
                                       r.sesi50_key = s.key;
                                       r.sesi50_num_conns = static_cast<unsigned short>(s.count);
                                       r.sesi50_time = s.time;
                                       r.sesi50_idle_time = s.idle;
                                       return true;
                                   });
}

NET_API_STATUS Files9x(const char*, const char*, short level, char* buffer, unsigned short size,
                       unsigned short* read, unsigned short* total)
{
    if (level != 50)
        return EINVAL;
    const QList<File>& files = TheServer().files;
    return Enum9x<file_info_50>(buffer, size, read, total, int(files.size()),
                                [&](int i, file_info_50& r, Buffer9x& strings) {
                                    const File& f = At(files, i);
                                    if (!strings.Fits(std::size_t(f.path.size() + f.user.size() + f.share.size()) + 3))
                                        return false;
                                    r = file_info_50{};
                                    r.fi50_id = f.id;
                                    r.fi50_permissions = static_cast<unsigned short>(f.permissions);
                                    r.fi50_pathname = strings.Place(f.path);
                                    r.fi50_username = strings.Place(f.user);
                                    r.fi50_sharename = strings.Place(f.share);
                                    return true;
                                });
}

NET_API_STATUS Connections9x(const char*, const char* qualifier, short level, char* buffer, unsigned short size,
                             unsigned short* read, unsigned short* total)
{
    if (level != 50)
        return EINVAL;
    const QStringList names = TheServer().connections.value(QString::fromLocal8Bit(qualifier));
    return Enum9x<connection_info_50>(buffer, size, read, total, int(names.size()),
                                      [&](int i, connection_info_50& r, Buffer9x& strings) {
                                          const QString& name = At(names, i);
                                          if (!strings.Fits(std::size_t(name.size()) * 2 + 12))
                                              return false;
                                          r = connection_info_50{};
                                          r.coni50_netname = strings.Place(QStringLiteral("net:") + name);
                                          r.coni50_username = strings.Place(QStringLiteral("user:") + name);
                                          return true;
                                      });
}

NET_API_STATUS ShareDel9x(const char*, const char* name, unsigned short)
{
    TheServer().deletedShares << QString::fromLocal8Bit(name);
    return TheServer().failWith;
}

NET_API_STATUS SessionDel9x(const char*, const char* computer, short key)
{
    TheServer().deletedSessions << QString::fromLocal8Bit(computer) + u'|' + QString::number(key);
    return TheServer().failWith;
}

NET_API_STATUS FileClose9x(const char*, unsigned long id)
{
    TheServer().closedFiles << DWORD(id);
    return TheServer().failWith;
}

} // namespace

Server& TheServer()
{
    static Server server;
    return server;
}

void Reset()
{
    TheServer() = Server{};
}

std::unique_ptr<PlatformModules> Modules()
{
    auto modules = std::make_unique<PlatformModules>();
    ModuleEntries::Register(*modules, NetApiEntries{.NetServerGetInfo = nullptr,
                                                    .NetApiBufferFree = &NtFree,
                                                    .NetShareEnum = &NtShares,
                                                    .NetSessionEnum = &NtSessions,
                                                    .NetFileEnum = &NtFiles,
                                                    .NetConnectionEnum = &NtConnections,
                                                    .NetShareDel = &NtShareDel,
                                                    .NetSessionDel = &NtSessionDel,
                                                    .NetFileClose2 = &NtFileClose});
    modules->HideEntry(NetApiModule::kModuleName, "NetServerGetInfo");
    ModuleEntries::Register(*modules, SvrApiEntries{.NetShareEnum = &Shares9x,
                                                    .NetSessionEnum = &Sessions9x,
                                                    .NetFileEnum = &Files9x,
                                                    .NetConnectionEnum = &Connections9x,
                                                    .NetShareDel = &ShareDel9x,
                                                    .NetSessionDel = &SessionDel9x,
                                                    .NetFileClose2 = &FileClose9x});
    return modules;
}

Family::Family(std::optional<int> id) : m_id(id), m_previous(SetPlatformIdProvider(this))
{
}

Family::~Family()
{
    SetPlatformIdProvider(m_previous);
}

bool Family::GetPlatformId(int& platformId, int& errorCode) const
{
    if (!m_id) {
        errorCode = ENOSYS;
        return false;
    }
    platformId = *m_id;
    return true;
}

} // namespace FakeLan
