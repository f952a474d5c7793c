#include "SambaLab.h"

#include "platform/SmbListener.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTest>
#include <QThread>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kSystemConfiguration = QStringLiteral("/etc/samba/smb.conf");

QString Quoted(const QString& text)
{
    QString quoted = text;
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + quoted + u'\'';
}

} // namespace

bool SambaLab::EnterNamespaces(QString& error)
{
    if (unshare(CLONE_NEWNS | CLONE_NEWNET) != 0) {
        error = QStringLiteral("unshare: %1 (root needed)").arg(QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        error = QStringLiteral("private mounts: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    return true;
}

bool SambaLab::CountStatusRuns(const QString& folder, const QString& countFile)
{
    QFile wrapper(folder + QStringLiteral("/smbstatus"));
    if (!wrapper.open(QIODevice::WriteOnly))
        return false;
    wrapper.write(QStringLiteral("#!/bin/sh\necho run >> %1\nexec /usr/bin/smbstatus \"$@\"\n")
                      .arg(Quoted(countFile))
                      .toUtf8());
    wrapper.close();
    wrapper.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    qputenv("PATH", folder.toUtf8() + ':' + qgetenv("PATH"));
    return true;
}

int SambaLab::StatusRuns(const QString& countFile)
{
    QFile file(countFile);
    return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : 0;
}

bool SambaLab::Run(const QString& commandLine, QByteArray* out)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("bash"), {QStringLiteral("-c"), commandLine});
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    if (out)
        *out = process.readAll();
    else if (process.exitCode() != 0)
        qWarning("%s: %s", qPrintable(commandLine), process.readAll().constData());
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

SambaLab::SambaLab() : m_client(QStringLiteral("qlan-client-%1").arg(getpid()))
{
    if (!Start() && m_error.isEmpty())
        m_error = QStringLiteral("the lab did not come up");
}

bool SambaLab::Start()
{
    const QString d = m_dir.path();
    QFile configuration(m_dir.filePath(QStringLiteral("smb.conf")));
    if (!QFile::exists(kSystemConfiguration)) {
        m_error = QStringLiteral("the SMB server is not installed (scripts/setup.sh test)");
        return false;
    }
    if (!configuration.open(QIODevice::WriteOnly))
        return false;
    configuration.write(QStringLiteral(R"([global]
interfaces = lo
bind interfaces only = yes
disable netbios = yes
server role = standalone server
passdb backend = tdbsam:%1/private/passdb.tdb
private dir = %1/private
lock directory = %1/lock
state directory = %1/state
cache directory = %1/cache
pid directory = %1/pid
ncalrpc dir = %1/ncalrpc
log file = %1/log.%m
registry shares = yes
usershare path = %1/usershares
usershare max shares = 100
usershare allow guests = yes
load printers = no
map to guest = bad user
include = %1/root-only.conf
[confshare]
path = %1/share1
comment = From the file
read only = no
guest ok = yes
)")
                            .arg(d)
                            .toUtf8());
    configuration.close();
    // The guests' files are reached through the temporary folder (0700 as
    // made); the user-share folder is ignored without its sticky bit.
    const QString script = QStringLiteral(
        "set -e; cd %1; chmod 755 .; mkdir -p private lock state cache pid ncalrpc usershares share1 share2 share3;"
        "chmod 1775 usershares; chmod 777 share1 share2 share3; echo hello > share1/h.txt; chmod 666 share1/h.txt;"
        "(umask 077; printf '[global]\\nldap admin dn = %3\\n' > root-only.conf);"
        "mount --bind %1/smb.conf %2; mkdir -p /run/netns; mount -t tmpfs none /run/netns;"
        "ip link set lo up; smbd -D")
                               .arg(d, kSystemConfiguration, RootOnlySetting());
    if (!Run(script))
        return false;
    // Port 445 answers within a fraction of a second.
    const QDeadlineTimer deadline(10000);
    while (!SmbListener::Listens() && !deadline.hasExpired())
        QThread::msleep(20);
    if (!SmbListener::Listens()) {
        m_error = QStringLiteral("smbd does not listen");
        return false;
    }
    const QString c = m_client;
    const QString network = QStringLiteral(
        "set -e; ip netns add %1; ip link add qlan-s type veth peer name qlan-c netns %1; ip link set qlan-s up;"
        "sysctl -qw net.ipv4.conf.all.route_localnet=1 net.ipv4.conf.qlan-s.route_localnet=1;"
        "ip route add 127.0.0.2/32 dev qlan-s;"
        "ip netns exec %1 sh -ec 'ip link set lo up; ip addr add 127.0.0.2/32 dev lo; ip addr del 127.0.0.1/8 dev lo;"
        " ip link set qlan-c up; sysctl -qw net.ipv4.conf.all.route_localnet=1 net.ipv4.conf.qlan-c.route_localnet=1;"
        " ip route add 127.0.0.1/32 dev qlan-c src 127.0.0.2'")
                                .arg(c);
    return Run(network)
           && Run(QStringLiteral("printf '%1\\n%1\\n' | smbpasswd -s -a root >/dev/null").arg(AdminPassword()))
           && AddShares();
}

bool SambaLab::AddShares()
{
    const QString d = m_dir.path();
    Run(QStringLiteral("net conf delshare regshare >/dev/null 2>&1; true"));
    return Run(QStringLiteral("net usershare add ushare %1/share2 'User share' S-1-1-0:F guest_ok=y").arg(d))
           && Run(QStringLiteral("net conf addshare regshare %1/share3 writeable=y guest_ok=y 'Registry share'").arg(d));
}

SambaLab::~SambaLab()
{
    const QString d = m_dir.path();
    Run(QStringLiteral("ip netns del %1 2>/dev/null; for f in %2/pid/smbd.pid %2/pid/samba-dcerpcd.pid; do"
                       " [ -f $f ] && kill $(cat $f) 2>/dev/null; done; true")
            .arg(m_client, d));
    // The server's processes hold files in the folder until they are gone.
    const QDeadlineTimer deadline(5000);
    while (QFile::exists(m_dir.filePath(QStringLiteral("pid/smbd.pid"))) && !deadline.hasExpired())
        QThread::msleep(20);
}

QByteArray SambaLab::Status() const
{
    QByteArray out;
    Run(QStringLiteral("smbstatus --json 2>/dev/null"), &out);
    return out;
}

SmbClient::SmbClient(const SambaLab& lab, const QString& share)
{
    const QString fifo = m_dir.filePath(QStringLiteral("commands"));
    mkfifo(fifo.toLocal8Bit().constData(), 0600);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // Opened read-write, the FIFO never reports end of input between
    // commands.
    m_process.start(QStringLiteral("bash"),
                    {QStringLiteral("-c"), QStringLiteral("exec ip netns exec %1 stdbuf -oL smbclient //127.0.0.1/%2 -N <> %3")
                                               .arg(lab.ClientNamespace(), share, Quoted(fifo))});
    m_process.waitForStarted();
}

SmbClient::~SmbClient()
{
    Send(QStringLiteral("exit"));
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

bool SmbClient::Send(const QString& command)
{
    // The client's shell opens the FIFO for reading right after it starts,
    // which takes seconds on a loaded machine.
    int fd = -1;
    const QDeadlineTimer deadline(10000);
    do {
        fd = open(m_dir.filePath(QStringLiteral("commands")).toLocal8Bit().constData(), O_WRONLY | O_NONBLOCK);
    } while (fd < 0 && errno == ENXIO && !deadline.hasExpired() && (QThread::msleep(10), true));
    if (fd < 0)
        return false;
    const QByteArray line = command.toUtf8() + '\n';
    const bool written = write(fd, line.constData(), size_t(line.size())) == line.size();
    close(fd);
    return written;
}

bool SmbClient::WaitFor(const QString& text, int timeoutMs)
{
    return QTest::qWaitFor([&] { return Output().contains(text); }, timeoutMs);
}

QString SmbClient::Output()
{
    m_process.waitForReadyRead(10);
    m_output += m_process.readAll();
    return QString::fromUtf8(m_output);
}
