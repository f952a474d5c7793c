#include "pages/WorkerLoop.h"

#include "pages/InfoPage.h"

#include <chrono>

int WorkerLoop::RunPeriodic(InfoPage* page, const BuildPass& buildPass, const Prepare& prepare)
{
    if (!page)
        return -1;
    using Clock = std::chrono::steady_clock;
    Clock::time_point previousPass = Clock::now();
    RowTree& tree = page->GetWorkerTree();
    if (prepare)
        prepare(tree);
    else
        page->PrepareWorkerTree();

    for (;;) {
        if (!buildPass(tree))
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

int WorkerLoop::RunOnce(InfoPage* page, const BuildPass& buildPass)
{
    if (!page)
        return -1;
    page->PrepareWorkerTree();
    RowTree& tree = page->GetWorkerTree();
    if (buildPass(tree))
        page->UpdateView(0);
    tree.DiscardChanges();
    page->OnWorkerDone();
    return 0;
}
