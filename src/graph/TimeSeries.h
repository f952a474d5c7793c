#pragma once

#include <QtGlobal>

#include <cstddef>
#include <optional>
#include <vector>

// One sample of a series: a time in milliseconds since the epoch and its
// value, or a lost sample (a gap).
struct TimePoint
{
    qint64 msecs = 0;
    std::optional<double> value;
};

// A series of samples in time order, keeping the newest `capacity` of them:
// memory grows with the samples up to the capacity and never beyond it.
class TimeSeries
{
public:
    // 24 hours at one sample a second.
    static constexpr std::size_t kMaxCapacity = 86'400;

    explicit TimeSeries(std::size_t capacity = kMaxCapacity);

    void Append(qint64 msecs, double value);
    void AppendGap(qint64 msecs);

    std::size_t size() const { return m_count; }
    std::size_t capacity() const { return m_capacity; }
    bool empty() const { return m_count == 0; }
    // 0 is the oldest sample kept.
    TimePoint at(std::size_t i) const;
    // The index of the first sample at or after `msecs` (size() when none).
    std::size_t LowerBound(qint64 msecs) const;
    void clear();

private:
    struct Slot
    {
        qint64 msecs;
        double value; // NaN: a gap
    };

    void Push(qint64 msecs, double value);
    const Slot& SlotAt(std::size_t i) const { return m_slots[(m_first + i) % m_slots.size()]; }

    std::size_t m_capacity;
    std::vector<Slot> m_slots;
    std::size_t m_first = 0;
    std::size_t m_count = 0;
};
