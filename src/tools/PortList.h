#pragma once

#include "tools/PortEntry.h"

#include <QList>
#include <QString>

#include <mutex>
#include <optional>

// The scanner's list of ports, each with its flag saying whether to probe
// it. One lock guards the whole list: a running scan reads one entry, one
// flag or the count at a time while the options page may replace the list,
// so the scan sees either the old or the new entry at each index.
class PortList
{
public:
    struct Item
    {
        PortEntry entry;
        bool scan = true;
        bool operator==(const Item&) const = default;
    };

    // FTP, TELNET, SMTP, HTTP and POP3 over TCP, all probed.
    static QList<Item> Defaults();

    int Count() const;
    // Empty for an index outside the list.
    std::optional<PortEntry> Entry(int index) const;
    std::optional<bool> IsScanned(int index) const;

    QList<Item> Items() const;
    void SetItems(QList<Item> items);

    // "PortsNumber" (-1, the default, means never stored: the default list;
    // 0 or another negative count: an empty list), "PortsInfo" with its
    // 260-byte records and "PortIsScan" with 32-bit little-endian flags.
    // Blocks whose sizes do not match the count give the default list.
    void Load(const QString& section);
    void Save(const QString& section) const;

private:
    mutable std::mutex m_lock;
    QList<Item> m_items;
};
