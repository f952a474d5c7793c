#include "tools/ToolRows.h"

#include "pages/RowTree.h"

RowCells ToolRows::OneCell(const QString& text, int image)
{
    RowCells cells(1);
    cells.SetText(0, text);
    cells.SetImage(image);
    return cells;
}

void ToolRows::DeleteIfListed(RowTree& tree, RowItem* row)
{
    for (RowItem* item = tree.GetChildItem(ROW_ROOT); item; item = tree.GetNextSiblingItem(item)) {
        if (item == row) {
            tree.DeleteItem(item);
            return;
        }
    }
}
