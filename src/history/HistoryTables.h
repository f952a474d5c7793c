#pragma once

#include "history/RunDiff.h"
#include "history/RunStore.h"

#include <QList>
#include <QString>
#include <QStringList>

// The history's lists as tables, in the form a page's table is written
// (text, JSON, CSV) and shown.
namespace HistoryTables {

struct Table
{
    QString caption;
    QStringList headers;
    QList<RowCells> rows;
    QList<int> indents;
};

// One row a run: "Run", "Tool", "Target", "Started", "Ended", "Origin", "Rows".
Table Runs(const QList<RunStore::Summary>& runs);
// One row a change: "Kind", "Change", "Where", "Before", "After"; the caption
// names both runs.
Table Changes(const RunRecord& before, const RunRecord& after, const QList<RunDiff::Change>& changes);
// The run as its page showed it.
Table Rows(const RunRecord& run);

// "2026-12-13T14:05:09+01:00": the clock as the run saw it.
QString TimeText(const QDateTime& time);

} // namespace HistoryTables
