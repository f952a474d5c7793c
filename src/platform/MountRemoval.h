#pragma once

#include "platform/NetworkMounts.h"

// Takes a network mount away. Forced and detached, a dead server cannot
// hold the call; a FUSE mount of the calling user goes through the FUSE
// helper when the kernel wants root for it, the way its owner may.
namespace MountRemoval {

// 0, or the errno of the refusal (EPERM without the right to unmount).
// Forced, it takes away exactly `mount`, whatever the path has come to
// lead to since the mount table was read: ELOOP when a link now stands on
// the way, ESTALE when the path now leads to another mount.
int Unmount(const NetworkMount& mount, bool force);

} // namespace MountRemoval
