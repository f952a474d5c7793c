#pragma once

#include "graph/GraphModel.h"
#include "netstack/InterfaceThroughput.h"
#include "pages/InfoPage.h"

#include <QElapsedTimer>
#include <QtGlobal>

#include <optional>
#include <vector>

class IpHelper;

// The interface counters, a "Summary" row first with every counter summed
// over the interfaces. Keeps running while hidden: each pass also reports
// the octet totals to the status bar (its text in pane 2 and a WM_TRAFFIC
// change code) and feeds the graph of each interface's bytes per second,
// from the interfaces' 64-bit counters: the rows' 32-bit ones wrap within
// seconds on a fast link.
class InterfaceStatsPage : public InfoPage
{
public:
    explicit InterfaceStatsPage(const IpHelper& ipHelper);

    // One pass into `tree` with its status report; false ends the worker
    // (no memory for the table, or a table without entries).
    bool BuildPass(RowTree& tree) override;

    // Bytes per second received and sent by each interface, the last ten
    // minutes; its groups are the interface rows' texts.
    GraphModel* Graph() override { return &m_graph; }

private:
    struct Totals
    {
        quint32 received = 0;
        quint32 sent = 0;
    };

    void ReportTraffic(const Totals& totals);
    // The graph's pass for the interfaces of `readings`, their octets read
    // afresh from the 64-bit table and matched by index.
    void FeedGraph(std::vector<InterfaceThroughput::Reading>& readings);

    const IpHelper& m_ipHelper;
    // Worker thread only; empty until the first pass, which always reports.
    std::optional<Totals> m_reported;
    GraphModel m_graph{InterfaceThroughput::kCapacity};
    InterfaceThroughput m_throughput{m_graph, 64}; // worker thread only
    QElapsedTimer m_clock; // times the rates, whatever the wall clock does
};
