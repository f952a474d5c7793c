#include "platform/ProcessTable.h"

#include <QByteArray>
#include <QList>

#include <dirent.h>
#include <pwd.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

constexpr unsigned long kKernelThreadFlag = 0x00200000; // PF_KTHREAD

class Dir
{
public:
    explicit Dir(int fd) : m_dir(fd >= 0 ? fdopendir(fd) : nullptr)
    {
        if (fd >= 0 && !m_dir)
            close(fd);
    }
    ~Dir()
    {
        if (m_dir)
            closedir(m_dir);
    }
    Dir(const Dir&) = delete;
    Dir& operator=(const Dir&) = delete;
    DIR* get() const { return m_dir; }

private:
    DIR* m_dir;
};

int OpenDir(const QByteArray& path)
{
    int fd;
    do
        fd = open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    return fd;
}

std::optional<int> Pid(const char* name)
{
    int pid = 0;
    for (const char* c = name; *c; ++c) {
        if (*c < '0' || *c > '9' || pid > 100000000)
            return std::nullopt;
        pid = pid * 10 + (*c - '0');
    }
    if (pid <= 0)
        return std::nullopt;
    return pid;
}

// "socket:[12345]"
std::optional<std::uint32_t> SocketInode(const char* link, ssize_t length)
{
    static constexpr char kPrefix[] = "socket:[";
    constexpr ssize_t prefix = sizeof kPrefix - 1;
    if (length <= prefix + 1 || std::memcmp(link, kPrefix, prefix) != 0 || link[length - 1] != ']')
        return std::nullopt;
    std::uint64_t inode = 0;
    for (ssize_t i = prefix; i < length - 1; ++i) {
        if (link[i] < '0' || link[i] > '9' || inode > 0xffffffffu)
            return std::nullopt;
        inode = inode * 10 + std::uint64_t(link[i] - '0');
    }
    return std::uint32_t(inode);
}

} // namespace

ProcessTable::ProcessTable(QString root) : m_root(root.toLocal8Bit()) {}

std::vector<int> ProcessTable::Pids() const
{
    std::vector<int> pids;
    Dir dir(OpenDir(m_root));
    if (!dir.get())
        return pids;
    while (const dirent* entry = readdir(dir.get())) {
        if (const auto pid = Pid(entry->d_name))
            pids.push_back(*pid);
    }
    return pids;
}

std::optional<int> ProcessTable::LastPid() const
{
    // "0.00 0.01 0.05 1/123 4567": the last field.
    const QByteArray path = m_root + "/loadavg";
    const int fd = open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    char buffer[128];
    ssize_t length;
    do
        length = read(fd, buffer, sizeof buffer - 1);
    while (length < 0 && errno == EINTR);
    close(fd);
    if (length <= 0)
        return std::nullopt;
    buffer[length] = '\0';
    const char* last = std::strrchr(buffer, ' ');
    if (!last)
        return std::nullopt;
    char* end = nullptr;
    const long pid = std::strtol(last + 1, &end, 10);
    if (end == last + 1 || pid <= 0 || pid > 0x3fffffff)
        return std::nullopt;
    return int(pid);
}

std::optional<ProcessTable::Identity> ProcessTable::ParseStat(int pid, const QByteArray& stat)
{
    // The name may hold spaces and parentheses: it ends at the last ')'.
    const qsizetype open = stat.indexOf('(');
    const qsizetype close = stat.lastIndexOf(')');
    if (open < 0 || close < open)
        return std::nullopt;
    // Fields from the state on: state is 3, flags 9, start time 22.
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    constexpr int kFlags = 9 - 3;
    constexpr int kStartTime = 22 - 3;
    if (fields.size() <= kStartTime)
        return std::nullopt;
    bool flagsOk = false;
    bool startOk = false;
    Identity identity;
    identity.pid = pid;
    identity.name = QString::fromLocal8Bit(stat.mid(open + 1, close - open - 1));
    identity.kernelThread = (fields[kFlags].toULong(&flagsOk) & kKernelThreadFlag) != 0;
    identity.startTime = fields[kStartTime].toULongLong(&startOk);
    if (!flagsOk || !startOk)
        return std::nullopt;
    return identity;
}

std::optional<ProcessTable::Identity> ProcessTable::Read(int pid) const
{
    const QByteArray dirPath = m_root + '/' + QByteArray::number(pid);
    const int dirFd = OpenDir(dirPath);
    if (dirFd < 0)
        return std::nullopt;
    struct stat owner{};
    char buffer[1024];
    ssize_t length = -1;
    if (fstat(dirFd, &owner) == 0) {
        const int statFd = openat(dirFd, "stat", O_RDONLY | O_CLOEXEC);
        if (statFd >= 0) {
            do
                length = read(statFd, buffer, sizeof buffer - 1);
            while (length < 0 && errno == EINTR);
            close(statFd);
        }
    }
    close(dirFd);
    if (length <= 0)
        return std::nullopt;
    auto identity = ParseStat(pid, QByteArray(buffer, length));
    if (identity)
        identity->uid = owner.st_uid;
    return identity;
}

QString ProcessTable::UserName(std::uint32_t uid)
{
    passwd entry{};
    passwd* result = nullptr;
    std::array<char, 4096> buffer{};
    if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &result) == 0 && result)
        return QString::fromLocal8Bit(result->pw_name);
    return QString::number(uid);
}

std::optional<std::vector<std::uint32_t>> ProcessTable::SocketInodes(int pid) const
{
    const QByteArray path = m_root + '/' + QByteArray::number(pid) + "/fd";
    Dir dir(OpenDir(path));
    if (!dir.get())
        return std::nullopt;
    std::vector<std::uint32_t> inodes;
    const int fd = dirfd(dir.get());
    char link[64];
    while (const dirent* entry = readdir(dir.get())) {
        if (entry->d_name[0] == '.')
            continue;
        const ssize_t length = readlinkat(fd, entry->d_name, link, sizeof link);
        if (length <= 0 || length >= ssize_t(sizeof link))
            continue;
        if (const auto inode = SocketInode(link, length))
            inodes.push_back(*inode);
    }
    return inodes;
}
