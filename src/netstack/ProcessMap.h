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
// forgotten. One thread at a time.
class ProcessMap
{
public:
    using Process = ProcessTable::Identity;

    explicit ProcessMap(ProcessTable table = ProcessTable());

    // One pass over the sockets a page shows.
    void Update(const std::vector<SocketOwners::Owner>& sockets);

    // The processes holding `inode`, lowest PID first; empty when none is
    // known.
    std::vector<std::shared_ptr<const Process>> Owners(std::uint32_t inode) const;
    // The cell text: "name (PID)", with "+N" for N other holders; the
    // socket's user when no holder can be seen; empty for a socket no
    // process holds.
    QString OwnerText(const SocketOwners::Owner& socket) const;

    // How many times the map has walked the descriptors of a process it had
    // walked before (for tests; new processes are not counted).
    int Rewalks() const { return m_rewalks; }

private:
    struct Entry
    {
        std::shared_ptr<const Process> process;
        std::vector<std::uint32_t> inodes; // the wanted sockets it holds
        bool readable = true;
    };

    void Forget(int pid);
    void Walk(int pid, Entry& entry, const std::unordered_set<std::uint32_t>& wanted);
    const QString& UserName(std::uint32_t uid) const;

    ProcessTable m_table;
    std::unordered_map<int, Entry> m_processes;
    std::unordered_map<std::uint32_t, std::vector<int>> m_holders; // inode -> sorted PIDs
    // Sockets a walk of every candidate did not find; not searched again
    // while they live.
    std::unordered_set<std::uint32_t> m_unfound;
    mutable std::unordered_map<std::uint32_t, QString> m_userNames;
    int m_rewalks = 0;
};
