#pragma once

#include "MakeCells.h"

#include "pages/InfoPage.h"
#include "pages/PageIds.h"

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

using Clock = std::chrono::steady_clock;

// An information page whose pass writes `rows` rows tagged with the pass
// number, taking `passMs` of work; it records when each pass starts.
class CountingPage : public InfoPage
{
public:
    enum Mode { kPeriodic, kOnce };

    static constexpr int kRefreshPeriodMs = 100;

    explicit CountingPage(Mode mode = kPeriodic, int pageId = kPageIpStats, bool keepsRunning = false)
        : InfoPage(pageId, mode == kPeriodic ? Runs::Periodically : Runs::Once, keepsRunning)
    {
        SetColumns({51400, 51401});
        SetRefreshPeriod(kRefreshPeriodMs);
    }

    void SetRefreshPeriod(int ms) { SetLimits({GeneralSettings::kDefaultMaxItems, ms}); }

    int Start(const QVariant& first = {}, const QVariant& second = {}) override
    {
        const int started = InfoPage::Start(first, second);
        if (started == kStarted)
            ++workersStarted;
        return started;
    }

    std::atomic<int> workersStarted{0};
    std::atomic<int> passes{0};
    std::atomic<int> rows{10};
    std::atomic<int> passMs{0};
    std::atomic<int> failFromPass{-1}; // passes from this one on fail
    // Rows the worker tree held when the last pass began.
    std::atomic<int> rowsFound{-1};
    // Hidden while it keeps running: read nothing, only count the pass.
    std::atomic<bool> hiddenReadsNothing{false};
    std::atomic<int> behindPasses{0};

    std::vector<Clock::time_point> PassStarts() const
    {
        std::lock_guard lock(m_timesLock);
        return m_passStarts;
    }
    std::vector<Clock::time_point> PassEnds() const
    {
        std::lock_guard lock(m_timesLock);
        return m_passEnds;
    }

    bool BuildPassBehind(RowTree& tree) override
    {
        if (!hiddenReadsNothing)
            return InfoPage::BuildPassBehind(tree);
        ++behindPasses;
        return true;
    }

    bool BuildPass(RowTree& tree) override
    {
        rowsFound = tree.GetChildCount(ROW_ROOT);
        const int pass = passes.load();
        {
            std::lock_guard lock(m_timesLock);
            m_passStarts.push_back(Clock::now());
        }
        if (failFromPass >= 0 && pass >= failFromPass)
            return false;
        tree.DeleteAllItems();
        const int count = rows.load();
        for (int i = 0; i < count; ++i) {
            if (IsStopRequested())
                return false;
            tree.InsertItem(MakeCells({QStringLiteral("row %1").arg(i), QString::number(pass)}));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(passMs.load()));
        {
            std::lock_guard lock(m_timesLock);
            m_passEnds.push_back(Clock::now());
        }
        ++passes;
        return true;
    }

private:
    mutable std::mutex m_timesLock;
    std::vector<Clock::time_point> m_passStarts;
    std::vector<Clock::time_point> m_passEnds;
};

// A tool page: its worker appends chunks of rows to the display tree under
// the update lock and pushes each chunk, until stopped or `chunks` are done.
class PushingToolPage : public PageWorker
{
public:
    explicit PushingToolPage(int chunks = 1000000, int chunkRows = 2000,
                             int priority = kPriorityBelowNormal)
        : PageWorker(kPageScan, &Proc, priority), m_chunks(chunks), m_chunkRows(chunkRows)
    {
        SetColumns({62601, 62602, 62603});
    }

    void SaveSettings() override {}
    void LoadSettings() override {}
    void ClearRows() override
    {
        auto lock = LockUpdate();
        GetDisplayTree().DeleteAllItems();
    }

    std::atomic<int> pushed{0};
    std::atomic<int> niceSeen{-100};

private:
    static int Proc(PageWorker* worker)
    {
        auto* page = static_cast<PushingToolPage*>(worker);
        page->niceSeen = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
        for (int chunk = 0; chunk < page->m_chunks && !page->IsStopRequested(); ++chunk) {
            {
                auto lock = page->LockUpdate();
                RowTree& tree = page->GetDisplayTree();
                for (int i = 0; i < page->m_chunkRows; ++i) {
                    RowItem* host = tree.InsertItem(MakeCells({QStringLiteral("host %1").arg(chunk), "", ""}));
                    if (i % 10 == 0)
                        tree.InsertItem(MakeCells({"port", "", ""}), host);
                }
            }
            page->UpdateView(0);
            ++page->pushed;
        }
        page->OnWorkerDone();
        return 0;
    }

    int m_chunks;
    int m_chunkRows;
};
