#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

struct EchoReply;

// The figures ping prints when a run ends: requests sent, replies received,
// the loss, and the round-trip times. Times are whole microseconds, summed and
// divided in integers as ping does, so that the figures agree to the digit.
class PingSummary
{
public:
    struct Times
    {
        qint64 min; // microseconds, all four
        qint64 avg;
        qint64 max;
        qint64 mdev; // sqrt(mean(rtt^2) - mean(rtt)^2)
    };

    // An echo reply counts with its time; anything else as lost.
    void Add(const EchoReply& reply);
    void AddReply(quint32 micros);
    // A request without an echo reply: a time-out or an error message.
    void AddLost() { ++m_sent; }

    int Sent() const { return m_sent; }
    int Received() const { return m_received; }
    // 0 with nothing sent.
    double LossPercent() const;
    // nullopt until a reply came.
    std::optional<Times> RoundTrip() const;

    // "4 packets transmitted, 3 received, 25% packet loss"
    QString CountsText() const;
    // "rtt min/avg/max/mdev = 0.031/0.045/0.060/0.011 ms"; empty without a reply.
    QString TimesText() const;
    // Both, as one line: the summary row.
    QString Text() const;
    // "0.031": milliseconds with three decimals.
    static QString Milliseconds(qint64 micros);

private:
    int m_sent = 0;
    int m_received = 0;
    qint64 m_sum = 0;
    qint64 m_sumOfSquares = 0;
    qint64 m_min = 0;
    qint64 m_max = 0;
};
