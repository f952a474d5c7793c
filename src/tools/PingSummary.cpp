#include "tools/PingSummary.h"

#include "tools/EchoReply.h"
#include "util/StringTable.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr int kCountsText = 442; // "%1 packets transmitted, %2 received, %3% packet loss"
constexpr int kTimesText = 443;  // "rtt min/avg/max/mdev = %1/%2/%3/%4 ms"

// The integer square root, exact where a double's would round up.
qint64 IntegerRoot(qint64 value)
{
    if (value <= 0)
        return 0;
    auto root = qint64(std::sqrt(double(value)));
    while (root * root > value)
        --root;
    while ((root + 1) * (root + 1) <= value)
        ++root;
    return root;
}

} // namespace

void PingSummary::Add(const EchoReply& reply)
{
    if (reply.answered && reply.status == IP_SUCCESS)
        AddReply(reply.roundTripMicros);
    else
        AddLost();
}

void PingSummary::AddReply(quint32 micros)
{
    const qint64 time = micros;
    m_min = m_received == 0 ? time : std::min(m_min, time);
    m_max = m_received == 0 ? time : std::max(m_max, time);
    ++m_sent;
    ++m_received;
    m_sum += time;
    m_sumOfSquares += time * time;
}

double PingSummary::LossPercent() const
{
    return m_sent == 0 ? 0.0 : 100.0 * double(m_sent - m_received) / double(m_sent);
}

std::optional<PingSummary::Times> PingSummary::RoundTrip() const
{
    if (m_received == 0)
        return std::nullopt;
    const qint64 count = m_received;
    const qint64 avg = m_sum / count;
    // Subtracting before dividing keeps small times from rounding to nothing;
    // a large sum would overflow its square.
    const qint64 variance = m_sum < INT_MAX ? (m_sumOfSquares - (m_sum * m_sum) / count) / count
                                            : m_sumOfSquares / count - avg * avg;
    return Times{m_min, avg, m_max, IntegerRoot(variance)};
}

QString PingSummary::CountsText() const
{
    return LoadString(kCountsText)
        .arg(m_sent)
        .arg(m_received)
        .arg(QString::number(LossPercent(), 'g', 6));
}

QString PingSummary::TimesText() const
{
    const std::optional<Times> times = RoundTrip();
    if (!times)
        return {};
    return LoadString(kTimesText)
        .arg(Milliseconds(times->min), Milliseconds(times->avg), Milliseconds(times->max), Milliseconds(times->mdev));
}

QString PingSummary::Text() const
{
    const QString times = TimesText();
    return times.isEmpty() ? CountsText() : CountsText() + QStringLiteral(", ") + times;
}

QString PingSummary::Milliseconds(qint64 micros)
{
    return QStringLiteral("%1.%2").arg(micros / 1000).arg(micros % 1000, 3, 10, QLatin1Char('0'));
}
