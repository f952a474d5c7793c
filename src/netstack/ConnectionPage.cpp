#include "netstack/ConnectionPage.h"

#include "netstack/IpHelper.h"
#include "netstack/Ipv6Text.h"
#include "util/Format.h"

#include <netinet/in.h>
#include <unistd.h>

#include <array>

ConnectionPage::ConnectionPage(int pageId, int protocol, const IpHelper& ipHelper,
                               std::shared_ptr<ConnectionSettings> settings)
    : InfoPage(pageId, Runs::Periodically, true), m_protocol(protocol), m_ipHelper(ipHelper),
      m_settings(std::move(settings))
{
}

std::vector<SocketOwners::Owner> ConnectionPage::ReadOwners(const std::vector<SocketOwners::Key>& keys)
{
    std::vector<SocketOwners::Owner> owners(keys.size());
    if (!Settings().ShowProcess())
        return owners;
    SocketOwners sockets;
    if (sockets.Read(m_protocol) != 0)
        return owners;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (const SocketOwners::Owner* owner = sockets.Find(keys[i]))
            owners[i] = *owner;
    }
    m_processes.Update(owners);
    return owners;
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
