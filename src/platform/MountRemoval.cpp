#include "platform/MountRemoval.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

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

// The mount point, reached without following a link on any component:
// whoever owns a folder above it cannot send the walk elsewhere.
int OpenWithoutLinks(const QByteArray& path)
{
    open_how how{};
    how.flags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    return int(::syscall(SYS_openat2, AT_FDCWD, path.constData(), &how, sizeof how));
}

// Whether `fd` is the root of the mount `mountId`. The mount's id and root
// come from the kernel's own records; asking the file system for nothing
// keeps a dead server from holding the call, and FUSE from refusing anyone
// but the mount's owner.
bool IsRootOf(int fd, int mountId)
{
    struct statx info{};
    if (::statx(fd, "", AT_EMPTY_PATH | AT_STATX_DONT_SYNC, 0, &info) != 0)
        return false;
    return (info.stx_mask & STATX_MNT_ID) && (info.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT)
        && (info.stx_attributes & STATX_ATTR_MOUNT_ROOT) && info.stx_mnt_id == std::uint64_t(mountId);
}

// Unmounts through a handle of the mount's root, so the mount confirmed is
// the one taken away. The handle keeps the mount busy, which only a
// detached unmount passes: hence forced ones only.
int DetachExactly(const NetworkMount& mount)
{
    const int fd = OpenWithoutLinks(mount.localName);
    if (fd < 0)
        return errno;
    int error = ESTALE;
    if (IsRootOf(fd, mount.mountId)) {
        const QByteArray handle = "/proc/self/fd/" + QByteArray::number(fd);
        error = ::umount2(handle.constData(), MNT_FORCE | MNT_DETACH) == 0 ? 0 : errno;
    }
    ::close(fd);
    return error;
}

} // namespace

int MountRemoval::Unmount(const NetworkMount& mount, bool force)
{
    // Never follow a link put in place of the mount point since it was read.
    const int error = force ? DetachExactly(mount)
                            : (::umount2(mount.localName.constData(), UMOUNT_NOFOLLOW) == 0 ? 0 : errno);
    if (error == 0)
        return 0;
    if (error == EPERM && mount.owner && *mount.owner == ::getuid() && UnmountAsOwner(mount, force))
        return 0;
    return error;
}
