#pragma once

#include "platform/MountInfo.h"

#include <QList>

#include <sys/types.h>

#include <optional>

// A mount of a network file system as a user knows it: where it is, what it
// reaches, and by which file system.
struct NetworkMount
{
    QByteArray localName;  // the mount point
    QByteArray remoteName; // the source as users write it (//server/share, host:/path ...)
    QByteArray comment;    // the server and the options that matter
    QByteArray provider;   // a human name of the file system
    QByteArray fsType;
    // The user a FUSE mount belongs to, who may unmount it without root.
    std::optional<uid_t> owner;
    int mountId = -1; // which mount this is, whatever is mounted there later
};

namespace NetworkMounts {

// The network file systems among `entries`, in their order.
QList<NetworkMount> From(const QList<MountEntry>& entries);
// This process's network mounts from /proc/self/mountinfo (under
// SystemPaths), read line by line; false when it cannot be read or is
// larger than any mount table (MountInfo::kMostBytes). Never touches a mount point:
// a dead server would hang the call.
bool Read(QList<NetworkMount>& mounts);

} // namespace NetworkMounts
