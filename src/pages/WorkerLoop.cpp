#include "pages/WorkerLoop.h"

#include "pages/InfoPage.h"

#include <chrono>

int WorkerLoop::RunPeriodic(InfoPage* page)
{
    if (!page)
        return -1;
    using Clock = std::chrono::steady_clock;
    Clock::time_point previousPass = Clock::now();
    RowTree& tree = page->GetWorkerTree();
    page->PrepareWorkerTree();

    for (;;) {
        if (!page->BuildPass(tree))
            break;
        page->UpdateView(0);
        // No list ever shows the worker tree: free this pass's deleted rows.
        tree.DiscardChanges();
        if (page->IsStopRequested())
            break;
        const auto period = std::chrono::milliseconds(page->GetRefreshPeriod());
        const auto elapsed = Clock::now() - previousPass;
        if (elapsed < period) {
            page->WaitForStop(std::chrono::ceil<std::chrono::milliseconds>(period - elapsed));
            if (page->IsStopRequested())
                break;
        }
        previousPass = Clock::now();
    }
    page->OnWorkerDone();
    return 0;
}

int WorkerLoop::RunOnce(InfoPage* page, bool keepRows)
{
    if (!page)
        return -1;
    if (!keepRows)
        page->PrepareWorkerTree();
    RowTree& tree = page->GetWorkerTree();
    if (page->BuildPass(tree))
        page->UpdateView(0);
    tree.DiscardChanges();
    page->OnWorkerDone();
    return 0;
}
