#include "PrivateMounts.h"

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

QString EnterPrivateMounts()
{
    if (geteuid() != 0)
        return QStringLiteral("mounting needs root");
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return QStringLiteral("private mount namespace: %1").arg(strerror(errno));
    return {};
}
