#include "MessageRecorder.h"

#include "core/AppMessages.h"
#include "core/BlockingUiCall.h"
#include "core/EventWait.h"

#include <QtTest>

#include <atomic>
#include <thread>

namespace {

// A worker thread whose end the test can wait for while serving events.
class Worker
{
public:
    template <typename F> explicit Worker(F body)
        : m_thread([this, body] {
              body();
              m_done = true;
          })
    {
    }
    ~Worker() { m_thread.join(); }
    bool Done() const { return m_done; }

private:
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

} // namespace

class TestAppMessages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { SetAppMessageReceiver(nullptr); }

    void messageNumbers()
    {
        const std::pair<int, int> numbers[] = {
            {WM_NAVIGATION_SELECT, 0x401}, {WM_SET_STATUS_TEXT, 0x7E9}, {WM_PAGE_DONE, 0x7EA},
            {WM_VIEW_CONTEXT_MENU, 0x7EB}, {WM_SCHEDULE_START, 0x7EC}, {WM_TRAFFIC, 0x7ED}};
        for (auto [message, value] : numbers) {
            QCOMPARE(message, value);
            QVERIFY(message >= QEvent::User && message <= QEvent::MaxUser);
            QCOMPARE(int(AppMessageEvent(message, 0, 0).type()), value);
        }
    }

    void postFromAnyThread()
    {
        QVERIFY(!PostAppMessage(WM_PAGE_DONE, 1, 0));
        MessageRecorder receiver;
        QVERIFY(HasAppMessageReceiver());
        bool posted = false;
        {
            Worker worker([&] { posted = PostAppMessage(WM_SET_STATUS_TEXT, 2, 7, "12 KB"); });
        }
        QVERIFY(posted);
        QVERIFY(receiver.All().isEmpty()); // posted, not sent
        QTRY_COMPARE(receiver.All().size(), 1);
        const MessageRecorder::Seen& seen = receiver.All().first();
        QCOMPARE(seen.message, WM_SET_STATUS_TEXT);
        QCOMPARE(seen.wParam, qintptr(2));
        QCOMPARE(seen.lParam, qintptr(7));
        QCOMPARE(seen.text, QStringLiteral("12 KB"));

        SetAppMessageReceiver(nullptr);
        QVERIFY(!PostAppMessage(WM_PAGE_DONE, 1, 0));
    }

    void sendFromWorkerWaitsForTheHandler()
    {
        MessageRecorder receiver;
        qintptr result = 0;
        bool handled = false;
        Worker worker([&] { result = SendAppMessage(WM_SCHEDULE_START, 21, 0, {}, &handled); });
        QTRY_VERIFY(worker.Done());
        QVERIFY(handled);
        QCOMPARE(result, qintptr(42));
        QCOMPARE(receiver.All().size(), 1);
        QVERIFY(receiver.All().first().onOwnThread);
    }

    void sendOnTheUiThreadIsDirect()
    {
        MessageRecorder receiver;
        bool handled = false;
        QCOMPARE(SendAppMessage(WM_TRAFFIC, 3, 0, {}, &handled), qintptr(6));
        QVERIFY(handled);
        QCOMPARE(receiver.All().size(), 1);
    }

    void sendNeverHangsWhenTheReceiverGoes_data()
    {
        QTest::addColumn<bool>("destroy");
        QTest::newRow("unregistered") << false;
        QTest::newRow("destroyed") << true;
    }

    void sendNeverHangsWhenTheReceiverGoes()
    {
        QFETCH(bool, destroy);
        auto* receiver = new MessageRecorder;
        bool handled = true;
        std::atomic<bool> sending{false};
        Worker worker([&] {
            sending = true;
            SendAppMessage(WM_SET_STATUS_TEXT, 2, 0, "x", &handled);
        });
        while (!sending)
            std::this_thread::yield();
        // The UI thread is busy elsewhere and never serves the call.
        if (destroy) {
            delete receiver;
        } else {
            SetAppMessageReceiver(nullptr);
        }
        QElapsedTimer timer;
        timer.start();
        while (!worker.Done() && timer.elapsed() < 10000)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        QVERIFY(worker.Done());
        QVERIFY(!handled);
        QCoreApplication::processEvents(); // a late delivery must find nothing
        if (!destroy) {
            QVERIFY(receiver->All().isEmpty());
            delete receiver;
        }
        QVERIFY(!HasAppMessageReceiver());
    }

    void sendWithoutReceiver()
    {
        bool handled = true;
        Worker worker([&] { SendAppMessage(WM_PAGE_DONE, 1, 0, {}, &handled); });
        QTRY_VERIFY(worker.Done());
        QVERIFY(!handled);
    }

    void blockingCallGivesUpBeforeItRuns()
    {
        std::stop_source giveUp;
        std::atomic<bool> waiting{false};
        bool ran = false;
        bool result = true;
        Worker worker([&] {
            waiting = true;
            result = BlockingUiCall(QCoreApplication::instance(), [&] { ran = true; }, giveUp.get_token());
        });
        while (!waiting)
            std::this_thread::yield();
        giveUp.request_stop();
        while (!worker.Done())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        QVERIFY(!result);
        QCoreApplication::processEvents();
        QVERIFY(!ran);
    }

    void eventWaitServesEventsUntilAChangeWakesIt()
    {
        EventWait wait;
        bool done = false;
        bool served = false;
        QTimer::singleShot(0, [&] { served = true; });
        Worker worker([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const auto lock = wait.Lock();
            done = true;
            wait.Wake();
        });
        wait.Until([&] { return done; });
        QVERIFY(served);
    }
};

QTEST_GUILESS_MAIN(TestAppMessages)
#include "tst_appmessages.moc"
