#pragma once

#include <QtGlobal>

#include <optional>

// The per-second rate of a counter that only grows, from its successive
// readings. A counter `bits` wide wraps to 0 past its top.
class CounterRate
{
public:
    explicit CounterRate(int bits = 64);

    // The rate since the previous reading; none for the first reading, for
    // one that went back (the counter started again) and when no time passed.
    std::optional<double> Next(quint64 value, qint64 monotonicMsecs);

    // How far the counter moved from `previous` to `current`. A smaller
    // reading is a wrap only where the wrap is the shorter way round (less
    // than half the range); otherwise, and always for 64 bits, the counter
    // started again and there is no delta.
    static std::optional<quint64> Delta(quint64 previous, quint64 current, int bits);

private:
    int m_bits;
    std::optional<quint64> m_value;
    qint64 m_msecs = 0;
};
