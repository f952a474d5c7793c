#pragma once

#include "platform/IpHelperRecords.h"

#include <cstddef>
#include <memory>
#include <new>

// A variable-size table read the way the platform wants it: ask for the
// size with no buffer, then read into a buffer of that size. A table that
// outgrew the buffer in between is measured and read again, a few times at
// most, so that only a real failure ends the read.
class SizeProbe
{
public:
    enum Result
    {
        kRead,          // the buffer holds the table
        kProbeRefused,  // the size probe did not answer `expected`
        kNoMemory,      // no buffer of the size asked for
        kReadFailed     // the read with the buffer failed
    };

    // `call(buffer, &size)` is one platform call; `expected` is the probe's
    // answer that means "read with this size" (122, or 111 for adapters and
    // network parameters).
    template <typename Call>
    Result Read(Call call, DWORD expected)
    {
        for (int attempt = 1;; ++attempt) {
            m_buffer.reset();
            m_size = 0;
            ULONG size = 0;
            m_probeResult = call(nullptr, &size);
            if (m_probeResult != expected)
                return kProbeRefused;
            m_buffer.reset(new (std::nothrow) std::max_align_t[size / sizeof(std::max_align_t) + 1]);
            if (!m_buffer)
                return kNoMemory;
            const DWORD result = call(m_buffer.get(), &size);
            if (result == NO_ERROR) {
                m_size = size;
                return kRead;
            }
            m_buffer.reset();
            if (result != expected || attempt == kAttempts)
                return kReadFailed;
        }
    }

    // The entries of a table read, never more than the buffer holds.
    template <typename Table>
    DWORD EntryCount() const
    {
        const Table* table = As<Table>();
        if (!table || m_size < offsetof(Table, table))
            return 0;
        const std::size_t fit = (m_size - offsetof(Table, table)) / sizeof(table->table[0]);
        return table->dwNumEntries < fit ? table->dwNumEntries : DWORD(fit);
    }

    // What the last size probe answered.
    DWORD ProbeResult() const { return m_probeResult; }

    // The record read; null unless the last Read answered kRead with some
    // bytes (a list of no adapters takes none).
    template <typename Record>
    const Record* As() const
    {
        return m_size ? reinterpret_cast<const Record*>(m_buffer.get()) : nullptr;
    }

private:
    static constexpr int kAttempts = 4;

    std::unique_ptr<std::max_align_t[]> m_buffer;
    ULONG m_size = 0;
    DWORD m_probeResult = NO_ERROR;
};
