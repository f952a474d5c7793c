#include "netstack/ProcessMap.h"

#include <algorithm>
#include <optional>
#include <utility>

ProcessMap::ProcessMap(ProcessTable table) : m_table(std::move(table)) {}

void ProcessMap::Entry::SetProcess(std::shared_ptr<const Process> identity)
{
    process = std::move(identity);
    text = process->name + QStringLiteral(" (") + QString::number(process->pid) + u')';
}

void ProcessMap::Forget(int pid)
{
    const auto found = m_processes.find(pid);
    if (found == m_processes.end())
        return;
    for (std::uint32_t inode : found->second.inodes) {
        const auto holders = m_holders.find(inode);
        if (holders == m_holders.end())
            continue;
        std::erase(holders->second, pid);
        if (holders->second.empty())
            m_holders.erase(holders);
    }
    m_processes.erase(found);
}

void ProcessMap::Walk(int pid, Entry& entry, const std::unordered_set<std::uint32_t>& wanted)
{
    for (std::uint32_t inode : entry.inodes) {
        const auto holders = m_holders.find(inode);
        if (holders != m_holders.end()) {
            std::erase(holders->second, pid);
            if (holders->second.empty())
                m_holders.erase(holders);
        }
    }
    entry.inodes.clear();
    const auto inodes = m_table.SocketInodes(pid);
    entry.readable = inodes.has_value();
    if (!inodes)
        return;
    for (std::uint32_t inode : *inodes) {
        if (!wanted.contains(inode))
            continue;
        std::vector<int>& holders = m_holders[inode];
        if (std::find(holders.begin(), holders.end(), pid) != holders.end())
            continue; // the same socket on two descriptors
        holders.insert(std::upper_bound(holders.begin(), holders.end(), pid), pid);
        entry.inodes.push_back(inode);
        m_unfound.erase(inode);
    }
}

bool ProcessMap::HoldersUnchanged()
{
    for (auto& [pid, entry] : m_processes) {
        if (entry.inodes.empty())
            continue;
        const auto identity = m_table.Read(pid);
        if (!identity || identity->startTime != entry.process->startTime)
            return false;
        if (identity->name != entry.process->name) {
            entry.SetProcess(std::make_shared<const Process>(*identity));
            ++m_changes;
        }
    }
    return true;
}

void ProcessMap::Update(const std::vector<SocketOwners::Owner>& sockets)
{
    // The same sockets as the last pass and no process started since (the
    // last PID handed out is the same): nothing but a holder can have
    // changed, and /proc is not listed.
    const std::optional<int> lastPid = m_table.LastPid();
    if (lastPid && *lastPid == m_lastPid && sockets == m_lastSockets && HoldersUnchanged())
        return;
    m_lastPid = lastPid.value_or(0);
    m_lastSockets = sockets;
    ++m_changes;

    std::unordered_set<std::uint32_t>& wanted = m_wanted;
    wanted.clear();
    for (const SocketOwners::Owner& socket : sockets) {
        if (socket.inode != 0)
            wanted.insert(socket.inode);
    }

    // Processes that ended, and the new ones.
    const std::vector<int> pids = m_table.Pids();
    m_running.clear();
    m_running.insert(pids.begin(), pids.end());
    std::vector<int> ended;
    for (const auto& [pid, entry] : m_processes) {
        if (!m_running.contains(pid))
            ended.push_back(pid);
    }
    for (int pid : ended)
        Forget(pid);
    std::unordered_set<int> walked;
    const auto walkNew = [&](int pid) {
        auto identity = m_table.Read(pid);
        if (!identity)
            return;
        Entry& entry = m_processes[pid];
        entry.SetProcess(std::make_shared<const Process>(std::move(*identity)));
        if (!entry.process->kernelThread)
            Walk(pid, entry, wanted);
        walked.insert(pid);
    };
    for (int pid : pids) {
        if (!m_processes.contains(pid))
            walkNew(pid);
    }

    // A holder may have run another program (a new name) or ended with its
    // PID taken by another process since the last pass.
    std::vector<int> holders;
    for (const auto& [pid, entry] : m_processes) {
        if (!entry.inodes.empty() && !walked.contains(pid))
            holders.push_back(pid);
    }
    for (int pid : holders) {
        const auto identity = m_table.Read(pid);
        Entry& entry = m_processes[pid];
        if (!identity) {
            Forget(pid);
        } else if (identity->startTime != entry.process->startTime) {
            Forget(pid);
            walkNew(pid);
        } else if (identity->name != entry.process->name) {
            entry.SetProcess(std::make_shared<const Process>(*identity));
        }
    }

    // Sockets nobody is known to hold: the processes of their users may have
    // opened them since they were walked.
    std::unordered_set<std::uint32_t> users;
    for (const SocketOwners::Owner& socket : sockets) {
        if (socket.inode != 0 && !m_holders.contains(socket.inode) && !m_unfound.contains(socket.inode))
            users.insert(socket.uid);
    }
    if (!users.empty()) {
        for (auto& [pid, entry] : m_processes) {
            if (entry.readable && !entry.process->kernelThread && !walked.contains(pid)
                && users.contains(entry.process->uid)) {
                Walk(pid, entry, wanted);
                ++m_rewalks;
            }
        }
        for (std::uint32_t inode : wanted) {
            if (!m_holders.contains(inode))
                m_unfound.insert(inode);
        }
    }

    // Sockets that closed.
    std::erase_if(m_unfound, [&wanted](std::uint32_t inode) { return !wanted.contains(inode); });
    for (auto& [pid, entry] : m_processes) {
        std::erase_if(entry.inodes, [&](std::uint32_t inode) {
            if (wanted.contains(inode))
                return false;
            m_holders.erase(inode);
            return true;
        });
    }
}

std::shared_ptr<const ProcessMap::Process> ProcessMap::FirstOwner(std::uint32_t inode) const
{
    const auto holders = m_holders.find(inode);
    if (holders == m_holders.end() || holders->second.empty())
        return nullptr;
    const auto entry = m_processes.find(holders->second.front());
    return entry != m_processes.end() ? entry->second.process : nullptr;
}

QString ProcessMap::OwnerText(const SocketOwners::Owner& socket) const
{
    if (socket.inode == 0)
        return {};
    const auto holders = m_holders.find(socket.inode);
    if (holders == m_holders.end() || holders->second.empty())
        return UserName(socket.uid);
    const QString& text = m_processes.at(holders->second.front()).text;
    if (holders->second.size() == 1)
        return text;
    return text + QStringLiteral(" +") + QString::number(holders->second.size() - 1);
}

const QString& ProcessMap::UserName(std::uint32_t uid) const
{
    auto [found, added] = m_userNames.try_emplace(uid);
    if (added)
        found->second = ProcessTable::UserName(uid);
    return found->second;
}
