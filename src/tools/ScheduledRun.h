#pragma once

class PageSet;

// The scheduler's steps that the window carries out on its UI thread: a
// tool started on its schedule's target (WM_SCHEDULE_START), and the run
// going on through a range or a list as each tool run ends (WM_PAGE_DONE).
// Tools are named by their page ids (20, 21, 22); the pages come from the
// window's page set.
class ScheduledRun
{
public:
    enum class Outcome {
        Started,  // the tool runs on the schedule's first target
        Pending,  // the tool was busy: started once its run has ended
        NotStarted, // nothing to start, or no worker: the run is over
    };

    static Outcome Start(const PageSet& pages, int tool);
    // The tool's run has ended. True when the scheduled run goes on (the
    // tool runs again); otherwise the scheduled run is over and its state
    // cleared. A start that found the tool busy is carried out here, once.
    static bool Continue(const PageSet& pages, int tool);
    // The user stops the tool: a scheduled run in progress goes no further.
    static void NoteStop(const PageSet& pages, int tool);
};
