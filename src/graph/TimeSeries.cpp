#include "graph/TimeSeries.h"

#include <algorithm>
#include <cmath>
#include <limits>

TimeSeries::TimeSeries(std::size_t capacity)
    : m_capacity(std::clamp<std::size_t>(capacity, 1, kMaxCapacity))
{
}

void TimeSeries::Append(qint64 msecs, double value)
{
    // A NaN sample would read back as a gap; keep the two apart.
    Push(msecs, std::isnan(value) ? 0.0 : value);
}

void TimeSeries::AppendGap(qint64 msecs)
{
    Push(msecs, std::numeric_limits<double>::quiet_NaN());
}

void TimeSeries::Push(qint64 msecs, double value)
{
    if (m_slots.size() < m_capacity) {
        // Still growing: the samples lie in order from slot 0, so the vector
        // grows in place, in steps that never pass the capacity.
        if (m_slots.size() == m_slots.capacity())
            m_slots.reserve(std::min(m_capacity, std::max<std::size_t>(64, m_slots.size() * 2)));
        m_slots.push_back({msecs, value});
        ++m_count;
        return;
    }
    m_slots[m_first] = {msecs, value};
    m_first = (m_first + 1) % m_slots.size();
}

TimePoint TimeSeries::at(std::size_t i) const
{
    const Slot& slot = SlotAt(i);
    if (std::isnan(slot.value))
        return {slot.msecs, std::nullopt};
    return {slot.msecs, slot.value};
}

std::size_t TimeSeries::LowerBound(qint64 msecs) const
{
    std::size_t low = 0;
    std::size_t high = m_count;
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        if (SlotAt(mid).msecs < msecs)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

void TimeSeries::clear()
{
    m_slots.clear();
    m_slots.shrink_to_fit();
    m_first = 0;
    m_count = 0;
}
