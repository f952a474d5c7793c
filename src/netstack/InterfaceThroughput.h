#pragma once

#include "graph/CounterRate.h"

#include <QString>

#include <map>
#include <vector>

class GraphModel;

// Bytes per second received and sent by each interface, from its octet
// counters pass after pass, as two lines of one group (the interface's
// description) in a graph. An interface seen under a new index or name is a
// new one: its lines start afresh rather than jump.
class InterfaceThroughput
{
public:
    // How much past the graph keeps: ten minutes at ten passes a second.
    static constexpr std::size_t kCapacity = 6'000;

    // The counters wrap at 2^`counterBits`.
    explicit InterfaceThroughput(GraphModel& graph, int counterBits = 32);

    struct Reading
    {
        quint32 index = 0;
        QString name;
        quint64 received = 0;
        quint64 sent = 0;
    };
    // One pass: `wallMsecs` places the samples on the graph, `monotonicMsecs`
    // times the rates. Interfaces missing from `readings` leave the graph.
    void Add(const std::vector<Reading>& readings, qint64 wallMsecs, qint64 monotonicMsecs);
    // A pass that read nothing: every line breaks there.
    void AddLost(qint64 wallMsecs);

private:
    struct Lines
    {
        QString name;
        int receivedId;
        int sentId;
        CounterRate received;
        CounterRate sent;
    };

    Lines NewLines(const QString& name);

    GraphModel& m_graph;
    int m_counterBits;
    std::map<quint32, Lines> m_lines; // by interface index
};
