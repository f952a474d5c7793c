#pragma once

#include "history/RunDiff.h"
#include "history/RunRecord.h"
#include "history/RunStore.h"

#include <QDateTime>
#include <QObject>

#include <map>
#include <memory>
#include <optional>

class PageSet;

// Keeps every run of the window's tools in the history: told when a tool
// starts and when its run has ended (UI thread, before the scheduler goes on
// to a range's or list's next address), it reads the run off the page and
// stores it. A scheduled run is compared with the one before it of the same
// schedule and target.
class RunRecorder : public QObject
{
    Q_OBJECT

public:
    explicit RunRecorder(const PageSet& pages, QObject* parent = nullptr,
                         const QString& storePath = RunStore::DefaultPath());
    ~RunRecorder() override;

    // Before the tool's Start. While the tool is busy, `origin` is kept for
    // the run that starts when the current one ends.
    void RunStarted(int tool, RunOrigin origin);
    // A run that ends without its start being told is the next address of a
    // scheduled range or list: it started as the run before it ended.
    void RunEnded(int tool);

Q_SIGNALS:
    void Stored(qint64 id);
    // A scheduled run differs from the previous run of its schedule.
    void Changed(const RunRecord& before, const RunRecord& after, const QList<RunDiff::Change>& changes);
    // Something the user must hear of: a damaged history moved aside, a full disk.
    void Problem(const QString& text);

private:
    struct Mark
    {
        QDateTime started;
        RunOrigin origin = RunOrigin::Hand;
        int rows = 0;    // rows of the page's tree then
        int trimmed = 0; // rows MaxItems had trimmed then
        std::optional<RunOrigin> next; // of a start postponed while busy
    };

    void MarkPage(int tool, Mark& mark) const;
    void CompareWithPrevious(const RunRecord& run);

    const PageSet& m_pages;
    RunStore m_store;
    bool m_opened = false;
    std::map<int, Mark> m_marks;
};
