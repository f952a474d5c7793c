#pragma once

#include <functional>

class InfoPage;
class RowTree;

// The worker procedures of the information pages, around a page's own
// "build one pass" step. The step fills the worker tree and returns false
// when the system query failed or it saw a stop request; the loop then ends
// and the display keeps the rows of the last good pass.
class WorkerLoop
{
public:
    using BuildPass = std::function<bool(RowTree& workerTree)>;
    using Prepare = std::function<void(RowTree& workerTree)>;

    // Passes start every "RefreshPeriod" ms (at once after a longer pass)
    // until a stop request. `prepare` runs once before the first pass; by
    // default the worker tree is reset to the page's columns. Returns 0, or
    // -1 without a page.
    static int RunPeriodic(InfoPage* page, const BuildPass& buildPass, const Prepare& prepare = {});
    // One pass on a freshly reset worker tree.
    static int RunOnce(InfoPage* page, const BuildPass& buildPass);
};
