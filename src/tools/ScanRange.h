#pragma once

#include "tools/ScanAddress.h"

#include <QVariant>

#include <optional>

// The addresses one scan visits: from a first address, `count` addresses
// counting up. IPv4 ranges may span the whole family; an IPv6 range stays
// inside one /112 (first and last differ only in their last 16 bits), at
// most 65,536 addresses.
class ScanRange
{
public:
    static constexpr int kInvalidAddress = 51550; // "Invalid ip address."
    static constexpr int kMixedFamilies = 320;
    static constexpr int kRangeTooLarge = 321;
    static constexpr int kZonesDiffer = 420;

    // `first` and `last` as Start takes them: a quint32 IPv4 address (host
    // byte order), or the text of an address of either family. A last
    // address below the first gives an empty range. An IPv4 last address
    // of 0 stands for the first address's last octet, so nothing is
    // scanned from 0.0.1.0 up (the scheduler stores a blank end as 0).
    // Link-local ends carry their zone (ScanAddress::Parse); the last may
    // leave out the first's. On failure `errorId` names the string that
    // says why.
    static std::optional<ScanRange> Make(const QVariant& first, const QVariant& last, int& errorId);

    ScanRange() = default;
    ScanRange(const ScanAddress& first, quint64 count) : m_first(first), m_count(count) {}

    const ScanAddress& First() const { return m_first; }
    quint64 Count() const { return m_count; }
    // The address `index` steps above the first; index < Count().
    ScanAddress At(quint64 index) const { return m_first.Plus(quint32(index)); }

private:
    ScanAddress m_first;
    quint64 m_count = 0;
};
