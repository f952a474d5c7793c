#pragma once

#include "tools/EchoReply.h"
#include "tools/ToolTarget.h"

#include <QString>

#include <vector>

class OutputList;
class PingSummary;
class RowCells;
class RowItem;
class RowTree;

// The rows of one ping run: the host row with one child per request sent,
// or with the reason the host could not be resolved.
namespace PingRows {

inline constexpr int kHostImage = 0;
inline constexpr int kReplyImage = 4;
inline constexpr int kFailureImage = 5;
inline constexpr int kSummaryImage = 2;

// "Ping %s ......": shown while the run goes on.
RowCells Pending(const QString& host);
// Four cells for a success, else one cell with the reason.
RowCells Reply(const EchoReply& reply);
// One cell: the figures as ping prints them when it ends.
RowCells Summary(const PingSummary& summary);

// Appends the host row and its children, the summary of the replies first
// when asked for; returns the host row (null when the tree refused it).
RowItem* Insert(RowTree& tree, const QString& host, const ToolTarget& target, const std::vector<EchoReply>& replies,
                bool withSummary = false);

// The list puts a child that arrives after other rows at its end: the
// children of `host` that went there are moved right under it (taken out
// while it is collapsed). UI thread, under the page's lock, `host` a listed
// top-level row of the tree the list shows.
void PlaceChildren(OutputList& list, const RowTree& tree, RowItem* host);

} // namespace PingRows
