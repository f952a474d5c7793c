#include "HelperOperations.h"

#include "HelperArguments.h"

#include "platform/LinuxIpHelper.h"
#include "platform/LinuxLanServer.h"
#include "platform/MountRemoval.h"
#include "platform/NetworkMounts.h"
#include "platform/PrivilegedHelper.h"
#include "platform/ProcessHandle.h"

#include <QFile>

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

// The IPv6 form of destroy-tcp: both ends IPv6, each in its one spelling.
// A link-local connection exists on one interface only, named by its index
// as a fifth argument; no other connection takes one.
HelperResult DestroyTcp6(const QStringList& arguments)
{
    const auto localAddress = HelperArguments::Ipv6Address(arguments[0]);
    const auto localPort = HelperArguments::Port(arguments[1]);
    const auto remoteAddress = HelperArguments::Ipv6Address(arguments[2]);
    const auto remotePort = HelperArguments::Port(arguments[3]);
    if (!localAddress || !remoteAddress)
        return HelperResult::Refused(QStringLiteral("an address is not an IPv6 address in its canonical form"));
    if (!localPort || !remotePort)
        return HelperResult::Refused(QStringLiteral("a port is not a number from 1 to 65535"));
    if (!HelperArguments::IsUnicast(*localAddress) || !HelperArguments::IsUnicast(*remoteAddress))
        return HelperResult::Refused(QStringLiteral("an address cannot be an end of a TCP connection"));
    std::uint32_t scope = 0;
    if (HelperArguments::IsLinkLocal(*localAddress) || HelperArguments::IsLinkLocal(*remoteAddress)) {
        const auto index = arguments.size() > 4 ? HelperArguments::InterfaceIndex(arguments[4]) : std::nullopt;
        if (!index)
            return HelperResult::Refused(QStringLiteral("a link-local connection needs the index of its interface"));
        scope = *index;
    } else if (arguments.size() > 4) {
        return HelperResult::Refused(QStringLiteral("only a link-local connection takes an interface"));
    }
    MIB_TCP6ROW row{};
    row.State = MIB_TCP_STATE_DELETE_TCB;
    std::memcpy(row.LocalAddr.u, localAddress->data(), sizeof row.LocalAddr.u);
    row.dwLocalScopeId = scope;
    row.dwLocalPort = *localPort;
    std::memcpy(row.RemoteAddr.u, remoteAddress->data(), sizeof row.RemoteAddr.u);
    row.dwRemoteScopeId = HelperArguments::IsLinkLocal(*remoteAddress) ? scope : 0;
    row.dwRemotePort = *remotePort;
    const DWORD error = LinuxIpHelper::SetTcp6Entry(&row);
    return error == 0 ? HelperResult::Done() : HelperResult::Failed(int(error));
}

// destroy-tcp LOCAL-ADDRESS LOCAL-PORT REMOTE-ADDRESS REMOTE-PORT
// [INTERFACE]: resets one established (or closing) connection, of IPv4 or
// of IPv6 ends; listeners have no remote end and are out of reach.
HelperResult DestroyTcp(const QStringList& arguments)
{
    if (arguments[0].contains(u':') || arguments[2].contains(u':'))
        return DestroyTcp6(arguments);
    if (arguments.size() > 4)
        return HelperResult::Refused(QStringLiteral("an IPv4 connection takes no interface"));
    const auto localAddress = HelperArguments::Ipv4Address(arguments[0]);
    const auto localPort = HelperArguments::Port(arguments[1]);
    const auto remoteAddress = HelperArguments::Ipv4Address(arguments[2]);
    const auto remotePort = HelperArguments::Port(arguments[3]);
    if (!localAddress || !remoteAddress)
        return HelperResult::Refused(QStringLiteral("an address is not a dotted IPv4 address"));
    if (!localPort || !remotePort)
        return HelperResult::Refused(QStringLiteral("a port is not a number from 1 to 65535"));
    if (!HelperArguments::IsUnicast(*localAddress) || !HelperArguments::IsUnicast(*remoteAddress))
        return HelperResult::Refused(QStringLiteral("an address cannot be an end of a TCP connection"));

    MIB_TCPROW row{};
    row.dwState = MIB_TCP_STATE_DELETE_TCB;
    row.dwLocalAddr = *localAddress;
    row.dwLocalPort = *localPort;
    row.dwRemoteAddr = *remoteAddress;
    row.dwRemotePort = *remotePort;
    const DWORD error = LinuxIpHelper::SetTcpEntry(&row);
    return error == 0 ? HelperResult::Done() : HelperResult::Failed(int(error));
}

// unmount MOUNTPOINT: takes away one network mount, named exactly as
// mountinfo lists it; any other path, a local file system's included, is
// refused before anything is touched.
HelperResult Unmount(const QStringList& arguments)
{
    if (!HelperArguments::IsAbsolutePath(arguments[0]))
        return HelperResult::Refused(QStringLiteral("a mount point is an absolute path of printable characters"));
    const QByteArray mountPoint = QFile::encodeName(arguments[0]);
    QList<NetworkMount> mounts;
    if (!NetworkMounts::Read(mounts))
        return HelperResult::Failed(EIO);
    // The last of the mounts on one mount point is the one on top.
    for (auto mount = mounts.crbegin(); mount != mounts.crend(); ++mount) {
        if (mount->localName == mountPoint) {
            // Forced, the unmount acts on this very mount, not on whatever
            // the path leads to by then.
            const int error = MountRemoval::Unmount(*mount, true);
            return error == 0 ? HelperResult::Done() : HelperResult::Failed(error);
        }
    }
    return HelperResult::Refused(QStringLiteral("not the mount point of a network file system"));
}

// The longest share, computer and user names the server's tools take.
constexpr qsizetype kShareNameLength = 80;
constexpr qsizetype kComputerNameLength = 255;
constexpr qsizetype kUserNameLength = 255;

HelperResult FromStatus(NET_API_STATUS status)
{
    return status == NERR_Success ? HelperResult::Done() : HelperResult::Failed(int(status));
}

// close-share NAME: stops sharing one share of the local SMB server, the
// way the Shares page does; one the server does not have is its refusal.
HelperResult CloseShare(const QStringList& arguments)
{
    if (!HelperArguments::IsPlainName(arguments[0], kShareNameLength))
        return HelperResult::Refused(QStringLiteral("a share name is printable and does not start with '-'"));
    return FromStatus(LinuxLanServer::NetShareDel(nullptr, reinterpret_cast<const char16_t*>(arguments[0].utf16()), 0));
}

// close-session COMPUTER [USER]: ends the sessions of one client (of one of
// its users), the way the Sessions page does.
HelperResult CloseSession(const QStringList& arguments)
{
    if (!HelperArguments::IsPlainName(arguments[0], kComputerNameLength)
        || (arguments.size() > 1 && !HelperArguments::IsPlainName(arguments[1], kUserNameLength)))
        return HelperResult::Refused(QStringLiteral("a computer or user name is printable and does not start with '-'"));
    const QString user = arguments.value(1);
    return FromStatus(LinuxLanServer::NetSessionDel(nullptr, reinterpret_cast<const char16_t*>(arguments[0].utf16()),
                                                    user.isEmpty() ? nullptr
                                                                   : reinterpret_cast<const char16_t*>(user.utf16())));
}

// read-smb-state: the local SMB server's state and configuration, one line
// for each line read, until the input ends. A page shown for a while asks
// for authentication once, not once per pass; what the line held is not
// looked at.
HelperResult ReadSmbState(const QStringList&)
{
    for (int c = std::getchar(); c != EOF; c = std::getchar()) {
        if (c != '\n')
            continue;
        QByteArray answer;
        const NET_API_STATUS status = LinuxLanServer::ReadStateForHelper(answer);
        if (status != NERR_Success)
            answer = HelperResult::Failed(int(status)).line.toUtf8();
        if (std::printf("%s\n", answer.constData()) < 0 || std::fflush(stdout) != 0)
            return HelperResult::Failed(EPIPE);
    }
    return HelperResult::Done();
}

// end-process PID STARTTIME SIGNAL: SIGTERM (15) or SIGKILL (9) to the
// process with that PID, only while it is the one that started at
// STARTTIME (clock ticks after boot), so a PID given to another process in
// the meantime never receives it. The system's first process, kernel
// threads and the helper with its launcher are out of reach.
HelperResult EndProcess(const QStringList& arguments)
{
    const auto pid = HelperArguments::Number(arguments[0], std::numeric_limits<int>::max());
    const auto startTime = arguments[1] == u"0" ? std::optional<std::uint64_t>(0)
                                                : HelperArguments::Number(arguments[1], UINT64_MAX);
    const auto signal = HelperArguments::Number(arguments[2], 64);
    if (!pid || !startTime)
        return HelperResult::Refused(QStringLiteral("a PID or a start time is not a number"));
    if (!signal || (*signal != SIGTERM && *signal != SIGKILL))
        return HelperResult::Refused(QStringLiteral("the signal is 15 (SIGTERM) or 9 (SIGKILL)"));
    if (*pid == 1)
        return HelperResult::Refused(QStringLiteral("PID 1 is the system's first process"));
    if (int(*pid) == getpid() || int(*pid) == getppid())
        return HelperResult::Refused(QStringLiteral("the helper does not end itself"));
    const ProcessTable table;
    const auto identity = table.Read(int(*pid));
    if (!identity)
        return HelperResult::Failed(ESRCH);
    if (identity->kernelThread)
        return HelperResult::Refused(QStringLiteral("a kernel thread cannot be ended"));
    if (identity->startTime != *startTime)
        return HelperResult::Refused(QStringLiteral("the PID names another process now"));
    const auto process = ProcessHandle::Open(*identity, table);
    if (!process)
        return HelperResult::Refused(QStringLiteral("the PID names another process now"));
    const int error = process->Signal(int(*signal));
    return error == 0 ? HelperResult::Done() : HelperResult::Failed(error);
}

struct Operation
{
    const char* name;
    qsizetype fewestArguments;
    qsizetype mostArguments;
    HelperResult (*perform)(const QStringList& arguments);
};

constexpr Operation kOperations[] = {
    {PrivilegedHelper::kDestroyTcp, 4, 5, &DestroyTcp},
    {PrivilegedHelper::kUnmount, 1, 1, &Unmount},
    {PrivilegedHelper::kCloseShare, 1, 1, &CloseShare},
    {PrivilegedHelper::kCloseSession, 1, 2, &CloseSession},
    {PrivilegedHelper::kReadSmbState, 0, 0, &ReadSmbState},
    {PrivilegedHelper::kEndProcess, 3, 3, &EndProcess},
};

} // namespace

HelperResult HelperResult::Done()
{
    return {PrivilegedHelper::kExitDone, QStringLiteral("done")};
}

HelperResult HelperResult::Failed(int error)
{
    return {PrivilegedHelper::kExitFailed,
            QStringLiteral("failed %1 %2").arg(error).arg(QString::fromLocal8Bit(std::strerror(error)))};
}

HelperResult HelperResult::Refused(const QString& why)
{
    return {PrivilegedHelper::kExitRefused, QStringLiteral("refused ") + why};
}

namespace HelperOperations {

HelperResult Perform(const QStringList& arguments)
{
    if (arguments.isEmpty())
        return HelperResult::Refused(QStringLiteral("no operation named"));
    for (const Operation& operation : kOperations) {
        if (arguments.constFirst() != QLatin1String(operation.name))
            continue;
        const qsizetype count = arguments.size() - 1;
        if (count < operation.fewestArguments || count > operation.mostArguments)
            return HelperResult::Refused(QStringLiteral("%1 takes %2 to %3 arguments")
                                             .arg(QLatin1String(operation.name))
                                             .arg(operation.fewestArguments)
                                             .arg(operation.mostArguments));
        return operation.perform(arguments.mid(1));
    }
    return HelperResult::Refused(QStringLiteral("no such operation"));
}

} // namespace HelperOperations
