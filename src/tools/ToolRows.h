#pragma once

#include <QString>

class RowCells;
class RowItem;
class RowTree;

// Cells and rows shared by the ping and trace pages.
namespace ToolRows {

// One cell with `text` and `image`: host rows, pending rows, failures.
RowCells OneCell(const QString& text, int image);

// Deletes the top-level row `row` unless it is gone already: the user may
// delete a row, and MaxItems trim it, while a run goes on, after which the
// handle may point at freed memory. Only compared, never read, until found
// among the tree's rows. Caller holds the tree's lock.
void DeleteIfListed(RowTree& tree, RowItem* row);

} // namespace ToolRows
