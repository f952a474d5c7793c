#include "tools/SchedulePage.h"

#include "core/AppMessages.h"
#include "pages/PageIds.h"
#include "tools/ScanRange.h"

#include <utility>

namespace {

std::size_t At(int tool)
{
    const int index = ScheduleTools::Index(tool);
    Q_ASSERT(index >= 0);
    return std::size_t(index < 0 ? 0 : index);
}

} // namespace

SchedulePage::SchedulePage(std::shared_ptr<ScheduleClock> clock)
    : PageWorker(kPageSchedule, &SchedulePage::Worker, kPriorityIdle), m_clock(std::move(clock))
{
    SchedulePage::LoadSettings();
}

SchedulePage::~SchedulePage()
{
    Close();
    bool unsaved = false;
    {
        std::lock_guard lock(m_lock);
        unsaved = m_unsaved;
    }
    if (unsaved)
        SaveSettings();
}

void SchedulePage::LoadSettings()
{
    const QDateTime now = m_clock->Now();
    std::lock_guard lock(m_lock);
    for (int tool : ScheduleTools::kIds)
        m_schedules[At(tool)].Load(ScheduleTools::Word(tool), now);
    m_unsaved = false;
    ++m_changes;
    m_wake.notify_all();
}

void SchedulePage::SaveSettings()
{
    std::lock_guard lock(m_lock);
    for (int tool : ScheduleTools::kIds)
        m_schedules[At(tool)].Save(ScheduleTools::Word(tool));
    m_unsaved = false;
}

void SchedulePage::RequestStop()
{
    {
        std::lock_guard lock(m_lock);
        for (RunState& run : m_runs) {
            if (run.running)
                run.stopRequested = true;
        }
    }
    PageWorker::RequestStop();
    Wake();
}

ToolSchedule SchedulePage::Schedule(int tool) const
{
    std::lock_guard lock(m_lock);
    return m_schedules[At(tool)];
}

void SchedulePage::SetSchedule(int tool, const ToolSchedule& schedule)
{
    std::lock_guard lock(m_lock);
    m_schedules[At(tool)] = schedule;
    m_unsaved = true;
    ++m_changes;
    m_wake.notify_all();
}

bool SchedulePage::IsRunning(int tool) const
{
    std::lock_guard lock(m_lock);
    return m_runs[At(tool)].running;
}

bool SchedulePage::IsToolStopRequested(int tool) const
{
    std::lock_guard lock(m_lock);
    return m_runs[At(tool)].stopRequested;
}

void SchedulePage::RequestToolStop(int tool)
{
    std::lock_guard lock(m_lock);
    m_runs[At(tool)].stopRequested = true;
}

void SchedulePage::SetPending(int tool)
{
    std::lock_guard lock(m_lock);
    m_runs[At(tool)].pending = true;
}

bool SchedulePage::IsPending(int tool) const
{
    std::lock_guard lock(m_lock);
    return m_runs[At(tool)].pending;
}

bool SchedulePage::TakePending(int tool)
{
    std::lock_guard lock(m_lock);
    return std::exchange(m_runs[At(tool)].pending, false);
}

void SchedulePage::ClearRunState(int tool)
{
    std::lock_guard lock(m_lock);
    RunState& run = m_runs[At(tool)];
    run.running = false;
    run.stopRequested = false;
    run.pending = false;
    // The schedule may have come due while the run went on.
    ++m_changes;
    m_wake.notify_all();
}

std::optional<QString> SchedulePage::NextListAddress(int tool)
{
    std::lock_guard lock(m_lock);
    RunState& run = m_runs[At(tool)];
    const QStringList& hosts = m_schedules[At(tool)].hosts;
    if (run.listCursor < hosts.size())
        return hosts.at(run.listCursor++);
    run.listCursor = 0;
    return std::nullopt;
}

std::optional<ScanAddress> SchedulePage::NextRangeAddress(int tool)
{
    std::lock_guard lock(m_lock);
    RunState& run = m_runs[At(tool)];
    const auto [first, last] = m_schedules[At(tool)].Range();
    int errorId = 0;
    const std::optional<ScanRange> range = ScanRange::Make(first, last, errorId);
    if (!range || run.rangeIndex + 1 >= range->Count())
        return std::nullopt;
    return range->At(++run.rangeIndex);
}

bool SchedulePage::Fire(int tool)
{
    if (!HasAppMessageReceiver())
        return false;
    {
        std::lock_guard lock(m_lock);
        RunState& run = m_runs[At(tool)];
        run.running = true;
        run.stopRequested = false;
        run.pending = false;
        run.listCursor = 0;
        run.rangeIndex = 0;
    }
    bool handled = false;
    SendAppMessage(WM_SCHEDULE_START, tool, 0, {}, &handled);
    // The window went away meanwhile: nobody will ever end this run.
    if (!handled)
        ClearRunState(tool);
    return handled;
}

int SchedulePage::Worker(PageWorker* page)
{
    auto* scheduler = dynamic_cast<SchedulePage*>(page);
    if (!scheduler)
        return -1;
    scheduler->Run();
    scheduler->OnWorkerDone();
    return 0;
}

void SchedulePage::Run()
{
    std::unique_lock lock(m_lock);
    while (!IsStopRequested()) {
        const QDateTime due = Pass(lock);
        const quint64 seen = m_changes;
        // A stop asked for before `seen` was read has been seen here, one
        // asked for later wakes the sleep.
        if (IsStopRequested())
            break;
        m_clock->SleepUntil(lock, m_wake, due, [this, seen] { return m_changes != seen; });
    }
}

QDateTime SchedulePage::Pass(std::unique_lock<std::mutex>& lock)
{
    for (int tool : ScheduleTools::kIds) {
        ToolSchedule& schedule = m_schedules[At(tool)];
        const RunState& run = m_runs[At(tool)];
        if (!schedule.enabled || run.running || run.pending)
            continue;
        const QDateTime now = m_clock->Now();
        if (schedule.nextTime > now)
            continue;
        m_unsaved = true;
        // The schedule moves on before the tool is asked for, so that
        // nothing the window does meanwhile is overwritten afterwards.
        if (!schedule.repeat) {
            schedule.enabled = false;
        } else {
            schedule.nextTime = schedule.NextAfter(now);
            if (schedule.hasStopTime && (schedule.stopTime <= schedule.nextTime || schedule.stopTime <= now))
                schedule.enabled = false;
        }
        lock.unlock();
        Fire(tool);
        lock.lock();
    }
    QDateTime due;
    for (int tool : ScheduleTools::kIds) {
        const ToolSchedule& schedule = m_schedules[At(tool)];
        const RunState& run = m_runs[At(tool)];
        if (schedule.enabled && !run.running && !run.pending && (!due.isValid() || schedule.nextTime < due))
            due = schedule.nextTime;
    }
    return due;
}

void SchedulePage::Wake()
{
    std::lock_guard lock(m_lock);
    ++m_changes;
    m_wake.notify_all();
}
