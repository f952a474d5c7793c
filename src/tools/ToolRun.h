#pragma once

#include "pages/RowCells.h"
#include "tools/HostToolPage.h"

#include <QList>
#include <QStringList>

// One run of a host tool (ping, trace) without a window, as the window would
// run it: the page's rows of that run and whether the target answered.
class ToolRun
{
public:
    struct Row
    {
        RowCells cells;
        int indent = 0;
    };
    struct Result
    {
        bool started = false; // false: no worker could be started
        bool reached = false; // ping: a reply came; trace: the destination answered
        QStringList headers;
        QList<Row> rows;      // in list order, as File > Save writes them
        int leftOut = 0;      // rows the page's MaxItems trimmed during the run
    };

    // UI thread of a QCoreApplication; the page must not be shown anywhere
    // and must be idle. Returns once the run has ended; the history is left
    // as it was and the overrides are not stored.
    static Result Once(HostToolPage& page, const QString& host, const RunOverrides& overrides = {});
};
