#include "pages/WorkerLoop.h"

#include "pages/InfoPage.h"

#include <chrono>

namespace {

// One pass; false ends the loop. A page that keeps running while hidden
// reads then only what it reports, and no list waits for its rows.
bool RunPass(InfoPage* page, RowTree& tree)
{
    const bool behind = page->KeepsRunning() && !page->IsAttached();
    const bool whole = behind ? page->BuildPassBehind(tree) : page->BuildPass(tree);
    page->SetWorkerTreeWhole(whole);
    if (!whole)
        return false;
    if (!behind)
        page->UpdateView(0);
    // No list ever shows the worker tree: free this pass's deleted rows.
    tree.DiscardChanges();
    return true;
}

} // namespace

int WorkerLoop::RunPeriodic(InfoPage* page)
{
    if (!page)
        return -1;
    using Clock = std::chrono::steady_clock;
    Clock::time_point previousPass = Clock::now();
    RowTree& tree = page->GetWorkerTree();
    // A page shown again goes on from the rows of its last whole pass: an
    // unchanged table then changes no row at all.
    if (!page->WorkerTreeWhole())
        page->PrepareWorkerTree();

    for (;;) {
        if (!RunPass(page, tree))
            break;
        if (page->IsStopRequested())
            break;
        const auto period = std::chrono::milliseconds(page->GetRefreshPeriod());
        const auto elapsed = Clock::now() - previousPass;
        if (elapsed < period) {
            if (page->WaitForStop(std::chrono::ceil<std::chrono::milliseconds>(period - elapsed)))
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
