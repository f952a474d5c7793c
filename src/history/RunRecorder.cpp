#include "history/RunRecorder.h"

#include "history/HistorySettings.h"
#include "history/RunCapture.h"
#include "pages/PageIds.h"
#include "pages/PageSet.h"
#include "pages/RowTree.h"

#include <utility>

RunRecorder::RunRecorder(const PageSet& pages, QObject* parent, const QString& storePath)
    : QObject(parent)
    , m_pages(pages)
    , m_store(storePath)
{
    for (int tool : RunTools::kAll)
        MarkPage(tool, m_marks[tool]);
}

RunRecorder::~RunRecorder() = default;

void RunRecorder::MarkPage(int tool, Mark& mark) const
{
    PageWorker* page = m_pages.Page(tool);
    if (!page)
        return;
    auto lock = page->LockUpdate();
    mark.rows = page->GetDisplayTree().GetCount();
    mark.trimmed = page->GetDisplayTree().TrimmedCount();
}

void RunRecorder::RunStarted(int tool, RunOrigin origin)
{
    const auto mark = m_marks.find(tool);
    PageWorker* page = m_pages.Page(tool);
    if (mark == m_marks.end() || !page)
        return;
    if (page->IsBusy()) {
        mark->second.next = origin;
        return;
    }
    mark->second.started = QDateTime::currentDateTime();
    mark->second.origin = origin;
    // Rows the user deleted since the last run are not this run's.
    MarkPage(tool, mark->second);
}

void RunRecorder::RunEnded(int tool)
{
    const auto found = m_marks.find(tool);
    PageWorker* page = m_pages.Page(tool);
    if (found == m_marks.end() || !page)
        return;
    Mark& mark = found->second;
    int rows = 0;
    int trimmed = 0;
    {
        auto lock = page->LockUpdate();
        rows = page->GetDisplayTree().GetCount();
        trimmed = page->GetDisplayTree().TrimmedCount();
    }
    // A ping or trace that ran added its host row; one that could not start
    // added nothing, and the last row is an earlier run's. A scan of hosts
    // that all stayed silent may add nothing and is a run all the same.
    if (tool != kPageScan && rows == mark.rows && trimmed == mark.trimmed)
        return;
    RunRecord run;
    run.tool = tool;
    run.origin = mark.origin;
    run.ended = QDateTime::currentDateTime();
    run.started = mark.started.isValid() ? mark.started : run.ended;
    run.settings = RunCapture::SettingsOf(*page);
    run.columns = RunCapture::ColumnsOf(*page);
    run.rows = tool == kPageScan ? RunCapture::LastRows(*page, rows - mark.rows + trimmed - mark.trimmed)
                                 : RunCapture::LastHostRun(*page);
    run.target = RunCapture::TargetOf(*page, run.rows);
    // The next run of a scheduled range or list, or one postponed while
    // this one ran, starts now.
    mark.started = run.ended;
    if (mark.next)
        mark.origin = *std::exchange(mark.next, std::nullopt);
    MarkPage(tool, mark);

    if (!m_opened) {
        m_opened = true;
        if (!m_store.Open()) {
            Q_EMIT Problem(m_store.ErrorText());
            return;
        }
        if (!m_store.Notice().isEmpty())
            Q_EMIT Problem(m_store.Notice());
    }
    if (!m_store.IsOpen())
        return;
    const HistorySettings settings = HistorySettings::Load();
    if (m_store.Store(run, settings.keepRuns, settings.keepDays) != RunStore::Result::Stored) {
        Q_EMIT Problem(m_store.ErrorText());
        return;
    }
    Q_EMIT Stored(run.id);
    if (run.origin == RunOrigin::Schedule)
        CompareWithPrevious(run);
}

void RunRecorder::CompareWithPrevious(const RunRecord& run)
{
    const std::optional<qint64> previous = m_store.Previous(run);
    if (!previous)
        return;
    const std::optional<RunRecord> before = m_store.Load(*previous);
    if (!before)
        return;
    const HistorySettings settings = HistorySettings::Load();
    const QList<RunDiff::Change> changes =
        RunDiff::Compare(*before, run, {settings.rttThreshold, settings.lossThreshold});
    if (!changes.isEmpty())
        Q_EMIT Changed(*before, run, changes);
}
