#include "netstack/InterfaceThroughput.h"

#include "graph/GraphModel.h"
#include "util/StringTable.h"

#include <set>

namespace {
constexpr int kReceivedTextId = 431; // "%1 received"
constexpr int kSentTextId = 432;     // "%1 sent"
} // namespace

InterfaceThroughput::InterfaceThroughput(GraphModel& graph, int counterBits)
    : m_graph(graph), m_counterBits(counterBits)
{
}

InterfaceThroughput::Lines InterfaceThroughput::NewLines(const QString& name)
{
    const int received = m_graph.AddSeries(LoadString(kReceivedTextId).arg(name), name);
    const int sent = m_graph.AddSeries(LoadString(kSentTextId).arg(name), name);
    return {name, received, sent, CounterRate(m_counterBits), CounterRate(m_counterBits)};
}

void InterfaceThroughput::Add(const std::vector<Reading>& readings, qint64 wallMsecs, qint64 monotonicMsecs)
{
    std::set<quint32> seen;
    for (const Reading& reading : readings) {
        seen.insert(reading.index);
        auto it = m_lines.find(reading.index);
        if (it != m_lines.end() && it->second.name != reading.name) {
            m_graph.RemoveSeries(it->second.receivedId);
            m_graph.RemoveSeries(it->second.sentId);
            m_lines.erase(it);
            it = m_lines.end();
        }
        if (it == m_lines.end())
            it = m_lines.emplace(reading.index, NewLines(reading.name)).first;
        Lines& lines = it->second;
        // The first reading, and one after the counter started again, only
        // set the base: the line goes on from the next.
        if (const std::optional<double> rate = lines.received.Next(reading.received, monotonicMsecs))
            m_graph.Append(lines.receivedId, wallMsecs, rate);
        if (const std::optional<double> rate = lines.sent.Next(reading.sent, monotonicMsecs))
            m_graph.Append(lines.sentId, wallMsecs, rate);
    }
    for (auto it = m_lines.begin(); it != m_lines.end();) {
        if (seen.count(it->first)) {
            ++it;
            continue;
        }
        m_graph.RemoveSeries(it->second.receivedId);
        m_graph.RemoveSeries(it->second.sentId);
        it = m_lines.erase(it);
    }
}

void InterfaceThroughput::AddLost(qint64 wallMsecs)
{
    for (const auto& [index, lines] : m_lines) {
        m_graph.Append(lines.receivedId, wallMsecs, std::nullopt);
        m_graph.Append(lines.sentId, wallMsecs, std::nullopt);
    }
}
