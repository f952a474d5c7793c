#include "netstack/ConnectionPage.h"

#include "netstack/IpHelper.h"
#include "netstack/Ipv6Text.h"
#include "pages/CommandIds.h"
#include "util/Format.h"

#include <netinet/in.h>
#include <unistd.h>

#include <array>
#include <unordered_set>

ConnectionPage::ConnectionPage(int pageId, int protocol, const IpHelper& ipHelper,
                               std::shared_ptr<ConnectionSettings> settings, PrivilegedHelper helper)
    : InfoPage(pageId, Runs::Periodically, true), m_protocol(protocol), m_ending(std::move(helper)),
      m_ipHelper(ipHelper), m_settings(std::move(settings))
{
}

QString ConnectionPage::ProcessCell(const RowItem* row)
{
    auto lock = LockUpdate();
    return row && Settings().ShowProcess() ? row->Cells().Text(int(Columns().size()) - 1) : QString();
}

bool ConnectionPage::CanRun(int commandId, const RowItem* row)
{
    if (commandId == CommandId::kEndProcess)
        return m_ending.CanEnd(ProcessCell(row));
    return commandId == CommandId::kForceEndProcess && m_ending.CanForce();
}

QString ConnectionPage::ConfirmText(int commandId, const RowItem* row)
{
    if (commandId == CommandId::kEndProcess)
        return m_ending.EndQuestion(ProcessCell(row));
    if (commandId == CommandId::kForceEndProcess)
        return m_ending.ForceQuestion();
    return InfoPage::ConfirmText(commandId, row);
}

QString ConnectionPage::Run(int commandId, RowItem* row)
{
    // The row is not looked at again: the wait serves events, and a pass
    // may take it away meanwhile.
    if (commandId == CommandId::kEndProcess)
        return m_ending.End(ProcessCell(row));
    if (commandId == CommandId::kForceEndProcess)
        return m_ending.Force();
    return {};
}

int ConnectionPage::NextCommand(int commandId)
{
    return commandId == CommandId::kEndProcess && m_ending.CanForce() ? CommandId::kForceEndProcess : 0;
}

std::vector<SocketOwners::Owner> ConnectionPage::ReadOwners(const std::vector<SocketOwners::Key>& keys)
{
    if (!Settings().ShowProcess() || m_sockets.Read(m_protocol) != 0) {
        m_keys.clear();
        return std::vector<SocketOwners::Owner>(keys.size());
    }
    // The same rows over the same sockets have the same owners.
    if (m_sockets.Changed() || keys != m_keys) {
        m_owners.assign(keys.size(), {});
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (const SocketOwners::Owner* owner = m_sockets.Find(keys[i]))
                m_owners[i] = *owner;
        }
        m_keys = keys;
    }
    m_processes.Update(m_owners);
    if (m_processes.Changes() == m_published)
        return m_owners;
    m_published = m_processes.Changes();
    // Each process once, however many of its sockets the rows show.
    std::vector<std::shared_ptr<const ProcessTable::Identity>> shown;
    std::unordered_set<int> pids;
    for (const SocketOwners::Owner& owner : m_owners) {
        if (auto first = m_processes.FirstOwner(owner.inode); first && pids.insert(first->pid).second)
            shown.push_back(std::move(first));
    }
    m_ending.Publish(shown);
    return m_owners;
}

void ConnectionPage::WriteOwner(RowTree& tree, RowItem* row, const SocketOwners::Owner& owner) const
{
    const int col = tree.GetColumnCount() - 1;
    const QString text = Settings().ShowProcess() ? m_processes.OwnerText(owner) : QString();
    if (tree.GetItemText(row, col) != text)
        tree.SetItemText(row, col, text);
}

void ConnectionPage::LoadSettings()
{
    m_settings->Load();
}

void ConnectionPage::SaveSettings()
{
    m_settings->Save();
}

QString ConnectionPage::LocalHostName()
{
    std::array<char, 1025> name{};
    if (gethostname(name.data(), name.size() - 1) != 0)
        return {};
    return QString::fromLocal8Bit(name.data());
}

const QString& ConnectionPage::Pass::HostName()
{
    if (!m_hostName)
        m_hostName = LocalHostName();
    return *m_hostName;
}

QString ConnectionPage::Pass::LocalAddress(DWORD address)
{
    return m_page.Settings().ShowHostName() ? HostName() : FormatIpAddress(address);
}

QString ConnectionPage::Pass::LocalAddress(const IN6_ADDR& address, DWORD scopeId)
{
    return m_page.Settings().ShowHostName() ? HostName() : Ipv6Text::Format(address, scopeId);
}

QString ConnectionPage::Pass::Port(DWORD port, const char* protocol) const
{
    if (!m_page.Settings().ShowPortName())
        return QString::number(ntohs(std::uint16_t(port)));
    QString text;
    m_page.Ip().FormatPort(text, port, protocol);
    return text;
}
