#pragma once

class PageWorker;
class OutputList;

// Runs an information page's worker for exactly one pass while `list` shows
// the page, as the window would, and returns once the worker has ended: the
// page's display tree and the list then hold that pass. A periodic page is
// asked to stop while it hands its first pass over, so it never sleeps.
//
// UI thread of a QCoreApplication only. The first call binds the page to
// `list`; every call starts the worker, so a later call merges a fresh pass
// into the rows already listed.
class OnePass
{
public:
    // False when no pass reached the list (the system read failed).
    static bool Run(PageWorker& page, OutputList& list);
};
