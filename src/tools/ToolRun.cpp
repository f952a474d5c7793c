#include "tools/ToolRun.h"

#include "pages/OutputList.h"
#include "pages/RowItem.h"

ToolRun::Result ToolRun::Once(HostToolPage& page, const QString& host, const RunOverrides& overrides)
{
    Result result;
    OutputList list;
    page.Attach(&list);
    const int trimmedBefore = page.GetDisplayTree().TrimmedCount();
    result.started = page.StartRun(host, overrides) == PageWorker::kStarted;
    if (result.started) {
        // The worker hands each update to this thread: serve them until it ends.
        page.WaitUntilIdle();
        result.reached = page.LastRunReached();
    }
    {
        auto lock = page.LockUpdate();
        const RowTree& tree = page.GetDisplayTree();
        // As the list shows them: a setting may hide the last columns.
        for (int col = 0; col < tree.GetColumnCount() - page.HiddenColumnCount(); ++col)
            result.headers << tree.GetColumnHeader(col);
        for (const RowItem* row : list.Items())
            result.rows.append({row->Cells(), row->Indent()});
        result.leftOut = tree.TrimmedCount() - trimmedBefore;
    }
    page.Detach();
    return result;
}
