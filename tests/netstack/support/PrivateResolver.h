#pragma once

#include <QByteArray>
#include <QString>

#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

// Moves this process into a mount namespace of its own in which /etc/hosts
// and /etc/resolv.conf hold the given texts, so name lookups never reach the
// machine's resolver. Call it first in main(): threads started before it stay
// in the old namespace. Returns an empty text, or what failed.
inline QString EnterPrivateResolver(const QByteArray& hosts, const QByteArray& resolvConf)
{
    auto failed = [](const char* what) { return QStringLiteral("%1: %2").arg(what, strerror(errno)); };
    if (unshare(CLONE_NEWNS) != 0)
        return failed("unshare");
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return failed("making mounts private");
    char folder[] = "/tmp/quillon-resolver-XXXXXX";
    if (!mkdtemp(folder))
        return failed("mkdtemp");
    QString error;
    const struct
    {
        const char* target;
        const QByteArray& text;
    } files[] = {{"/etc/hosts", hosts}, {"/etc/resolv.conf", resolvConf}};
    for (const auto& file : files) {
        const QByteArray source = QByteArray(folder) + '/' + QByteArray(std::strrchr(file.target, '/') + 1);
        FILE* out = std::fopen(source.constData(), "w");
        const bool written = out && std::fwrite(file.text.constData(), 1, size_t(file.text.size()), out)
                                        == size_t(file.text.size());
        if (out)
            std::fclose(out);
        if (!written)
            error = failed("writing the resolver files");
        else if (mount(source.constData(), file.target, nullptr, MS_BIND, nullptr) != 0)
            error = failed(file.target);
        // The mount keeps the file alive; the folder need not outlive it.
        unlink(source.constData());
        if (!error.isEmpty())
            break;
    }
    rmdir(folder);
    return error;
}
