#pragma once

#include "netstack/ConnectionSettings.h"
#include "netstack/ProcessEnding.h"
#include "netstack/ProcessMap.h"
#include "pages/InfoPage.h"
#include "platform/IpHelperRecords.h"

#include <QString>

#include <memory>
#include <optional>

class IpHelper;

// Base of the TCP connections and UDP listeners pages: both keep running from
// the view's creation and share one set of display settings.
class ConnectionPage : public InfoPage
{
public:
    ConnectionSettings& Settings() const { return *m_settings; }

    void LoadSettings() override;
    void SaveSettings() override;

    // This computer's host name, as the system reports it.
    static QString LocalHostName();

    // The Process column, the page's last, is shown while the setting says so.
    int HiddenColumnCount() const override { return Settings().ShowProcess() ? 0 : 1; }

    // End Process, offered on a row whose Process cell names a process the
    // user can see; Force End Process right after it when that process is
    // still there.
    bool CanRun(int commandId, const RowItem* row) override;
    QString ConfirmText(int commandId, const RowItem* row) override;
    QString Run(int commandId, RowItem* row) override;
    int NextCommand(int commandId) override;

protected:
    // `protocol`: IPPROTO_TCP or IPPROTO_UDP, whose sockets the page lists.
    // `helper` ends another user's process.
    ConnectionPage(int pageId, int protocol, const IpHelper& ipHelper, std::shared_ptr<ConnectionSettings> settings,
                   PrivilegedHelper helper);

    const IpHelper& Ip() const { return m_ipHelper; }

    // The settings are read for every cell, so a change from the options page
    // shows from the next row on. The host name is looked up at most once a
    // pass, and only while a cell needs it.
    class Pass
    {
    public:
        explicit Pass(const ConnectionPage& page) : m_page(page) {}
        const QString& HostName();
        QString LocalAddress(DWORD address);
        QString LocalAddress(const IN6_ADDR& address, DWORD scopeId);
        QString Port(DWORD port, const char* protocol) const;

    private:
        const ConnectionPage& m_page;
        std::optional<QString> m_hostName;
    };

    // The holders of a pass's sockets, one per row in the order of `keys`;
    // nothing (and no cost) while the column is hidden. A failed read of the
    // sockets leaves every owner unknown: the rows themselves still show.
    std::vector<SocketOwners::Owner> ReadOwners(const std::vector<SocketOwners::Key>& keys);
    // Worker thread: the Process cell of a row.
    void WriteOwner(RowTree& tree, RowItem* row, const SocketOwners::Owner& owner) const;
    const ProcessMap& Processes() const { return m_processes; }

private:
    // The Process cell of a display row, empty for none.
    QString ProcessCell(const RowItem* row);

    const int m_protocol;
    ProcessEnding m_ending;
    // Worker thread only: the map, and the last pass's sockets, rows and
    // owners, which a pass like it reuses.
    ProcessMap m_processes;
    SocketOwners m_sockets;
    std::vector<SocketOwners::Key> m_keys;
    std::vector<SocketOwners::Owner> m_owners;
    quint64 m_published = 0; // the map's changes that End Process has seen
    const IpHelper& m_ipHelper;
    std::shared_ptr<ConnectionSettings> m_settings;
};
