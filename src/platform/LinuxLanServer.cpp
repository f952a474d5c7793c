#include "platform/LinuxLanServer.h"

#include "platform/PrivilegedHelper.h"
#include "platform/RecordBlock.h"
#include "platform/SambaConfigurationCache.h"
#include "platform/SambaCredentials.h"
#include "platform/SambaShares.h"
#include "platform/SambaState.h"
#include "platform/SambaTools.h"
#include "platform/SmbListener.h"
#include "platform/SystemPaths.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <algorithm>

#include <cerrno>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <unistd.h>

namespace {

constexpr DWORD kShareLevel = 2;
constexpr DWORD kSessionLevel = 2;
constexpr DWORD kFileLevel = 3;
constexpr DWORD kConnectionLevel = 1;
// Long enough for one page pass, short enough that a later lone query
// does not answer from an old state.
constexpr std::chrono::seconds kStateLifetime{5};
const QString kIpcShare = QStringLiteral("IPC$");

using Clock = std::chrono::steady_clock;

struct ThreadState
{
    Clock::time_point taken;
    SambaState state;
};
thread_local std::optional<ThreadState> t_lastState;

QString TextOf(const char16_t* text)
{
    return text ? QString::fromUtf16(text) : QString();
}

// What must hold before the server's state can be read at all.
NET_API_STATUS ServerReachable()
{
    if (!SambaTools::Installed())
        return NERR_NetNotStarted;
    // The server's lock databases are root's; its tools refuse anyone else.
    if (geteuid() != 0)
        return NET_API_STATUS(EACCES);
    if (!SmbListener::Listens())
        return NERR_ServerNotStarted;
    return NERR_Success;
}

SambaTools::Process* StartStatus()
{
    return SambaTools::Start(QStringLiteral("smbstatus"), {QStringLiteral("--json")});
}

NET_API_STATUS FinishStatus(SambaTools::Process* process, SambaState& state)
{
    const SambaTools::Run run = SambaTools::Finish(process);
    if (!run.started)
        return NERR_NetNotStarted;
    if (run.exitCode != 0)
        return NET_API_STATUS(run.err.contains("root") || run.out.contains("root") ? EACCES : EIO);
    std::optional<SambaState> parsed = SambaState::Parse(run.out);
    if (!parsed)
        return NET_API_STATUS(EIO);
    state = std::move(*parsed);
    t_lastState = ThreadState{Clock::now(), state};
    return NERR_Success;
}

NET_API_STATUS ReadState(SambaState& state)
{
    if (const NET_API_STATUS status = ServerReachable())
        return status;
    return FinishStatus(StartStatus(), state);
}

NET_API_STATUS ReadConfiguration(SambaTools::Process* process, SambaShares::Configuration& configuration)
{
    const SambaTools::Run run = SambaTools::Finish(process);
    if (!run.started)
        return NERR_NetNotStarted;
    if (run.exitCode != 0)
        return NET_API_STATUS(EIO);
    configuration = SambaShares::ParseConfiguration(run.out);
    return NERR_Success;
}

SambaTools::Process* StartConfiguration()
{
    return SambaTools::Start(QStringLiteral("testparm"), {QStringLiteral("-s")});
}

// Both tools at once: a pass waits for the slower only. The checker runs
// only when the configuration changed since it last ran.
NET_API_STATUS ReadStateAndConfiguration(SambaState& state, SambaShares::Configuration& configuration)
{
    const std::optional<SambaConfigurationStamp> stamp = SambaConfigurationStamp::Take();
    if (std::optional<SambaShares::Configuration> kept = SambaConfigurationCache::Find(stamp)) {
        configuration = std::move(*kept);
        return FinishStatus(StartStatus(), state);
    }
    SambaTools::Process* configurationRun = StartConfiguration();
    SambaTools::Process* statusRun = StartStatus();
    const NET_API_STATUS configurationStatus = ReadConfiguration(configurationRun, configuration);
    const NET_API_STATUS stateStatus = FinishStatus(statusRun, state);
    if (configurationStatus == NERR_Success)
        SambaConfigurationCache::Keep(stamp, configuration);
    return configurationStatus != NERR_Success ? configurationStatus : stateStatus;
}

std::mutex g_stateHelperLock;
std::optional<PrivilegedHelper> g_stateHelper;

PrivilegedHelper StateHelper()
{
    std::lock_guard lock(g_stateHelperLock);
    if (!g_stateHelper)
        g_stateHelper = PrivilegedHelper::System();
    return *g_stateHelper;
}

// One helper per thread: a page's worker asks for authentication once per
// showing, not once per pass, and a refusal is not asked again.
thread_local std::unique_ptr<PrivilegedHelper::StateSession> t_stateSession;

NET_API_STATUS ReadThroughHelper(SambaState& state, SambaShares::Configuration* configuration)
{
    if (!t_stateSession)
        t_stateSession = std::make_unique<PrivilegedHelper::StateSession>(StateHelper());
    QByteArray answer;
    if (t_stateSession->Read(answer).outcome != PrivilegedHelper::Outcome::Done)
        return NET_API_STATUS(EACCES);
    if (answer.startsWith("failed ")) {
        const int error = answer.split(' ').value(1).toInt();
        return NET_API_STATUS(error > 0 ? error : EIO);
    }
    const QJsonObject read = QJsonDocument::fromJson(answer).object();
    std::optional<SambaState> parsed = SambaState::FromCompact(read.value(QLatin1String("status")).toObject());
    const std::optional<SambaShares::Configuration> shares =
        SambaShares::FromCompact(read.value(QLatin1String("configuration")).toObject());
    if (!parsed || !shares)
        return NET_API_STATUS(EIO);
    state = std::move(*parsed);
    t_lastState = ThreadState{Clock::now(), state};
    if (configuration)
        *configuration = *shares;
    return NERR_Success;
}

// What a page lists from: read directly, or through the helper when this
// user may not read the server. Closing never comes here: its own
// fallback asks for authentication only when the user closes something.
NET_API_STATUS ReadForListing(SambaState& state, SambaShares::Configuration* configuration)
{
    const NET_API_STATUS reachable = ServerReachable();
    if (reachable == NET_API_STATUS(EACCES))
        return ReadThroughHelper(state, configuration);
    if (reachable != NERR_Success)
        return reachable;
    return configuration ? ReadStateAndConfiguration(state, *configuration) : FinishStatus(StartStatus(), state);
}

template <typename Record>
NET_API_STATUS Hand(RecordBlock<Record>& records, BYTE** buffer, DWORD* entriesRead, DWORD* totalEntries)
{
    *buffer = records.Release();
    if (!*buffer)
        return NET_API_STATUS(ENOMEM);
    if (entriesRead)
        *entriesRead = records.Count();
    if (totalEntries)
        *totalEntries = records.Count();
    return NERR_Success;
}

NET_API_STATUS StartEnumeration(BYTE** buffer, DWORD level, DWORD expectedLevel, DWORD* resumeHandle = nullptr)
{
    if (!buffer)
        return NET_API_STATUS(EINVAL);
    *buffer = nullptr;
    if (resumeHandle)
        *resumeHandle = 0;
    return level == expectedLevel ? NERR_Success : NET_API_STATUS(EINVAL);
}

DWORD SharePermissions(const SambaShare& share)
{
    constexpr DWORD kReadable = ACCESS_READ | ACCESS_EXEC;
    return share.readOnly ? kReadable : kReadable | ACCESS_WRITE | ACCESS_CREATE | ACCESS_DELETE | ACCESS_ATRIB;
}

// Seconds since the server process of a client connection started, from
// the kernel's process records; nullopt when they cannot be read.
std::optional<DWORD> ProcessAge(qint64 pid)
{
    const QByteArray stat = SystemPaths::Read(QStringLiteral("/proc/%1/stat").arg(pid));
    const QByteArray uptime = SystemPaths::Read(QStringLiteral("/proc/uptime"));
    const qsizetype commandEnd = stat.lastIndexOf(')');
    if (commandEnd < 0 || uptime.isEmpty())
        return std::nullopt;
    // Fields after the command: state is the 3rd field overall, the start
    // time (clock ticks after boot) the 22nd.
    const QList<QByteArray> fields = stat.mid(commandEnd + 2).split(' ');
    constexpr int kStartTimeIndex = 22 - 3;
    bool ok = false;
    const double started = fields.size() > kStartTimeIndex ? fields[kStartTimeIndex].toDouble(&ok) : 0;
    const long ticks = sysconf(_SC_CLK_TCK);
    const double now = uptime.split(' ').value(0).toDouble();
    if (!ok || ticks <= 0 || now * double(ticks) < started)
        return std::nullopt;
    return DWORD(now - started / double(ticks));
}

DWORD SessionTime(const SambaState& state, const SambaState::Session& session)
{
    if (const std::optional<DWORD> age = ProcessAge(session.pid))
        return *age;
    QDateTime earliest;
    for (const SambaState::Connection& connection : state.connections) {
        if (connection.sessionId == session.id && connection.connectedAt.isValid()
            && (!earliest.isValid() || connection.connectedAt < earliest))
            earliest = connection.connectedAt;
    }
    return earliest.isValid() ? DWORD(std::max<qint64>(0, earliest.secsTo(QDateTime::currentDateTimeUtc()))) : 0;
}

NET_API_STATUS FindShare(const QString& name, const SambaShares::Configuration& configuration, bool& userShare,
                         bool& inConfiguration)
{
    userShare = false;
    inConfiguration = false;
    if (configuration.userShares) {
        for (const SambaShare& share : SambaShares::ReadUserShares(configuration.userSharePath))
            userShare = userShare || share.name.compare(name, Qt::CaseInsensitive) == 0;
    }
    for (const SambaShare& share : configuration.shares)
        inConfiguration = inConfiguration || share.name.compare(name, Qt::CaseInsensitive) == 0;
    return userShare || inConfiguration || name.compare(kIpcShare, Qt::CaseInsensitive) == 0
               ? NERR_Success
               : NERR_NetNameNotFound;
}

bool IsRegistryShare(const QString& name)
{
    const SambaTools::Run run =
        SambaTools::Execute(QStringLiteral("net"), {QStringLiteral("conf"), QStringLiteral("listshares")});
    if (!run.Succeeded())
        return false;
    for (const QByteArray& line : run.out.split('\n')) {
        if (QString::fromUtf8(line.trimmed()).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

NET_API_STATUS LinuxLanServer::NetShareEnum(const char16_t*, DWORD level, BYTE** buffer, DWORD, DWORD* entriesRead,
                                            DWORD* totalEntries, DWORD* resumeHandle)
{
    if (const NET_API_STATUS status = StartEnumeration(buffer, level, kShareLevel, resumeHandle))
        return status;
    SambaShares::Configuration configuration;
    SambaState state;
    if (const NET_API_STATUS status = ReadForListing(state, &configuration))
        return status;

    QList<SambaShare> shares = configuration.shares;
    if (configuration.userShares)
        shares.append(SambaShares::ReadUserShares(configuration.userSharePath));
    RecordBlock<SHARE_INFO_2> records;
    auto add = [&](const QString& name, DWORD type, const QString& remark, DWORD permissions, const QString& path) {
        DWORD uses = 0;
        for (const SambaState::Connection& connection : state.connections)
            uses += connection.service.compare(name, Qt::CaseInsensitive) == 0 ? 1 : 0;
        SHARE_INFO_2& record = records.Append();
        record.shi2_type = type;
        record.shi2_permissions = permissions;
        record.shi2_max_uses = DWORD(-1);
        record.shi2_current_uses = uses;
        records.SetText(&SHARE_INFO_2::shi2_netname, name);
        records.SetText(&SHARE_INFO_2::shi2_remark, remark);
        records.SetText(&SHARE_INFO_2::shi2_path, path);
    };
    for (const SambaShare& share : shares)
        add(share.name, share.printable ? STYPE_PRINTQ : STYPE_DISKTREE, share.comment, SharePermissions(share),
            share.path);
    // The server always offers its named-pipe share beside the configured ones.
    add(kIpcShare, STYPE_IPC | STYPE_SPECIAL, QStringLiteral("IPC Service"), 0, QString());
    return Hand(records, buffer, entriesRead, totalEntries);
}

NET_API_STATUS LinuxLanServer::NetSessionEnum(const char16_t*, const char16_t* clientName, const char16_t* userName,
                                              DWORD level, BYTE** buffer, DWORD, DWORD* entriesRead,
                                              DWORD* totalEntries, DWORD* resumeHandle)
{
    if (const NET_API_STATUS status = StartEnumeration(buffer, level, kSessionLevel, resumeHandle))
        return status;
    SambaState state;
    if (const NET_API_STATUS status = ReadForListing(state, nullptr))
        return status;
    QString client = TextOf(clientName);
    while (client.startsWith(u'\\'))
        client.remove(0, 1);
    const QString user = TextOf(userName);

    RecordBlock<SESSION_INFO_2> records;
    for (const SambaState::Session& session : state.sessions) {
        if ((!client.isEmpty() && session.machine.compare(client, Qt::CaseInsensitive) != 0)
            || (!user.isEmpty() && session.userName.compare(user, Qt::CaseInsensitive) != 0))
            continue;
        DWORD opens = 0;
        for (const SambaState::Open& open : state.opens)
            opens += open.pid == session.pid ? 1 : 0;
        SESSION_INFO_2& record = records.Append();
        record.sesi2_num_opens = opens;
        record.sesi2_time = SessionTime(state, session);
        // The server keeps no idle time.
        record.sesi2_idle_time = 0;
        records.SetText(&SESSION_INFO_2::sesi2_cname, session.machine);
        records.SetText(&SESSION_INFO_2::sesi2_username, session.userName);
    }
    return Hand(records, buffer, entriesRead, totalEntries);
}

NET_API_STATUS LinuxLanServer::NetFileEnum(const char16_t*, const char16_t* basePath, const char16_t* userName,
                                           DWORD level, BYTE** buffer, DWORD, DWORD* entriesRead, DWORD* totalEntries,
                                           std::uintptr_t* resumeHandle)
{
    if (resumeHandle)
        *resumeHandle = 0;
    if (const NET_API_STATUS status = StartEnumeration(buffer, level, kFileLevel))
        return status;
    SambaState state;
    if (const NET_API_STATUS status = ReadForListing(state, nullptr))
        return status;
    const QString base = TextOf(basePath);
    const QString user = TextOf(userName);

    RecordBlock<FILE_INFO_3> records;
    for (const SambaState::Open& open : state.opens) {
        const SambaState::Session* session = state.SessionByPid(open.pid);
        const QString owner = session ? session->userName : QString::number(open.uid);
        if ((!base.isEmpty() && !open.path.startsWith(base)) || (!user.isEmpty() && owner != user))
            continue;
        FILE_INFO_3& record = records.Append();
        record.fi3_id = open.FileId();
        // The access mask's three low bits are read, write and append
        // (add a file or folder): the file permissions' bits.
        record.fi3_permissions = open.accessMask & (PERM_FILE_READ | PERM_FILE_WRITE | PERM_FILE_CREATE);
        records.SetText(&FILE_INFO_3::fi3_pathname, open.path);
        records.SetText(&FILE_INFO_3::fi3_username, owner);
    }
    return Hand(records, buffer, entriesRead, totalEntries);
}

NET_API_STATUS LinuxLanServer::NetConnectionEnum(const char16_t*, const char16_t* qualifier, DWORD level,
                                                 BYTE** buffer, DWORD, DWORD* entriesRead, DWORD* totalEntries,
                                                 DWORD* resumeHandle)
{
    if (const NET_API_STATUS status = StartEnumeration(buffer, level, kConnectionLevel, resumeHandle))
        return status;
    SambaState fresh;
    const SambaState* known = nullptr;
    if (t_lastState && Clock::now() - t_lastState->taken < kStateLifetime)
        known = &t_lastState->state;
    else if (const NET_API_STATUS status = ReadForListing(fresh, nullptr))
        return status;
    const SambaState& state = known ? *known : fresh;

    QString name = TextOf(qualifier);
    const bool byComputer = name.startsWith(QLatin1String("\\\\"));
    if (byComputer)
        name.remove(0, 2);
    RecordBlock<CONNECTION_INFO_1> records;
    for (const SambaState::Connection& connection : state.connections) {
        const QString& key = byComputer ? connection.machine : connection.service;
        if (key.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        const SambaState::Session* session = state.SessionById(connection.sessionId);
        CONNECTION_INFO_1& record = records.Append();
        record.coni1_type = connection.service == kIpcShare ? STYPE_IPC : STYPE_DISKTREE;
        record.coni1_num_users = 1;
        if (connection.connectedAt.isValid())
            record.coni1_time =
                DWORD(std::max<qint64>(0, connection.connectedAt.secsTo(QDateTime::currentDateTimeUtc())));
        records.SetText(&CONNECTION_INFO_1::coni1_username, session ? session->userName : QString());
        records.SetText(&CONNECTION_INFO_1::coni1_netname, byComputer ? connection.service : connection.machine);
    }
    return Hand(records, buffer, entriesRead, totalEntries);
}

NET_API_STATUS LinuxLanServer::ReadStateForHelper(QByteArray& answer)
{
    if (const NET_API_STATUS status = ServerReachable())
        return status;
    // Parsed here, as root, so that only what the pages show leaves: the
    // checker's output holds every setting, files it includes too.
    SambaState state;
    SambaShares::Configuration configuration;
    if (const NET_API_STATUS status = ReadStateAndConfiguration(state, configuration))
        return status;
    answer = QJsonDocument(QJsonObject{{QLatin1String("status"), state.ToCompact()},
                                       {QLatin1String("configuration"), SambaShares::ToCompact(configuration)}})
                 .toJson(QJsonDocument::Compact);
    return NERR_Success;
}

void LinuxLanServer::SetStateHelper(const PrivilegedHelper& helper)
{
    std::lock_guard lock(g_stateHelperLock);
    g_stateHelper = helper;
}

NET_API_STATUS LinuxLanServer::NetShareDel(const char16_t*, const char16_t* netName, DWORD)
{
    const QString name = TextOf(netName);
    // The name goes to the server's tools as an argument: one that starts
    // like an option would be read as one.
    if (name.isEmpty() || name.startsWith(u'-'))
        return NET_API_STATUS(EINVAL);
    if (const NET_API_STATUS status = ServerReachable())
        return status;
    SambaShares::Configuration configuration;
    if (const NET_API_STATUS status = ReadConfiguration(StartConfiguration(), configuration))
        return status;
    bool userShare = false;
    bool inConfiguration = false;
    if (const NET_API_STATUS status = FindShare(name, configuration, userShare, inConfiguration))
        return status;

    SambaTools::Run removed;
    if (userShare)
        removed = SambaTools::Execute(QStringLiteral("net"), {QStringLiteral("usershare"), QStringLiteral("delete"), name});
    else if (inConfiguration && IsRegistryShare(name))
        removed = SambaTools::Execute(QStringLiteral("net"), {QStringLiteral("conf"), QStringLiteral("delshare"), name});
    else
        return NET_API_STATUS(EPERM);
    if (!removed.Succeeded())
        return NET_API_STATUS(EIO);
    // Clients already connected keep their access until the server lets go.
    SambaTools::Execute(QStringLiteral("smbcontrol"), {QStringLiteral("smbd"), QStringLiteral("close-share"), name});
    return NERR_Success;
}

NET_API_STATUS LinuxLanServer::NetSessionDel(const char16_t*, const char16_t* clientName, const char16_t* userName)
{
    QString client = TextOf(clientName);
    while (client.startsWith(u'\\'))
        client.remove(0, 1);
    const QString user = TextOf(userName);
    SambaState state;
    if (const NET_API_STATUS status = ReadState(state))
        return status;
    QSet<qint64> processes;
    for (const SambaState::Session& session : state.sessions) {
        if (session.machine.compare(client, Qt::CaseInsensitive) == 0
            && (user.isEmpty() || session.userName.compare(user, Qt::CaseInsensitive) == 0))
            processes.insert(session.pid);
    }
    if (processes.isEmpty())
        return NERR_NoSuchSession;
    NET_API_STATUS result = NERR_Success;
    for (qint64 pid : processes) {
        const SambaTools::Run run = SambaTools::Execute(
            QStringLiteral("smbcontrol"), {QString::number(pid), QStringLiteral("shutdown")});
        if (!run.Succeeded())
            result = NET_API_STATUS(EIO);
    }
    return result;
}

NET_API_STATUS LinuxLanServer::NetFileClose2(const char16_t*, DWORD fileId)
{
    // A user who may not read the server's state can still close over RPC
    // with the administrator's login: the server then says whether the
    // file is open. No helper: root without that login cannot close one.
    SambaState state;
    const NET_API_STATUS read = ReadState(state);
    if (read != NERR_Success && read != NET_API_STATUS(EACCES))
        return read;
    if (read == NERR_Success && std::none_of(state.opens.begin(), state.opens.end(), [fileId](const SambaState::Open& o) {
            return o.FileId() == fileId;
        }))
        return NERR_FileIdNotFound;
    const std::optional<SambaLogin> login = SambaCredentials::Get();
    if (!login)
        return NET_API_STATUS(ECANCELED);

    // The password goes to the tool through its environment, which only
    // this user can read, never through its command line.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PASSWD"), login->password);
    const SambaTools::Run run = SambaTools::Execute(
        QStringLiteral("net"),
        {QStringLiteral("rpc"), QStringLiteral("file"), QStringLiteral("close"), QString::number(fileId),
         QStringLiteral("-S"), QStringLiteral("127.0.0.1"), QStringLiteral("-U"), login->user},
        environment);
    if (run.Succeeded()) {
        SambaCredentials::Keep(*login);
        return NERR_Success;
    }
    // The server's "no such file" (2) comes back as the tool's exit status.
    constexpr int kFileNotFound = 2;
    if (run.started && run.exitCode == kFileNotFound)
        return NERR_FileIdNotFound;
    const QByteArray said = run.out + run.err;
    if (said.contains("LOGON_FAILURE") || said.contains("ACCESS_DENIED")) {
        SambaCredentials::Forget();
        return NET_API_STATUS(EACCES);
    }
    return NET_API_STATUS(EIO);
}
