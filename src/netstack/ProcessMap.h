#pragma once

#include "platform/ProcessTable.h"
#include "platform/SocketOwners.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// Which processes hold which sockets, kept from pass to pass so that a pass
// reads only what changed: the descriptors of a process are walked when it
// is new (or its PID now names another process), and again only when a
// socket of its user appears that no walk has found yet. What is gone is
// forgotten. A pass over the same sockets while no process has started
// reads only the holders' stat lines. One thread at a time.
class ProcessMap
{
public:
    using Process = ProcessTable::Identity;

    explicit ProcessMap(ProcessTable table = ProcessTable());

    // One pass over the sockets a page shows.
    void Update(const std::vector<SocketOwners::Owner>& sockets);

    // The holder of `inode` with the lowest PID; null when none is known.
    std::shared_ptr<const Process> FirstOwner(std::uint32_t inode) const;
    // The cell text: "name (PID)", with "+N" for N other holders; the
    // socket's user when no holder can be seen; empty for a socket no
    // process holds.
    QString OwnerText(const SocketOwners::Owner& socket) const;

    // How many times the map has walked the descriptors of a process it had
    // walked before (for tests; new processes are not counted).
    int Rewalks() const { return m_rewalks; }
    // Changes whenever an owner or its text may have: the same count after
    // an Update with the same sockets means the same answers.
    quint64 Changes() const { return m_changes; }

private:
    struct Entry
    {
        std::shared_ptr<const Process> process;
        QString text; // "name (PID)", made once for all its rows
        std::vector<std::uint32_t> inodes; // the wanted sockets it holds
        bool readable = true;

        void SetProcess(std::shared_ptr<const Process> identity);
    };

    // Reads the holders again; false when one ended or its PID names
    // another process now. A holder that ran another program gets its name.
    bool HoldersUnchanged();
    void Forget(int pid);
    void Walk(int pid, Entry& entry, const std::unordered_set<std::uint32_t>& wanted);
    const QString& UserName(std::uint32_t uid) const;

    ProcessTable m_table;
    std::unordered_map<int, Entry> m_processes;
    // A pass's sockets and processes, kept so that their room is reused.
    std::unordered_set<std::uint32_t> m_wanted;
    std::unordered_set<int> m_running;
    std::unordered_map<std::uint32_t, std::vector<int>> m_holders; // inode -> sorted PIDs
    // Sockets a walk of every candidate did not find; not searched again
    // while they live.
    std::unordered_set<std::uint32_t> m_unfound;
    mutable std::unordered_map<std::uint32_t, QString> m_userNames;
    std::vector<SocketOwners::Owner> m_lastSockets;
    int m_lastPid = 0;
    int m_rewalks = 0;
    quint64 m_changes = 0;
};
