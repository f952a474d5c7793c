#include "MessageRecorder.h"
#include "TestList.h"
#include "TestPages.h"

#include "pages/WorkerLoop.h"

#include <QtTest>

#include <memory>

namespace {

constexpr int kGenerousMs = 10000; // only a hang exceeds this

// What the list model does while painting: read every listed row's texts
// under the tree's lock.
int ReadListedRows(const TestList& list, RowTree& tree)
{
    auto lock = tree.Lock();
    int chars = 0;
    for (RowItem* row : list.Items())
        chars += static_cast<int>(row->Cells().Text(0).size());
    return chars;
}

qint64 MsBetween(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(b - a).count();
}

} // namespace

class TestPageWorker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void attachStartsOneWorkerAndShowsItsRows()
    {
        MessageRecorder mainWindow;
        TestList list;
        auto pageOwner = MakePage<CountingPage>();
        CountingPage& page = *pageOwner;
        page.passMs = 100;
        page.Attach(&list);
        QVERIFY(page.IsBusy());
        QTRY_COMPARE(page.workersStarted.load(), 1);
        QVERIFY(page.IsAttached());
        QTRY_COMPARE(list.GetItemCount(), 10);
        QCOMPARE(list.Texts(1).first(), QStringLiteral("0"));
        QTRY_VERIFY(list.Texts(1).first() != QStringLiteral("0")); // later passes arrive
        // The rows change when the worker merges them, before it hands the
        // list update over: let that hand-over end, so that the worker is in
        // its next pass.
        QTRY_VERIFY(!page.IsUpdating());

        // Hidden and shown again before the worker noticed the stop: no new
        // worker, and the old one ends after its pass.
        page.Detach();
        QVERIFY(!page.IsAttached());
        page.Attach(&list);
        QCOMPARE(page.workersStarted.load(), 1);
        QTRY_VERIFY(!page.IsBusy());
        QTRY_COMPARE(mainWindow.Count(WM_PAGE_DONE, kPageIpStats), 1);

        // Shown while idle: exactly one new worker.
        page.Detach();
        page.Attach(&list);
        QTRY_COMPARE(page.workersStarted.load(), 2);
    }

    void startOnABusyPageStartsNothing()
    {
        MessageRecorder mainWindow;
        auto pageOwner = MakePage<PushingToolPage>(1000000, 10);
        PushingToolPage& page = *pageOwner;
        QCOMPARE(page.Start("host"), PageWorker::kStarted);
        QCOMPARE(page.Start("other"), PageWorker::kStartBusy);
        QVERIFY(page.IsBusy());
        page.RequestStop();
        QVERIFY(page.IsStopRequested());
        QTRY_VERIFY(!page.IsBusy());
        QVERIFY(!page.IsStopRequested()); // a stop lasts until the worker ends
        QTRY_COMPARE(mainWindow.Count(WM_PAGE_DONE, kPageScan), 1);
        QCOMPARE(page.Start(), PageWorker::kStarted);
        page.RequestStop();
        QTRY_VERIFY(!page.IsBusy());
    }

    void pageWithoutWorkerStartsNothing()
    {
        class Idle : public PageWorker
        {
        public:
            Idle() : PageWorker(kPageSchedule, nullptr, kPriorityIdle) {}
            void SaveSettings() override {}
            void LoadSettings() override {}
            void ClearRows() override {}
        } page;
        QCOMPARE(page.Start(), PageWorker::kStartFailed);
        QVERIFY(!page.IsBusy());
        QCOMPARE(WorkerLoop::RunPeriodic(nullptr), -1);
        QCOMPARE(WorkerLoop::RunOnce(nullptr, false), -1);
    }

    void threadPriorities_data()
    {
        QTest::addColumn<int>("priority");
        QTest::addColumn<int>("nice");
        QTest::newRow("normal") << int(PageWorker::kPriorityNormal) << 0;
        QTest::newRow("below normal") << int(PageWorker::kPriorityBelowNormal) << 5;
        QTest::newRow("idle") << int(PageWorker::kPriorityIdle) << 19;
    }

    void threadPriorities()
    {
        QFETCH(int, priority);
        QFETCH(int, nice);
        QCOMPARE(getpriority(PRIO_PROCESS, 0), 0);
        auto pageOwner = MakePage<PushingToolPage>(1, 1, priority);
        PushingToolPage& page = *pageOwner;
        page.Start();
        QTRY_VERIFY(!page.IsBusy());
        QCOMPARE(page.niceSeen.load(), nice);
    }

    void hiddenPagesStopUnlessTheyKeepRunning_data()
    {
        QTest::addColumn<bool>("keepsRunning");
        QTest::newRow("statistics page") << false;
        QTest::newRow("connections page") << true;
    }

    void hiddenPagesStopUnlessTheyKeepRunning()
    {
        QFETCH(bool, keepsRunning);
        MessageRecorder mainWindow;
        TestList list;
        auto pageOwner = MakePage<CountingPage>(CountingPage::kPeriodic, kPageTcpConnections, keepsRunning);
        CountingPage& page = *pageOwner;
        page.Attach(&list);
        QTRY_VERIFY(page.passes >= 1);
        page.Detach();
        if (keepsRunning) {
            const int passes = page.passes;
            QTRY_VERIFY(page.passes >= passes + 3);
            QVERIFY(page.IsBusy());
            QCOMPARE(mainWindow.Count(WM_PAGE_DONE, kPageTcpConnections), 0);
        } else {
            QTRY_VERIFY(!page.IsBusy());
            QTRY_COMPARE(mainWindow.Count(WM_PAGE_DONE, kPageTcpConnections), 1);
        }
    }

    // The view starts it hidden: it reads only what its hidden pass reads
    // and hands nothing to a list; shown, it reads at once, not a period on.
    void keptRunningPageCatchesUpWhenShown()
    {
        MessageRecorder mainWindow;
        TestList list;
        auto pageOwner = MakePage<CountingPage>(CountingPage::kPeriodic, kPageTcpConnections, true);
        CountingPage& page = *pageOwner;
        page.hiddenReadsNothing = true;
        page.Start();
        QTRY_VERIFY(page.behindPasses >= 2);
        QCOMPARE(page.passes.load(), 0);
        page.SetRefreshPeriod(600000);
        QTest::qWait(3 * CountingPage::kRefreshPeriodMs); // asleep now, for ten minutes
        const int behind = page.behindPasses;
        page.Attach(&list);
        QTRY_COMPARE(list.GetItemCount(), 10);
        QCOMPARE(page.passes.load(), 1);
        QCOMPARE(page.behindPasses.load(), behind);
        page.Detach();
        QVERIFY(page.IsBusy());
        QCOMPARE(mainWindow.Count(WM_PAGE_DONE, kPageTcpConnections), 0);
    }

    // A new worker goes on from the rows of the last whole pass (an unchanged
    // table then changes nothing); after a failed pass it starts over.
    void pageShownAgainGoesOnFromItsRows()
    {
        TestList list;
        auto pageOwner = MakePage<CountingPage>();
        CountingPage& page = *pageOwner;
        page.SetRefreshPeriod(600000); // one pass per showing
        const auto showOnce = [&page, &list](int passes) {
            page.Attach(&list);
            QTRY_VERIFY(page.passes >= passes || !page.IsBusy());
            page.Detach();
            QTRY_VERIFY(!page.IsBusy());
        };
        showOnce(1);
        QCOMPARE(page.rowsFound.load(), 0);
        showOnce(page.passes + 1);
        QCOMPARE(page.rowsFound.load(), 10);

        page.failFromPass = page.passes.load();
        showOnce(page.passes + 1);
        page.failFromPass = -1;
        showOnce(page.passes + 1);
        QCOMPARE(page.rowsFound.load(), 0);
        QCOMPARE(list.GetItemCount(), 10);
    }

    void failingQueryKeepsTheLastGoodRows()
    {
        MessageRecorder mainWindow;
        TestList list;
        auto pageOwner = MakePage<CountingPage>();
        CountingPage& page = *pageOwner;
        page.failFromPass = 2;
        page.Attach(&list);
        QTRY_VERIFY(!page.IsBusy());
        QCOMPARE(page.passes.load(), 2);
        QCOMPARE(list.GetItemCount(), 10);
        QCOMPARE(list.Texts(1).first(), QStringLiteral("1"));
        QTRY_COMPARE(mainWindow.Count(WM_PAGE_DONE, kPageIpStats), 1);
    }

    void oneShotPageRebuildsWhenShownAgain()
    {
        MessageRecorder mainWindow;
        TestList list;
        auto pageOwner = MakePage<CountingPage>(CountingPage::kOnce, kPageHost);
        CountingPage& page = *pageOwner;
        page.Attach(&list);
        QTRY_COMPARE(mainWindow.Count(WM_PAGE_DONE, kPageHost), 1);
        QCOMPARE(list.Texts(1), QStringList(10, "0"));
        QCOMPARE(page.passes.load(), 1);
        page.Detach();
        page.rows = 4;
        page.Attach(&list);
        QTRY_COMPARE(mainWindow.Count(WM_PAGE_DONE, kPageHost), 2);
        QCOMPARE(list.Texts(1), QStringList(4, "1"));
        QCOMPARE(page.workersStarted.load(), 2);
    }

    void passesFollowTheRefreshPeriod()
    {
        TestList list;
        auto pageOwner = MakePage<CountingPage>();
        CountingPage& page = *pageOwner;
        page.Attach(&list);
        QTRY_VERIFY_WITH_TIMEOUT(page.passes >= 6, kGenerousMs);
        page.Detach();
        QTRY_VERIFY(!page.IsBusy());
        const auto starts = page.PassStarts();
        QList<qint64> intervals;
        for (size_t i = 1; i < starts.size(); ++i) {
            intervals << MsBetween(starts[i - 1], starts[i]);
            QVERIFY2(intervals.last() >= 95, qPrintable(QString::number(intervals.last())));
        }
        // "RefreshPeriod" 100, not the default 500: most passes near 100 ms.
        std::sort(intervals.begin(), intervals.end());
        QVERIFY2(intervals.at(intervals.size() / 2) < 300, qPrintable(QString::number(intervals.at(intervals.size() / 2))));
    }

    void aLongPassIsFollowedAtOnce()
    {
        TestList list;
        auto pageOwner = MakePage<CountingPage>();
        CountingPage& page = *pageOwner;
        page.SetRefreshPeriod(300);
        page.passMs = 450;
        page.Attach(&list);
        QTRY_VERIFY_WITH_TIMEOUT(page.passes >= 3, kGenerousMs);
        page.Detach();
        QTRY_VERIFY(!page.IsBusy());
        const auto starts = page.PassStarts();
        const auto ends = page.PassEnds();
        // Waiting a period after the pass would leave a 300 ms gap.
        for (size_t i = 1; i < ends.size() && i < starts.size(); ++i)
            QVERIFY2(MsBetween(ends[i - 1], starts[i]) < 200, qPrintable(QString::number(MsBetween(ends[i - 1], starts[i]))));
    }

    void stopWakesASleepingWorker()
    {
        TestList list;
        auto pageOwner = MakePage<CountingPage>();
        CountingPage& page = *pageOwner;
        page.SetRefreshPeriod(600000);
        page.Attach(&list);
        QTRY_COMPARE(page.passes.load(), 1);
        QTest::qWait(50); // asleep now, for ten minutes
        QElapsedTimer timer;
        timer.start();
        page.Detach();
        QTRY_VERIFY_WITH_TIMEOUT(!page.IsBusy(), kGenerousMs);
        QVERIFY(timer.elapsed() < kGenerousMs);
        QCOMPARE(page.passes.load(), 1);
    }

    void hidingDuringLargeUpdatesNeverDeadlocks()
    {
        MessageRecorder mainWindow;
        TestList list;
        auto infoOwner = MakePage<CountingPage>(CountingPage::kPeriodic, kPageInterfaceStats, true);
        CountingPage& info = *infoOwner;
        info.rows = 4000;
        info.SetRefreshPeriod(0);
        auto toolOwner = MakePage<PushingToolPage>();
        PushingToolPage& tool = *toolOwner;
        tool.Start("192.0.2.1");
        QElapsedTimer worst;
        qint64 worstMs = 0;
        for (int round = 0; round < 30; ++round) {
            PageWorker& shown = round % 2 ? static_cast<PageWorker&>(info) : tool;
            PageWorker& hidden = round % 2 ? static_cast<PageWorker&>(tool) : info;
            shown.Attach(&list);
            QCOMPARE(list.BoundTree(), &shown.GetDisplayTree());
            for (int i = 0; i < 5; ++i) {
                QCoreApplication::processEvents();
                ReadListedRows(list, shown.GetDisplayTree());
                QTest::qWait(2);
            }
            worst.start();
            shown.Detach();
            worstMs = std::max(worstMs, worst.elapsed());
            QVERIFY(!hidden.IsAttached());
        }
        QVERIFY2(worstMs < kGenerousMs, qPrintable(QString::number(worstMs)));
        QVERIFY(tool.pushed > 0);
        QVERIFY(info.passes > 0);
        QVERIFY(tool.IsBusy());
        QVERIFY(info.IsBusy()); // keeps running while hidden

        // Shown again, the list holds exactly the display tree's rows.
        tool.Attach(&list);
        {
            auto lock = tool.LockUpdate();
            QCOMPARE(list.GetItemCount(), tool.GetDisplayTree().GetCount());
        }
        tool.Detach();
    }

    void showingDuringAPendingUpdateKeepsItInProgress()
    {
        // The worker's hand-over waits for the UI thread, which shows the page
        // first: hiding it afterwards must still see that update and wait.
        TestList list;
        auto toolOwner = MakePage<PushingToolPage>(1, 10);
        PushingToolPage& tool = *toolOwner;
        tool.Start();
        while (!tool.IsUpdating())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        tool.Attach(&list);
        QVERIFY(tool.IsUpdating());
        tool.Detach();
        QVERIFY(!tool.IsUpdating());
        QVERIFY(!tool.IsAttached());
    }

    void destructionWaitsAndPostsNoDone_data()
    {
        QTest::addColumn<bool>("attached");
        QTest::addColumn<bool>("serveBeforeDestroy");
        QTest::newRow("hidden") << false << true;
        QTest::newRow("shown") << true << true;
        // The worker sits in a hand-over the UI thread has not served.
        QTest::newRow("shown, hand-over pending") << true << false;
    }

    void destructionWaitsAndPostsNoDone()
    {
        QFETCH(bool, attached);
        QFETCH(bool, serveBeforeDestroy);
        MessageRecorder mainWindow;
        TestList list;
        auto tool = MakePage<PushingToolPage>();
        auto info = MakePage<CountingPage>(CountingPage::kPeriodic, kPageTcpConnections, true);
        info->rows = 2000;
        tool->Start();
        if (attached)
            tool->Attach(&list);
        info->Start();
        if (serveBeforeDestroy) {
            QTRY_VERIFY(tool->pushed >= 2 && info->passes >= 2);
        } else {
            while (!tool->IsUpdating() || info->passes < 1)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        QElapsedTimer timer;
        timer.start();
        tool.reset();
        info.reset();
        QVERIFY(timer.elapsed() < kGenerousMs);
        QTest::qWait(50);
        QCOMPARE(mainWindow.Count(WM_PAGE_DONE, kPageScan), 0);
        QCOMPARE(mainWindow.Count(WM_PAGE_DONE, kPageTcpConnections), 0);
        QCOMPARE(list.BoundTree(), nullptr); // the shown tree unbound itself
    }

    void noMainWindowNoDone()
    {
        auto pageOwner = MakePage<CountingPage>(CountingPage::kOnce);
        CountingPage& page = *pageOwner;
        QVERIFY(!HasAppMessageReceiver());
        page.Start();
        QTRY_VERIFY(!page.IsBusy());
        QVERIFY(!page.OnWorkerDone());
    }
};

QTEST_GUILESS_MAIN(TestPageWorker)
#include "tst_pageworker.moc"
