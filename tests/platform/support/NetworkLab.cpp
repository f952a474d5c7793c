#include "NetworkLab.h"

#include <QFile>
#include <QProcess>

#include <fcntl.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <thread>

namespace NetworkLab {

bool Run(const QString& commandLine)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), commandLine});
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool EnterPrivateNetwork()
{
    return ::unshare(CLONE_NEWNET) == 0 && Run(QStringLiteral("ip link set lo up"));
}

bool SetPingGroupRange(const QString& range)
{
    QFile file(QStringLiteral("/proc/sys/net/ipv4/ping_group_range"));
    return file.open(QIODevice::WriteOnly) && file.write(range.toLatin1()) > 0;
}

bool RunInNamespace(const QString& name, const std::function<void()>& work)
{
    bool joined = false;
    std::thread thread([&] {
        const int fd = ::open(("/run/netns/" + name).toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
        // Joining a network namespace changes only this thread.
        joined = fd >= 0 && ::setns(fd, CLONE_NEWNET) == 0;
        if (fd >= 0)
            ::close(fd);
        if (joined)
            work();
    });
    thread.join();
    return joined;
}

ThreadInNamespace::ThreadInNamespace(const QString& name)
    : m_home(::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC))
{
    const int fd = ::open(("/run/netns/" + name).toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
    m_in = m_home >= 0 && fd >= 0 && ::setns(fd, CLONE_NEWNET) == 0;
    if (fd >= 0)
        ::close(fd);
}

ThreadInNamespace::~ThreadInNamespace()
{
    if (m_home < 0)
        return;
    if (m_in)
        ::setns(m_home, CLONE_NEWNET);
    ::close(m_home);
}

void RunInPrivateNetwork(const std::function<void()>& work)
{
    std::thread thread([&] {
        // A new network namespace for this thread only.
        if (::unshare(CLONE_NEWNET) == 0)
            work();
    });
    thread.join();
}

void RunWithoutCapabilities(const std::function<void()>& work)
{
    std::thread thread([&] {
        // The raw system call: glibc would apply the change to every thread.
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2]{};
        ::syscall(SYS_capget, &header, data);
        data[0].effective = data[1].effective = 0;
        ::syscall(SYS_capset, &header, data);
        work();
    });
    thread.join();
}

Lab::Lab(const QString& tag)
    : m_name(QStringLiteral("q%1%2").arg(tag).arg(::getpid()))
{
    m_up = Run(QStringLiteral("'%1/scripts/lab.sh' up %2").arg(QLatin1String(QUILLON_SOURCE_DIR), m_name));
}

bool Lab::SetLossy(int percent)
{
    return Run(QStringLiteral("'%1/scripts/lab.sh' lossy %2 %3")
                   .arg(QLatin1String(QUILLON_SOURCE_DIR), m_name,
                        percent > 0 ? QStringLiteral("on %1").arg(percent) : QStringLiteral("off")));
}

Lab::~Lab()
{
    Run(QStringLiteral("'%1/scripts/lab.sh' down %2").arg(QLatin1String(QUILLON_SOURCE_DIR), m_name));
}

} // namespace NetworkLab
