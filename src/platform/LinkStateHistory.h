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
    // The most links remembered; the other per-device facts keep as many.
    static constexpr qsizetype kMostLinks = 1024;

    static LinkStateHistory& Instance();

    explicit LinkStateHistory(qsizetype mostLinks = kMostLinks);

    // Records the status seen now and returns the link's last change.
    std::uint32_t LastChange(int index, std::uint32_t operStatus);
    // How many links it remembers.
    qsizetype Size();

private:
    struct Entry
    {
        std::uint32_t operStatus;
        std::uint32_t changedAt;
        std::uint64_t seen; // the call that saw the link last
    };
    // Links come and go (containers make new ones all day): when full,
    // forget the half seen least recently, so the links still there keep
    // their history.
    void Prune();

    std::mutex m_mutex;
    QHash<int, Entry> m_entries;
    const qsizetype m_mostLinks;
    std::uint64_t m_calls = 0;
    std::int64_t m_startMs;
};
