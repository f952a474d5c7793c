#include "HelperOperations.h"

#include "HelperArguments.h"

#include "platform/LinuxIpHelper.h"
#include "platform/MountRemoval.h"
#include "platform/NetworkMounts.h"
#include "platform/PrivilegedHelper.h"

#include <QFile>

#include <cerrno>
#include <cstring>

namespace {

// destroy-tcp LOCAL-ADDRESS LOCAL-PORT REMOTE-ADDRESS REMOTE-PORT: resets
// one established (or closing) IPv4 connection; listeners have no remote
// end and are out of reach.
HelperResult DestroyTcp(const QStringList& arguments)
{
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
            const int error = MountRemoval::Unmount(*mount, true);
            return error == 0 ? HelperResult::Done() : HelperResult::Failed(error);
        }
    }
    return HelperResult::Refused(QStringLiteral("not the mount point of a network file system"));
}

struct Operation
{
    const char* name;
    qsizetype argumentCount;
    HelperResult (*perform)(const QStringList& arguments);
};

constexpr Operation kOperations[] = {
    {PrivilegedHelper::kDestroyTcp, 4, &DestroyTcp},
    {PrivilegedHelper::kUnmount, 1, &Unmount},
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
        if (arguments.size() - 1 != operation.argumentCount)
            return HelperResult::Refused(QStringLiteral("%1 takes %2 arguments")
                                             .arg(QLatin1String(operation.name))
                                             .arg(operation.argumentCount));
        return operation.perform(arguments.mid(1));
    }
    return HelperResult::Refused(QStringLiteral("no such operation"));
}

} // namespace HelperOperations
