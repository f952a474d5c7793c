#include "pages/PageWorker.h"

#include "core/AppMessages.h"
#include "core/BlockingUiCall.h"
#include "util/StringTable.h"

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

} // namespace

// Each list update or bind holds one share of the updating count while it
// runs, so it ends only its own.
class PageWorker::UpdatingShare
{
public:
    explicit UpdatingShare(PageWorker& page) : m_page(page)
    {
        const auto lock = m_page.m_state.Lock();
        ++m_page.m_updating;
        m_cancel = m_page.m_cancelHandOver.get_token();
        // A Detach waiting meanwhile calls this one off.
        m_page.m_state.Wake();
    }
    ~UpdatingShare()
    {
        const auto lock = m_page.m_state.Lock();
        --m_page.m_updating;
        m_page.m_state.Wake();
    }
    UpdatingShare(const UpdatingShare&) = delete;
    UpdatingShare& operator=(const UpdatingShare&) = delete;

    // Stopped when the update is called off.
    std::stop_token Cancel() const { return m_cancel; }

private:
    PageWorker& m_page;
    std::stop_token m_cancel;
};

PageWorker::PageWorker(int pageId, WorkerProc worker, int threadPriority)
    : m_nPageId(pageId), m_pfnWorker(worker), m_threadPriority(threadPriority)
{
    m_displayTree.SetLock(&m_updateLock);
}

void PageDeleter::operator()(PageWorker* page) const
{
    if (!page)
        return;
    page->Close();
    delete page;
}

PageWorker::~PageWorker()
{
    Close();
}

void PageWorker::SetLimits(const PageLimits& limits)
{
    m_displayTree.SetMaxItems(limits.maxItems);
}

void PageWorker::SetColumns(const QList<int>& headerIds)
{
    m_columns = headerIds;
    std::lock_guard lock(m_updateLock);
    m_displayTree.SetColumns(headerIds);
}

bool PageWorker::CanRun(int, const RowItem*)
{
    return false;
}

int PageWorker::ConfirmTextId(int, const RowItem*)
{
    return 0;
}

QString PageWorker::ConfirmText(int commandId, const RowItem* row)
{
    const int id = ConfirmTextId(commandId, row);
    return id != 0 ? LoadString(id) : QString();
}

QString PageWorker::Run(int, RowItem*)
{
    return {};
}

void PageWorker::UpdateView(int)
{
    const UpdatingShare updating(*this);
    bool prepared = false;
    {
        std::lock_guard lock(m_updateLock);
        if (m_attached && !m_displayTree.IsAborted()) {
            PrepareUpdate();
            prepared = true;
        }
    }
    auto apply = [this, prepared] {
        std::lock_guard lock(m_updateLock);
        if (!m_attached) {
            m_displayTree.DiscardChanges();
        } else if (!m_displayTree.IsAborted()) {
            // Attached only after the worker looked (a page starts its
            // worker before it binds the list).
            if (!prepared)
                PrepareUpdate();
            ApplyUpdate();
        }
    };
    if (QCoreApplication* app = QCoreApplication::instance())
        BlockingUiCall(app, apply, updating.Cancel());
    else
        apply(); // no event loop anywhere: this thread is the only one
}

void PageWorker::ApplyUpdate()
{
    m_displayTree.UpdateList();
}

void PageWorker::Attach(OutputList* list)
{
    const UpdatingShare updating(*this);
    std::lock_guard lock(m_updateLock);
    m_attached = true;
    m_displayTree.AttachList(list);
    m_displayTree.RebuildList();
}

int PageWorker::Start(const QVariant&, const QVariant&)
{
    {
        const auto lock = m_state.Lock();
        if (m_busy)
            return kStartBusy;
        if (m_closing || !m_pfnWorker)
            return kStartFailed;
        m_busy = true;
    }
    {
        std::lock_guard lock(m_stopLock);
        m_stopRequested = false;
        m_wakeRequested = false;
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
        const auto lock = m_state.Lock();
        m_busy = false;
        m_state.Wake();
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
    // A called-off update returns at once, and one already running runs on
    // this thread: nothing here needs events served. An update that begins
    // while this waits would wait for this thread in turn: its start wakes
    // the wait, which calls it off too.
    m_state.BlockUntil([this] {
        if (m_updating == 0)
            return true;
        m_displayTree.SetAbort(true);
        m_cancelHandOver.request_stop();
        if (!m_closing)
            m_cancelHandOver = std::stop_source();
        return false;
    });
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
    m_stopWake.wait_for(lock, duration, [this] { return m_stopRequested || m_wakeRequested; });
    m_wakeRequested = false;
    return m_stopRequested;
}

void PageWorker::WakeWorker()
{
    std::lock_guard lock(m_stopLock);
    m_wakeRequested = true;
    m_stopWake.notify_all();
}

void PageWorker::WaitUntilIdle()
{
    m_state.Until([this] { return !m_busy; });
}

bool PageWorker::OnWorkerDone()
{
    {
        std::lock_guard lock(m_stopLock);
        m_stopRequested = false;
    }
    bool closing = false;
    int pageId = 0;
    {
        const auto lock = m_state.Lock();
        m_busy = false;
        closing = m_closing;
        pageId = m_nPageId;
        m_state.Wake();
    }
    // The page may be gone from here on: only locals below.
    if (closing)
        return false;
    return PostAppMessage(WM_PAGE_DONE, pageId, 0);
}

bool PageWorker::IsBusy() const
{
    const auto lock = m_state.Lock();
    return m_busy;
}

bool PageWorker::IsUpdating() const
{
    const auto lock = m_state.Lock();
    return m_updating > 0;
}

std::unique_lock<std::recursive_mutex> PageWorker::LockUpdate()
{
    return std::unique_lock<std::recursive_mutex>(m_updateLock);
}

void PageWorker::BeginClose()
{
    bool busy = false;
    {
        const auto lock = m_state.Lock();
        m_closing = true;
        m_cancelHandOver.request_stop();
        busy = m_busy;
    }
    if (busy)
        RequestStop();
}

void PageWorker::Close()
{
    BeginClose();
    // Served events: the worker may be waiting for this thread (a status
    // text, an error box) before it can notice the stop.
    WaitUntilIdle();
    JoinFinishedThread();
}

void PageWorker::JoinFinishedThread()
{
    std::lock_guard lock(m_threadLock);
    if (m_thread.joinable())
        m_thread.join();
}
