#pragma once

#include <QList>

// The header string ids of the tool pages. A page sets its own, so that a
// run without the catalogue (the snapshot program, a test) has its columns
// too; its catalogue line names the same.
namespace ToolColumns {

inline const QList<int> kScan{62601, 62602, 62603};
inline const QList<int> kPing{51651, 51652, 51654, 51655};
// Trace: a single run fills the first three columns; the last
// kTraceRoundColumns, a repeating run's figures, are hidden until the page
// lists such a run.
inline const QList<int> kTrace{51657, 51656, 51658, 460, 461, 462, 463, 464, 465, 466};
inline constexpr int kTraceRoundColumns = 7;

} // namespace ToolColumns
