#include "platform/MountRemoval.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr int kHelperTimeoutMs = 10000;

// The setuid helper of the system, never one a PATH could put first.
QString FuseHelper()
{
    const QStringList folders{QStringLiteral("/usr/bin"), QStringLiteral("/bin")};
    for (const char* name : {"fusermount3", "fusermount"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name), folders);
        if (!path.isEmpty())
            return path;
    }
    return {};
}

bool UnmountAsOwner(const NetworkMount& mount, bool force)
{
    const QString helper = FuseHelper();
    if (helper.isEmpty())
        return false;
    QStringList arguments{QStringLiteral("-u"), QStringLiteral("-q")};
    if (force)
        arguments << QStringLiteral("-z");
    // "--" keeps a mount point that starts with '-' from reading as an option.
    arguments << QStringLiteral("--") << QString::fromLocal8Bit(mount.localName);
    QProcess process;
    process.start(helper, arguments);
    if (!process.waitForFinished(kHelperTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

int MountRemoval::Unmount(const NetworkMount& mount, bool force)
{
    // Never follow a link put in place of the mount point since it was read.
    const int flags = UMOUNT_NOFOLLOW | (force ? MNT_FORCE | MNT_DETACH : 0);
    if (::umount2(mount.localName.constData(), flags) == 0)
        return 0;
    const int error = errno;
    if (error == EPERM && mount.owner && *mount.owner == ::getuid() && UnmountAsOwner(mount, force))
        return 0;
    return error;
}
