#pragma once

#include "tools/EchoReply.h"
#include "tools/ToolTarget.h"

#include <QString>

#include <vector>

class RowCells;
class RowItem;
class RowTree;

// The rows of one ping run: the host row with one child per request sent,
// or with the reason the host could not be resolved.
namespace PingRows {

inline constexpr int kHostImage = 0;
inline constexpr int kReplyImage = 4;
inline constexpr int kFailureImage = 5;

// "Ping %s ......": shown while the run goes on.
RowCells Pending(const QString& host);
// Four cells for a success, else one cell with the reason.
RowCells Reply(const EchoReply& reply);

// Appends the host row and its children; returns the host row (null when
// the tree refused it).
RowItem* Insert(RowTree& tree, const QString& host, const ToolTarget& target, const std::vector<EchoReply>& replies);

} // namespace PingRows
