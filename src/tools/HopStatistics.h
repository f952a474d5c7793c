#pragma once

#include "tools/EchoReply.h"

#include <QList>

#include <optional>

struct TraceHop;

// One hop's figures over the rounds of a repeating trace, from each of its
// requests in the order they were sent. A request counts as answered when
// the hop showed its address for it (a router's time exceeded or the
// destination's echo); silence and refusals count as lost. Times are the
// echo records' whole milliseconds.
class HopStatistics
{
public:
    void Add(const EchoReply& reply);
    // Every request of the hop in one round.
    void Add(const TraceHop& hop);

    quint64 Sent() const { return m_sent; }
    quint64 Received() const { return m_received; }
    // Of the requests sent, 0 before the first.
    double LossPercent() const;
    // Of the answered requests; nullopt before the first answer.
    std::optional<DWORD> Last() const;
    std::optional<DWORD> Best() const;
    std::optional<DWORD> Worst() const;
    std::optional<double> Average() const;
    // The mean absolute difference between the times of consecutive
    // answers (a lost request in between does not break the pair);
    // nullopt before the second answer.
    std::optional<double> Jitter() const;
    // Every address the hop answered from, in the order first heard.
    const QList<EchoAddress>& Addresses() const { return m_addresses; }

private:
    quint64 m_sent = 0;
    quint64 m_received = 0;
    quint64 m_sum = 0;
    quint64 m_differenceSum = 0;
    DWORD m_last = 0;
    DWORD m_best = 0;
    DWORD m_worst = 0;
    QList<EchoAddress> m_addresses;
};
