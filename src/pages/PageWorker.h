#pragma once

#include "core/EventWait.h"
#include "pages/PageLimits.h"
#include "pages/RowTree.h"

#include <QList>
#include <QStringList>
#include <QVariant>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

class GraphModel;
class OutputList;
class PageWorker;

// Owns a page: stops its worker for good, and waits for it, before the page
// is destroyed, while the derived page's members are still alive.
struct PageDeleter
{
    void operator()(PageWorker* page) const;
};
using PagePtr = std::unique_ptr<PageWorker, PageDeleter>;
template <class Page>
using PagePtrOf = std::unique_ptr<Page, PageDeleter>;

template <class Page, class... Args>
PagePtrOf<Page> MakePage(Args&&... args)
{
    return PagePtrOf<Page>(new Page(std::forward<Args>(args)...));
}

// Base of every page: the worker thread protocol, the page's locks and flags,
// and the display tree that the output list shows while the page is on
// screen.
//
// Pages are owned through PagePtr (MakePage). Threads: Attach, Detach,
// Start, Close and destruction happen on the UI thread. A worker builds its
// rows and calls UpdateView, which hands the list update to the UI thread
// with one blocking call, and ends with OnWorkerDone. Workers change the
// display tree only inside LockUpdate() in short sections (tool pages as
// they go, information pages when UpdateView merges a pass), never while
// waiting for the UI thread.
class PageWorker
{
public:
    using WorkerProc = int (*)(PageWorker* page);

    static constexpr int kPriorityNormal = 0;
    static constexpr int kPriorityBelowNormal = -1;
    static constexpr int kPriorityIdle = -15;

    // What Start returns: non-zero when a worker is running afterwards.
    static constexpr int kStartFailed = 0;
    static constexpr int kStartBusy = 1;
    static constexpr int kStarted = 2;

    PageWorker(int pageId, WorkerProc worker, int threadPriority = kPriorityNormal);
    // Closes too, for a page not owned through PagePtr: too late for a
    // worker that still uses the derived page's members.
    virtual ~PageWorker();
    PageWorker(const PageWorker&) = delete;
    PageWorker& operator=(const PageWorker&) = delete;

    virtual void SaveSettings() = 0;
    virtual void LoadSettings() = 0;
    virtual void ClearRows() = 0;
    // Pushes the display tree's queued changes into the list (InfoPage merges
    // the worker tree first, on the worker thread). From a worker it blocks until the UI thread has
    // done it, or gives up when the page is detached or destroyed meanwhile.
    virtual void UpdateView(int unused = 0);
    virtual void Attach(OutputList* list);
    // Non-zero when a worker runs afterwards: kStartBusy (nothing started)
    // or kStarted. Tool pages take their target from the arguments.
    virtual int Start(const QVariant& first = {}, const QVariant& second = {});
    virtual bool IsAttached() const;
    // Calls off a list update that waits for the UI thread and returns once
    // no update of this page is on its way; serves no events.
    virtual void Detach();
    virtual void RequestStop();
    virtual bool IsStopRequested() const;
    // The worker's last call: clears stop and busy and, unless the page is
    // closing, posts WM_PAGE_DONE. Returns whether it was posted.
    virtual bool OnWorkerDone();
    virtual bool IsBusy() const;
    virtual bool IsUpdating() const;
    // Whether the worker goes on while the page is hidden; the view starts
    // such pages at once.
    virtual bool KeepsRunning() const { return false; }

    // From any thread; the trees and the next pass follow at once.
    virtual void SetLimits(const PageLimits& limits);
    // The header string ids of the page's table (its catalogue line's); set
    // once, before the page is first started or shown.
    void SetColumns(const QList<int>& headerIds);
    const QList<int>& Columns() const { return m_columns; }
    // How many of the last columns a setting hides now: they are left out of
    // the list, the saved file and the copy.
    virtual int HiddenColumnCount() const { return 0; }

    // The page's own commands (its catalogue line names them), on the UI
    // thread with the first selected row of the display tree, null for none.
    virtual bool CanRun(int commandId, const RowItem* row);
    // The question to ask (Yes/No) before it runs; 0 runs it at once.
    virtual int ConfirmTextId(int commandId, const RowItem* row);
    // The question itself: by default the text of ConfirmTextId; empty runs
    // the command at once.
    virtual QString ConfirmText(int commandId, const RowItem* row);
    // What the status bar says about it afterwards; empty for nothing.
    virtual QString Run(int commandId, RowItem* row);
    // A command to offer right after `commandId` ran (its question is the
    // offer); 0 for none.
    virtual int NextCommand(int) { return 0; }

    // A tool page's earlier targets, most recent first: the view offers them
    // in its host box.
    virtual QStringList TargetHistory() const { return {}; }

    // A live graph the view shows under the page's list, null for none. The
    // page owns it and feeds it from its worker; the view highlights the
    // series whose group is the selected row's top-level text (column 0).
    virtual GraphModel* Graph() { return nullptr; }

    int PageId() const { return m_nPageId; }
    RowTree& GetDisplayTree() { return m_displayTree; }

    // For workers: sleeps up to `duration`, waking at once on a stop
    // request or a WakeWorker. True when a stop was requested.
    bool WaitForStop(std::chrono::milliseconds duration);
    // Ends the worker's current or next sleep at once: the page wants a pass
    // now (it was shown again).
    void WakeWorker();
    // UI thread: serves events until the worker has ended.
    void WaitUntilIdle();

    // Asks the worker to stop for good: from now on Start starts nothing,
    // no WM_PAGE_DONE is posted and a pending list update is called off.
    // Returns at once; Close waits.
    void BeginClose();
    // BeginClose, then waits (serving the UI thread's events) for the worker
    // to end. Idempotent; PageDeleter calls it.
    void Close();

    // The page's update lock (recursive): workers hold it while they change
    // the display tree; the list and the page's commands hold it while they
    // read the tree.
    std::unique_lock<std::recursive_mutex> LockUpdate();

protected:
    // Runs inside UpdateView under the update lock while attached, on the
    // worker thread (on the UI thread when the list was bound only after the
    // worker looked): the costly part of an update, copying a pass's rows
    // into the display tree, so that the UI thread only lists what changed.
    virtual void PrepareUpdate() {}
    // Runs on the UI thread under the update lock while attached.
    virtual void ApplyUpdate();

    void SetWorkerProc(WorkerProc worker) { m_pfnWorker = worker; }
    void SetThreadPriority(int priority) { m_threadPriority = priority; }

private:
    class UpdatingShare;

    void JoinFinishedThread();

    // Flags in the order the page protocol names them.
    bool m_stopRequested = false; // m_stopLock
    bool m_wakeRequested = false; // m_stopLock
    bool m_busy = false;          // m_state
    bool m_attached = false;      // m_updateLock
    // Updates and binds in progress: a count, so that a bind on the UI
    // thread cannot end a worker's update that overlaps it.
    int m_updating = 0; // m_state
    mutable std::mutex m_stopLock;
    mutable std::recursive_mutex m_updateLock;
    int m_nPageId;
    WorkerProc m_pfnWorker;
    RowTree m_displayTree;
    QList<int> m_columns;
    bool m_closing = false; // m_state
    int m_threadPriority;

    // Busy, updating and closing, with the waits for them.
    EventWait m_state;
    // Stopped to call off the list updates waiting for the UI thread;
    // replaced after each Detach, never after closing. m_state.
    std::stop_source m_cancelHandOver;
    std::condition_variable m_stopWake; // with m_stopLock
    std::mutex m_threadLock;            // Start vs. Close
    std::thread m_thread;
};
