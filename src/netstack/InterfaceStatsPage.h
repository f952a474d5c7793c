#pragma once

#include "pages/InfoPage.h"

#include <QtGlobal>

#include <optional>

class IpHelper;

// The interface counters, a "Summary" row first with every counter summed
// over the interfaces. Keeps running while hidden: each pass also reports
// the octet totals to the status bar (its text in pane 2 and a WM_TRAFFIC
// change code).
class InterfaceStatsPage : public InfoPage
{
public:
    explicit InterfaceStatsPage(const IpHelper& ipHelper);

    // One pass into `tree` with its status report; false ends the worker
    // (no memory for the table, or a table without entries).
    bool BuildPass(RowTree& tree) override;

private:
    struct Totals
    {
        quint32 received = 0;
        quint32 sent = 0;
    };

    void ReportTraffic(const Totals& totals);

    const IpHelper& m_ipHelper;
    // Worker thread only; empty until the first pass, which always reports.
    std::optional<Totals> m_reported;
};
