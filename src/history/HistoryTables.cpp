#include "history/HistoryTables.h"

#include "history/DataTable.h"
#include "util/StringTable.h"

namespace {

constexpr int kRunsHeaders = 393;    // 393 to 399: Run, Tool, Target, Started, Ended, Origin, Rows
constexpr int kChangesHeaders = 400; // 400 to 404: Kind, Change, Where, Before, After
constexpr int kRunsCaption = 405;    // "History"
constexpr int kChangesCaption = 406; // "%1 %2: run %3 of %4 and run %5 of %6"
constexpr int kRunsColumns = 7;
constexpr int kChangesColumns = 5;

QStringList Headers(int first, int count)
{
    QStringList headers;
    for (int id = first; id < first + count; ++id)
        headers << LoadString(id);
    return headers;
}

RowCells Cells(const QStringList& texts)
{
    return RunRow{0, -1, texts}.ToCells();
}

} // namespace

QString HistoryTables::TimeText(const QDateTime& time)
{
    return DataTable::IsoTime(time);
}

HistoryTables::Table HistoryTables::Runs(const QList<RunStore::Summary>& runs)
{
    Table table{LoadString(kRunsCaption), Headers(kRunsHeaders, kRunsColumns), {}, {}};
    for (const RunStore::Summary& run : runs) {
        table.rows << Cells({QString::number(run.id), RunTools::Name(run.tool), run.target, TimeText(run.started),
                             TimeText(run.ended), RunTools::OriginName(run.origin), QString::number(run.rowCount)});
        table.indents << 0;
    }
    return table;
}

HistoryTables::Table HistoryTables::Changes(const RunRecord& before, const RunRecord& after,
                                            const QList<RunDiff::Change>& changes)
{
    Table table{LoadString(kChangesCaption)
                    .arg(RunTools::Name(after.tool), after.target)
                    .arg(before.id)
                    .arg(TimeText(before.started))
                    .arg(after.id)
                    .arg(TimeText(after.started)),
                Headers(kChangesHeaders, kChangesColumns), {}, {}};
    for (const RunDiff::Change& change : changes) {
        table.rows << Cells({RunDiff::KindName(change.kind), RunDiff::KindText(change.kind), change.key,
                             change.before, change.after});
        table.indents << 0;
    }
    return table;
}

HistoryTables::Table HistoryTables::Rows(const RunRecord& run)
{
    Table table{RunTools::Name(run.tool) + QStringLiteral(" ") + run.target, run.columns, {}, {}};
    for (const RunRow& row : run.rows) {
        table.rows << row.ToCells();
        table.indents << row.indent;
    }
    return table;
}
