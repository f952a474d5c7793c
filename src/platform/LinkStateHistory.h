#pragma once

#include <QHash>

#include <cstdint>
#include <mutex>

// The kernel keeps no time of a link's last state change, so it is kept
// here, as MIB-II defines ifLastChange: hundredths of a second since this
// module started when a read saw the operational status change, and 0 for a
// state already held when the link was first seen.
class LinkStateHistory
{
public:
    static LinkStateHistory& Instance();

    // Records the status seen now and returns the link's last change.
    std::uint32_t LastChange(int index, std::uint32_t operStatus);

private:
    LinkStateHistory();
    struct Entry
    {
        std::uint32_t operStatus;
        std::uint32_t changedAt;
    };
    std::mutex m_mutex;
    QHash<int, Entry> m_entries;
    std::int64_t m_startMs;
};
