#pragma once

#include "tools/TraceHop.h"
#include "tools/ToolTarget.h"

#include <QString>

#include <vector>

class HopStatistics;
class RowCells;
class RowItem;
class RowTree;

// What one trace run found: the target, the hops listed and, when the last
// hop's name is to be shown and was found, that name.
struct TraceResult
{
    ToolTarget target;
    std::vector<TraceHop> hops;
    QString lastHopName;
};

// The rows of one trace run: the host row with one child per listed hop, or
// with the reason the host could not be resolved.
namespace TraceRows {

inline constexpr int kHostImage = 7;
inline constexpr int kHopImage = 0;
inline constexpr int kSilentHopImage = 1;
inline constexpr int kFailureImage = 5;

// "Trace Route to %s": shown while the run goes on.
RowCells Pending(const QString& host);
// hopNumber is 1-based; `name` (may be empty) is shown as "%s [%s]". A hop
// without an address to show says which hop it is: "Hop %d: %s".
RowCells Hop(const TraceHop& hop, int hopNumber, const QString& name = {});

// The host row alone, appended at the end; null when the tree refused it.
RowItem* InsertHost(RowTree& tree, const QString& host);
// Appends hop `hopNumber` under `hostRow`, unless the host row is no longer
// listed (the user deleted it, or MaxItems trimmed it, while the run went
// on). Returns the row or null. Caller holds the tree's lock.
RowItem* AppendHop(RowTree& tree, RowItem* hostRow, const TraceHop& hop, int hopNumber);
// Shows `name` on the hop row `row` (the last hop) if it is still listed
// under `hostRow`. Caller holds the tree's lock.
void NameHop(RowTree& tree, RowItem* hostRow, RowItem* row, const TraceHop& hop, int hopNumber,
             const QString& name);

// Appends the host row and its children; returns the host row (null when
// the tree refused it).
RowItem* Insert(RowTree& tree, const QString& host, const TraceResult& result);

// A hop of a repeating run, in all ten columns: every address it answered
// from (before any answer, why `latest`, its last round, got none), its
// number, the mean time as a single run shows it, then loss, sent, last,
// avg, best, worst and jitter. `name` (may be empty) is shown as "%s [%s]".
RowCells RoundHop(const HopStatistics& figures, const TraceHop& latest, int hopNumber, const QString& name = {});
// Puts `cells` in `row` when it is still listed under `hostRow`, or appends
// them there when `row` is null. Returns the row, null when it (or the host
// row) is no longer listed. Caller holds the tree's lock.
RowItem* ShowRoundHop(RowTree& tree, RowItem* hostRow, RowItem* row, const RowCells& cells);
// Whether the tree lists a repeating run's hop. Caller holds the tree's lock.
bool ListsRounds(const RowTree& tree);

} // namespace TraceRows
