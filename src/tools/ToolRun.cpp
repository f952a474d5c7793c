#include "tools/ToolRun.h"

#include "pages/PlainOutputList.h"
#include "pages/RowItem.h"

#include <QEventLoop>
#include <QTimer>

namespace {

constexpr int kBusyPollMs = 1;

} // namespace

ToolRun::Result ToolRun::Once(HostToolPage& page, const QString& host, const RunOverrides& overrides)
{
    Result result;
    PlainOutputList list;
    page.Attach(&list);
    result.started = page.StartRun(host, overrides) == PageWorker::kStarted;
    if (result.started) {
        // The worker hands each update to this thread: serve them until it ends.
        QEventLoop loop;
        QTimer poll;
        poll.setTimerType(Qt::PreciseTimer);
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (!page.IsBusy())
                loop.quit();
        });
        poll.start(kBusyPollMs);
        if (page.IsBusy())
            loop.exec();
        result.reached = page.LastRunReached();
    }
    {
        auto lock = page.LockUpdate();
        const RowTree& tree = page.GetDisplayTree();
        for (int col = 0; col < tree.GetColumnCount(); ++col)
            result.headers << tree.GetColumnHeader(col);
        for (const RowItem* row : list.Items())
            result.rows.append({row->Cells(), row->Indent()});
    }
    page.Detach();
    return result;
}
