#pragma once

#include <QByteArray>
#include <QList>

#include <functional>
#include <optional>

class QIODevice;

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

// Hosts running containers have mount tables of several MiB; one past this
// is not a mount table.
inline constexpr qint64 kMostBytes = 64 * 1024 * 1024;

// One line of a mountinfo text; nullopt when it is malformed.
std::optional<MountEntry> ParseLine(const QByteArray& line);
// The lines of a mountinfo text, in its order; malformed lines are left out.
QList<MountEntry> Parse(const QByteArray& text);
// Hands each well-formed line of the stream to `each` as it is read, in
// order, so only one line is held at a time. False when the stream fails or
// holds more than kMostBytes (lines handed on by then stand).
bool Read(QIODevice& device, const std::function<void(MountEntry&&)>& each);
// Undoes the kernel's octal escapes ("\040" -> ' ').
QByteArray Unescape(const QByteArray& field);
// The value of `key=` in a comma-separated option list; null when absent.
QByteArray Option(const QByteArray& options, const QByteArray& key);
bool HasFlag(const QByteArray& options, const QByteArray& flag);

} // namespace MountInfo
