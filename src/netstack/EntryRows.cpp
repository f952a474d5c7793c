#include "netstack/EntryRows.h"

#include "pages/InfoPage.h"

bool EntryRows::Fit(InfoPage& page, int entries)
{
    RowTree& tree = page.GetWorkerTree();
    if (tree.GetChildCount(ROW_ROOT) == entries)
        return false;
    page.PrepareWorkerTree();
    const RowCells empty(tree.GetColumnCount());
    for (int i = 0; i < entries; ++i)
        tree.InsertItem(empty);
    return true;
}
