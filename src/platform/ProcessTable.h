#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// The processes of this machine as /proc shows them. Every read is of one
// process at a time and may fail quietly: a process can end between two
// calls, and another user's descriptors are closed to a normal user.
class ProcessTable
{
public:
    // `root` is where proc is mounted (tests point it elsewhere).
    explicit ProcessTable(QString root = QStringLiteral("/proc"));

    // What identifies a process across PID reuse, and what the user sees of it.
    struct Identity
    {
        int pid = 0;
        std::uint64_t startTime = 0; // clock ticks after boot
        QString name;                // the command name the kernel keeps (15 characters)
        std::uint32_t uid = 0;       // the owner of its /proc entry
        bool kernelThread = false;
    };

    // The PIDs of every process (threads left out), unsorted.
    std::vector<int> Pids() const;
    // The PID the kernel handed out last (to a process or a thread): while
    // it stays the same no process has started. Nothing when unknown.
    std::optional<int> LastPid() const;
    std::optional<Identity> Read(int pid) const;
    // The inodes of the sockets the process holds open; nothing when its
    // descriptors cannot be read.
    std::optional<std::vector<std::uint32_t>> SocketInodes(int pid) const;

    // The login name of `uid`, or its number when it has none.
    static QString UserName(std::uint32_t uid);

    // The start time as the stat line of a process says it.
    static std::optional<Identity> ParseStat(int pid, const QByteArray& stat);

private:
    QByteArray m_root;
};
