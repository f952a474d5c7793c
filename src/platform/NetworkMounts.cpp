#include "platform/NetworkMounts.h"

#include "platform/SystemPaths.h"

#include <QFile>

#include <pwd.h>
#include <unistd.h>

#include <iterator>
#include <vector>

namespace {

// How the source names its server.
enum class SourceForm { Share, HostPath, Other };

struct FileSystem
{
    const char* fsType;
    const char* provider;
    SourceForm form;
};

constexpr FileSystem kNetworkFileSystems[] = {
    {"cifs", "SMB file sharing (cifs)", SourceForm::Share},
    {"smb3", "SMB 3 file sharing", SourceForm::Share},
    {"smbfs", "SMB file sharing (smbfs)", SourceForm::Share},
    {"nfs", "NFS", SourceForm::HostPath},
    {"nfs4", "NFS version 4", SourceForm::HostPath},
    {"ceph", "Ceph", SourceForm::Other},
    {"afs", "AFS", SourceForm::Other},
    {"fuse.sshfs", "SSH file system (sshfs)", SourceForm::HostPath},
    {"fuse.rclone", "rclone remote", SourceForm::Other},
    {"fuse.gvfsd-fuse", "GNOME virtual file system (gvfs)", SourceForm::Other},
    {"fuse.curlftpfs", "FTP (curlftpfs)", SourceForm::Other},
    {"fuse.s3fs", "S3 bucket (s3fs)", SourceForm::Other},
    {"fuse.smbnetfs", "SMB network (smbnetfs)", SourceForm::Other},
    {"fuse.glusterfs", "GlusterFS", SourceForm::HostPath},
    {"fuse.ceph-fuse", "Ceph", SourceForm::Other},
};

// davfs2 mounts through FUSE without naming itself: its source is the URL.
constexpr FileSystem kWebDav{"fuse", "WebDAV (davfs2)", SourceForm::Other};

const FileSystem* NetworkFileSystem(const MountEntry& entry)
{
    for (const FileSystem& fs : kNetworkFileSystems) {
        if (entry.fsType == fs.fsType)
            return &fs;
    }
    if (entry.fsType == kWebDav.fsType && (entry.source.startsWith("http://") || entry.source.startsWith("https://")))
        return &kWebDav;
    return nullptr;
}

// "//server/share" gives server; "user@host:/path" and "[::1]:/path" give
// the host.
QByteArray ServerOf(const QByteArray& source, SourceForm form)
{
    if (form == SourceForm::Share) {
        if (!source.startsWith("//"))
            return {};
        const QByteArray rest = source.mid(2);
        return rest.left(rest.indexOf('/'));
    }
    if (form != SourceForm::HostPath)
        return {};
    QByteArray rest = source;
    const qsizetype at = rest.indexOf('@');
    const qsizetype hostStart = rest.indexOf(rest.contains('[') ? '[' : ':');
    if (at >= 0 && (hostStart < 0 || at < hostStart))
        rest = rest.mid(at + 1);
    if (rest.startsWith('['))
        return rest.mid(1, rest.indexOf(']') - 1);
    const qsizetype colon = rest.indexOf(':');
    return colon > 0 ? rest.left(colon) : QByteArray();
}

QByteArray UserName(uid_t uid)
{
    std::vector<char> buffer(4096);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return QByteArray(found->pw_name);
    return QByteArray::number(uid);
}

std::optional<uid_t> Owner(const MountEntry& entry)
{
    bool ok = false;
    const uint uid = MountInfo::Option(entry.superOptions, "user_id").toUInt(&ok);
    return ok && entry.fsType.startsWith("fuse") ? std::optional<uid_t>(uid_t(uid)) : std::nullopt;
}

QByteArray CommentOf(const MountEntry& entry, SourceForm form, const std::optional<uid_t>& owner)
{
    using MountInfo::Option;
    QList<QByteArray> parts;
    const QByteArray server = ServerOf(entry.source, form);
    const QByteArray address = Option(entry.superOptions, "addr");
    if (!server.isEmpty())
        parts << "server " + server + (address.isEmpty() || address == server ? QByteArray() : " (" + address + ')');
    const bool readOnly = MountInfo::HasFlag(entry.mountOptions, "ro") || MountInfo::HasFlag(entry.superOptions, "ro");
    parts << (readOnly ? "read-only" : "read-write");
    if (const QByteArray version = Option(entry.superOptions, "vers"); !version.isEmpty())
        parts << "version " + version;
    if (const QByteArray user = Option(entry.superOptions, "username"); !user.isEmpty())
        parts << "as " + user;
    if (owner)
        parts << "mounted by " + UserName(*owner);
    return parts.join(", ");
}

std::optional<NetworkMount> NetworkMountOf(const MountEntry& entry)
{
    const FileSystem* fs = NetworkFileSystem(entry);
    if (!fs)
        return std::nullopt;
    const std::optional<uid_t> owner = Owner(entry);
    return NetworkMount{entry.mountPoint, entry.source, CommentOf(entry, fs->form, owner), fs->provider,
                        entry.fsType, owner, entry.mountId};
}

} // namespace

QList<NetworkMount> NetworkMounts::From(const QList<MountEntry>& entries)
{
    QList<NetworkMount> mounts;
    for (const MountEntry& entry : entries) {
        if (std::optional<NetworkMount> mount = NetworkMountOf(entry))
            mounts.append(std::move(*mount));
    }
    return mounts;
}

bool NetworkMounts::Read(QList<NetworkMount>& mounts)
{
    // Read as it comes: a host with containers has thousands of local
    // mounts, of which only the few network ones are kept.
    QFile file(SystemPaths::Path(QStringLiteral("/proc/self/mountinfo")));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    QList<NetworkMount> found;
    const bool read = MountInfo::Read(file, [&found](MountEntry&& entry) {
        if (std::optional<NetworkMount> mount = NetworkMountOf(entry))
            found.append(std::move(*mount));
    });
    if (read)
        mounts = std::move(found);
    return read;
}
