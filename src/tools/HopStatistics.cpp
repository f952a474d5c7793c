#include "tools/HopStatistics.h"

#include "tools/TraceHop.h"

#include <algorithm>

void HopStatistics::Add(const EchoReply& reply)
{
    ++m_sent;
    if (!ShowsAddress(reply))
        return;
    const DWORD time = reply.roundTripTime;
    if (m_received == 0) {
        m_best = m_worst = time;
    } else {
        m_differenceSum += time > m_last ? time - m_last : m_last - time;
        m_best = std::min(m_best, time);
        m_worst = std::max(m_worst, time);
    }
    ++m_received;
    m_sum += time;
    m_last = time;
    if (!m_addresses.contains(reply.address))
        m_addresses.append(reply.address);
}

void HopStatistics::Add(const TraceHop& hop)
{
    for (const EchoReply& reply : hop.replies)
        Add(reply);
}

double HopStatistics::LossPercent() const
{
    return m_sent == 0 ? 0.0 : 100.0 * double(m_sent - m_received) / double(m_sent);
}

std::optional<DWORD> HopStatistics::Last() const
{
    return m_received != 0 ? std::optional(m_last) : std::nullopt;
}

std::optional<DWORD> HopStatistics::Best() const
{
    return m_received != 0 ? std::optional(m_best) : std::nullopt;
}

std::optional<DWORD> HopStatistics::Worst() const
{
    return m_received != 0 ? std::optional(m_worst) : std::nullopt;
}

std::optional<double> HopStatistics::Average() const
{
    return m_received != 0 ? std::optional(double(m_sum) / double(m_received)) : std::nullopt;
}

std::optional<double> HopStatistics::Jitter() const
{
    return m_received > 1 ? std::optional(double(m_differenceSum) / double(m_received - 1)) : std::nullopt;
}
