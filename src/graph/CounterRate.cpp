#include "graph/CounterRate.h"

CounterRate::CounterRate(int bits)
    : m_bits(bits)
{
}

std::optional<quint64> CounterRate::Delta(quint64 previous, quint64 current, int bits)
{
    if (current >= previous)
        return current - previous;
    if (bits >= 64)
        return std::nullopt;
    const quint64 range = quint64(1) << bits;
    const quint64 mask = range - 1;
    const quint64 wrapped = (current - previous) & mask;
    if (current > mask || previous > mask || wrapped >= range / 2)
        return std::nullopt;
    return wrapped;
}

std::optional<double> CounterRate::Next(quint64 value, qint64 monotonicMsecs)
{
    const std::optional<quint64> previous = m_value;
    const qint64 elapsed = monotonicMsecs - m_msecs;
    if (previous && elapsed <= 0)
        return std::nullopt; // keep the earlier reading as the base
    m_value = value;
    m_msecs = monotonicMsecs;
    if (!previous)
        return std::nullopt;
    const std::optional<quint64> delta = Delta(*previous, value, m_bits);
    if (!delta)
        return std::nullopt;
    return double(*delta) * 1000.0 / double(elapsed);
}
