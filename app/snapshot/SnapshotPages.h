#pragma once

#include "pages/PageWorker.h"

#include <QList>
#include <QString>

#include <optional>

// The information pages by the names the navigation gives them: the item,
// then the tab and the lower tab where there are strips
// ("Connections/TCP", "Configuration/IP/Route", "Sessions").
class SnapshotPages
{
public:
    struct Entry
    {
        QString name;
        QString caption; // what the view's caption shows: "folder - item"
        int pageId;
    };

    // Every page this program can read, in navigation order.
    static QList<Entry> All();
    // By name, ignoring case. The "IP" tab of "Configuration" alone names the
    // page the window shows first on it.
    static std::optional<Entry> Find(const QString& name);
    // Null for an id without a page that reads the system.
    static PagePtr Create(int pageId);
    // What a page says in its one row when this user may not read it (the
    // local server's pages when authentication was cancelled or refused, or
    // cannot be asked for); empty when it read the system. Its worker must
    // have ended.
    static QString Refusal(PageWorker& page);
};
