#pragma once

#include <QByteArray>
#include <QList>

// One line of a mount table in the kernel's mountinfo form, its fields
// unescaped (the kernel writes a space as \040).
struct MountEntry
{
    QByteArray mountPoint;
    QByteArray mountOptions; // per mount: rw/ro, nosuid ...
    QByteArray fsType;       // "nfs4", "fuse.sshfs" ...
    QByteArray source;
    QByteArray superOptions; // the file system's own: addr=, vers=, user_id= ...
    int mountId = -1;        // the kernel's id of this mount (statx's stx_mnt_id)
};

namespace MountInfo {

// The lines of a mountinfo text, in its order; malformed lines are left out.
QList<MountEntry> Parse(const QByteArray& text);
// Undoes the kernel's octal escapes ("\040" -> ' ').
QByteArray Unescape(const QByteArray& field);
// The value of `key=` in a comma-separated option list; null when absent.
QByteArray Option(const QByteArray& options, const QByteArray& key);
bool HasFlag(const QByteArray& options, const QByteArray& flag);

} // namespace MountInfo
