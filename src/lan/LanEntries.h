#pragma once

#include <QList>
#include <QString>

#include <cstdint>

// The LAN-manager records as the pages use them, whichever module served
// them. Fields a module does not have stay at their defaults.
struct ShareEntry
{
    QString shareName;
    std::uint32_t type = 0; // flag bits included
    QString remark;
    QString path;
    std::uint32_t permissions = 0; // NT modules only
    std::uint16_t accessFlags = 0; // 9x modules only
    bool hasReadWritePassword = false; // 9x modules only
};

struct SessionEntry
{
    QString computerName;
    QString userName;
    std::uint32_t count = 0; // NT: resources opened; 9x: connections
    std::uint32_t connectTime = 0; // seconds
    std::uint32_t idleTime = 0;    // seconds
    std::uint32_t sessionKey = 0;  // 9x modules only
};

struct OpenFileEntry
{
    std::uint32_t fileId = 0;
    std::uint32_t permissions = 0;
    QString path;
    QString userName;
    QString shareName; // 9x modules only
};

// An enumeration's result: `ok` with the entries, or not ok with the
// module's status (0 when the module or its entry point is missing, which
// is not reported).
template <typename Entry>
struct LanList
{
    bool ok = false;
    int status = 0;
    QList<Entry> entries;
};
