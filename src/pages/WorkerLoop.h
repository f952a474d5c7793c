#pragma once

class InfoPage;

// The worker procedures of the information pages, around the page's own
// BuildPass. A pass fills the worker tree and returns false when the system
// query failed or it saw a stop request; the loop then ends and the display
// keeps the rows of the last good pass.
class WorkerLoop
{
public:
    // The worker tree is reset to the page's columns first. Passes start
    // every "RefreshPeriod" ms (at once after a longer pass) until a stop
    // request. Returns 0, or -1 without a page.
    static int RunPeriodic(InfoPage* page);
    // One pass; on a freshly reset worker tree unless `keepRows`, so that a
    // cell the pass leaves alone keeps the text of the previous showing.
    static int RunOnce(InfoPage* page, bool keepRows);
};
