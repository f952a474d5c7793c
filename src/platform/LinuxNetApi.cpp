#include "platform/LinuxNetApi.h"

#include "platform/LinuxLanServer.h"
#include "platform/PlatformModules.h"
#include "platform/SmbListener.h"
#include "platform/SystemPaths.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

constexpr DWORD kLevel102 = 102;

struct LocalServer
{
    QString name;
    DWORD versionMajor = 0;
    DWORD versionMinor = 0;
    DWORD type = SV_TYPE_WORKSTATION;
    std::optional<QString> comment;
    bool smbServer = false;
    QString userPath;
};

QByteArray FirstLine(const QByteArray& text)
{
    const qsizetype end = text.indexOf('\n');
    return (end < 0 ? text : text.left(end)).trimmed();
}

// "6.1.0-18-amd64" gives 6 and 1; missing parts read 0.
void ParseRelease(const QByteArray& release, DWORD& major, DWORD& minor)
{
    const QList<QByteArray> parts = release.split('.');
    auto leadingNumber = [](const QByteArray& part) {
        DWORD value = 0;
        for (char c : part) {
            if (c < '0' || c > '9')
                break;
            value = value * 10 + DWORD(c - '0');
        }
        return value;
    };
    major = parts.isEmpty() ? 0 : leadingNumber(parts[0]);
    minor = parts.size() < 2 ? 0 : leadingNumber(parts[1]);
}

// KEY=value or KEY="value" from a shell-style assignment file.
std::optional<QString> AssignedValue(const QByteArray& text, const QByteArray& key)
{
    for (const QByteArray& rawLine : text.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (!line.startsWith(QByteArray(key + "=")))
            continue;
        QByteArray value = line.mid(key.size() + 1);
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        return QString::fromUtf8(value);
    }
    return std::nullopt;
}

int ReadLocalServer(LocalServer& server)
{
    bool ok = false;
    server.name = QString::fromUtf8(FirstLine(SystemPaths::Read(QStringLiteral("/proc/sys/kernel/hostname"), &ok)));
    if (!ok)
        return ENOENT;
    const QByteArray release = FirstLine(SystemPaths::Read(QStringLiteral("/proc/sys/kernel/osrelease"), &ok));
    if (!ok)
        return ENOENT;
    ParseRelease(release, server.versionMajor, server.versionMinor);

    QByteArray osRelease = SystemPaths::Read(QStringLiteral("/etc/os-release"), &ok);
    if (!ok)
        osRelease = SystemPaths::Read(QStringLiteral("/usr/lib/os-release"));
    server.comment = AssignedValue(osRelease, "PRETTY_NAME");

    server.userPath = AssignedValue(SystemPaths::Read(QStringLiteral("/etc/default/useradd")), "HOME")
                          .value_or(QStringLiteral("/home"));

    // Only a running SMB server makes this machine a server others can see.
    server.smbServer = SmbListener::Listens();
    if (server.smbServer)
        server.type |= SV_TYPE_SERVER | SV_TYPE_SERVER_UNIX;
    return 0;
}

bool IsLocalName(const char16_t* serverName, const QString& localName)
{
    if (!serverName || !*serverName)
        return true;
    QString name = QString::fromUtf16(serverName);
    while (name.startsWith(u'\\'))
        name.remove(0, 1);
    return name.compare(localName, Qt::CaseInsensitive) == 0 || name == QLatin1String("localhost");
}

// The record and its strings in one block, as the caller frees it in one.
BYTE* BuildBlock(const LocalServer& server)
{
    QList<QString> strings{server.name, server.comment.value_or(QString()), server.userPath};
    size_t size = sizeof(SERVER_INFO_102);
    for (const QString& text : strings)
        size += (size_t(text.size()) + 1) * sizeof(char16_t);
    auto* block = static_cast<BYTE*>(std::calloc(1, size));
    if (!block)
        return nullptr;

    auto* cursor = reinterpret_cast<char16_t*>(block + sizeof(SERVER_INFO_102));
    auto place = [&cursor](const QString& text) {
        char16_t* start = cursor;
        std::memcpy(start, text.utf16(), size_t(text.size()) * sizeof(char16_t));
        cursor += text.size() + 1; // calloc wrote the terminator
        return start;
    };
    auto* info = reinterpret_cast<SERVER_INFO_102*>(block);
    info->sv102_platform_id = PLATFORM_ID_NT;
    info->sv102_name = place(strings[0]);
    info->sv102_version_major = server.versionMajor;
    info->sv102_version_minor = server.versionMinor;
    info->sv102_type = server.type;
    info->sv102_comment = server.comment ? place(strings[1]) : nullptr;
    info->sv102_users = SV_USERS_UNLIMITED;
    info->sv102_disc = SV_NODISC;
    info->sv102_hidden = server.smbServer ? 0 : 1;
    // Announcements belong to a browse service, which the system itself
    // does not run.
    info->sv102_announce = 0;
    info->sv102_anndelta = 0;
    info->sv102_licenses = 0;
    info->sv102_userpath = place(strings[2]);
    return block;
}

} // namespace

void LinuxNetApi::Register(PlatformModules& modules)
{
    ModuleEntries::Register(modules, NetApiEntries{.NetServerGetInfo = &NetServerGetInfo,
                                                   .NetApiBufferFree = &NetApiBufferFree,
                                                   .NetShareEnum = &LinuxLanServer::NetShareEnum,
                                                   .NetSessionEnum = &LinuxLanServer::NetSessionEnum,
                                                   .NetFileEnum = &LinuxLanServer::NetFileEnum,
                                                   .NetConnectionEnum = &LinuxLanServer::NetConnectionEnum,
                                                   .NetShareDel = &LinuxLanServer::NetShareDel,
                                                   .NetSessionDel = &LinuxLanServer::NetSessionDel,
                                                   .NetFileClose2 = &LinuxLanServer::NetFileClose2});
}

NET_API_STATUS LinuxNetApi::NetServerGetInfo(const char16_t* serverName, DWORD level, BYTE** buffer)
{
    if (!buffer)
        return EINVAL;
    *buffer = nullptr;
    if (level != kLevel102)
        return EINVAL;
    LocalServer server;
    if (const int error = ReadLocalServer(server))
        return NET_API_STATUS(error);
    if (!IsLocalName(serverName, server.name))
        return NERR_InvalidComputer;
    *buffer = BuildBlock(server);
    return *buffer ? NERR_Success : NET_API_STATUS(ENOMEM);
}

NET_API_STATUS LinuxNetApi::NetApiBufferFree(void* buffer)
{
    std::free(buffer);
    return NERR_Success;
}
