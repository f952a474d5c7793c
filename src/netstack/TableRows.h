#pragma once

#include "netstack/SizeProbe.h"

#include <type_traits>

// One IP helper table read with the size probe (the probe must answer
// ERROR_INSUFFICIENT_BUFFER), unsorted, and its rows. A failed read leaves
// no rows.
template <typename Table>
class TableRows
{
public:
    using Row = std::remove_extent_t<decltype(Table::table)>;

    // `read(table, size, order)` is the IP helper's table read.
    template <typename Reader>
    bool Read(Reader read)
    {
        constexpr BOOL kUnsorted = 0;
        auto call = [&read](void* buffer, ULONG* size) { return read(static_cast<Table*>(buffer), size, kUnsorted); };
        return m_probe.Read(call, ERROR_INSUFFICIENT_BUFFER) == SizeProbe::kRead;
    }

    DWORD Count() const { return m_probe.EntryCount<Table>(); }
    const Row* begin() const { return Count() ? m_probe.As<Table>()->table : nullptr; }
    const Row* end() const { return Count() ? m_probe.As<Table>()->table + Count() : nullptr; }

private:
    SizeProbe m_probe;
};
