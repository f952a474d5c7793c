#include "pages/PageWorker.h"

#include "pages/PageIds.h"
#include "core/AppMessages.h"

#include <QCoreApplication>

#include <sys/resource.h>
#include <unistd.h>

#include <system_error>

namespace {

// Lower priorities become nice values of the thread; Linux lets an ordinary
// user lower but not raise them, so higher ones stay normal.
void ApplyThreadPriority(int priority)
{
    int nice = 0;
    if (priority <= PageWorker::kPriorityIdle)
        nice = 19;
    else if (priority < 0)
        nice = -priority * 5;
    if (nice > 0)
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), nice);
}

// Each list update or bind holds one share of the updating count while it
// runs, so it ends only its own.
class UpdatingShare
{
public:
    explicit UpdatingShare(std::atomic<int>& count) : m_count(count) { ++m_count; }
    ~UpdatingShare() { --m_count; }
    UpdatingShare(const UpdatingShare&) = delete;
    UpdatingShare& operator=(const UpdatingShare&) = delete;

private:
    std::atomic<int>& m_count;
};

} // namespace

PageWorker::PageWorker(int pageId, WorkerProc worker, int threadPriority)
    : m_nPageId(pageId), m_pfnWorker(worker), m_threadPriority(threadPriority)
{
    const PageColumns columns = ColumnsOfPage(pageId);
    m_displayTree.SetColumnCount(columns.count);
    for (int col = 0; col < columns.count; ++col)
        m_displayTree.SetColumnHeader(col, columns.stringIds[col]);
    m_displayTree.SetLock(&m_updateLock);
}

PageWorker::~PageWorker()
{
    Shutdown();
}

void PageWorker::ServeEventsWhile(const std::function<bool()>& condition)
{
    while (condition()) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void PageWorker::SetLimits(const PageLimits& limits)
{
    m_displayTree.SetMaxItems(limits.maxItems);
}

void PageWorker::UpdateView(int)
{
    const UpdatingShare updating(m_updating);
    auto apply = [this] {
        std::lock_guard lock(m_updateLock);
        if (!m_attached)
            m_displayTree.DiscardChanges();
        else if (!m_displayTree.IsAborted())
            ApplyUpdate();
    };
    if (QCoreApplication* app = QCoreApplication::instance()) {
        BlockingUiCall(app, apply,
                       [this] { return m_destroying.load() || m_displayTree.IsAborted(); });
    } else {
        apply(); // no event loop anywhere: this thread is the only one
    }
}

void PageWorker::ApplyUpdate()
{
    m_displayTree.UpdateList();
}

void PageWorker::Attach(OutputList* list)
{
    const UpdatingShare updating(m_updating);
    std::lock_guard lock(m_updateLock);
    m_attached = true;
    m_displayTree.AttachList(list);
    m_displayTree.RebuildList();
}

int PageWorker::Start(const QVariant&, const QVariant&)
{
    {
        std::lock_guard lock(m_busyLock);
        if (m_busy)
            return kStartBusy;
        if (m_destroying.load() || !m_pfnWorker)
            return kStartFailed;
        m_busy = true;
    }
    {
        std::lock_guard lock(m_stopLock);
        m_stopRequested = false;
    }
    std::lock_guard threadLock(m_threadLock);
    // A previous worker cleared busy as its last act: it is returning.
    if (m_thread.joinable())
        m_thread.join();
    try {
        m_thread = std::thread([this, worker = m_pfnWorker, priority = m_threadPriority] {
            ApplyThreadPriority(priority);
            worker(this);
        });
    } catch (const std::system_error&) {
        // Without a thread nobody would ever clear busy.
        std::lock_guard lock(m_busyLock);
        m_busy = false;
        return kStartFailed;
    }
    return kStarted;
}

bool PageWorker::IsAttached() const
{
    std::lock_guard lock(m_updateLock);
    return m_attached;
}

void PageWorker::Detach()
{
    if (IsUpdating()) {
        m_displayTree.SetAbort(true);
        ServeEventsWhile([this] { return IsUpdating(); });
    }
    std::lock_guard lock(m_updateLock);
    m_attached = false;
}

void PageWorker::RequestStop()
{
    std::lock_guard lock(m_stopLock);
    m_stopRequested = true;
    m_stopWake.notify_all();
}

bool PageWorker::IsStopRequested() const
{
    std::lock_guard lock(m_stopLock);
    return m_stopRequested;
}

bool PageWorker::WaitForStop(std::chrono::milliseconds duration)
{
    std::unique_lock lock(m_stopLock);
    return m_stopWake.wait_for(lock, duration, [this] { return m_stopRequested; });
}

bool PageWorker::OnWorkerDone()
{
    {
        std::lock_guard lock(m_stopLock);
        m_stopRequested = false;
    }
    bool destroying = false;
    int pageId = 0;
    {
        std::lock_guard lock(m_busyLock);
        m_busy = false;
        destroying = m_destroying.load();
        pageId = m_nPageId;
    }
    // The page may be gone from here on: only locals below.
    if (destroying)
        return false;
    return PostAppMessage(WM_PAGE_DONE, pageId, 0);
}

bool PageWorker::IsBusy() const
{
    std::lock_guard lock(m_busyLock);
    return m_busy;
}

bool PageWorker::IsUpdating() const
{
    std::lock_guard lock(m_updatingLock);
    return m_updating.load() > 0;
}

std::unique_lock<std::recursive_mutex> PageWorker::LockUpdate()
{
    return std::unique_lock<std::recursive_mutex>(m_updateLock);
}

void PageWorker::Shutdown()
{
    bool busy = false;
    {
        std::lock_guard lock(m_busyLock);
        busy = m_busy;
        m_destroying.store(true);
    }
    if (busy) {
        RequestStop();
        ServeEventsWhile([this] { return IsBusy(); });
    }
    JoinFinishedThread();
}

void PageWorker::JoinFinishedThread()
{
    std::lock_guard lock(m_threadLock);
    if (m_thread.joinable())
        m_thread.join();
}
