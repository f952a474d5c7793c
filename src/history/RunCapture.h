#pragma once

#include "history/RunRecord.h"
#include "tools/HostToolPage.h"

class PageWorker;

// What a tool page shows of its last run, and what the run was made with,
// read off the page on the UI thread once the run has ended.
namespace RunCapture {

// The page's stored settings with `overrides` applied, as the run used them.
QJsonObject SettingsOf(PageWorker& page, const RunOverrides& overrides = {});
QStringList ColumnsOf(PageWorker& page);

// Ping and trace: the last host row with its replies or hops (each run adds
// exactly one, at its end; a ping until stopped one per host it took).
QList<RunRow> LastHostRun(PageWorker& page);
// The scanner: its last `count` top-level rows (a run adds one per address).
QList<RunRow> LastRows(PageWorker& page, int count);

// The target as the history names it: the host row's text, or the
// scanner's range.
QString TargetOf(PageWorker& page, const QList<RunRow>& rows);

} // namespace RunCapture
