// The scheduler on a clock the tests move: the stored schedules, when they
// fire, and how a scheduled run goes through its targets. Local time is
// Europe/Berlin, so daylight-saving changes are known dates.
#include "ManualClock.h"

#include "core/AppMessages.h"
#include "core/Profile.h"
#include "netstack/IpHelper.h"
#include "pages/PageCatalogue.h"
#include "pages/PageSet.h"
#include "pages/RowTree.h"
#include "platform/FakeIcmp.h"
#include "platform/LinuxIpHelper.h"
#include "platform/PlatformModules.h"
#include "tools/DateTimeRecord.h"
#include "tools/HostToolPage.h"
#include "tools/PingPage.h"
#include "tools/ScheduledRun.h"
#include "tools/SchedulePage.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTest>

#include <arpa/inet.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>

namespace {

const QString kSection = QStringLiteral("Settings\\Schedule");
const QDateTime kNoon(QDate(2026, 6, 1), QTime(12, 0), Qt::LocalTime);

QDateTime Local(int y, int m, int d, int h, int min, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s), Qt::LocalTime);
}

QString Dotted(quint32 address)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address >> 24)
        .arg((address >> 16) & 0xFF)
        .arg((address >> 8) & 0xFF)
        .arg(address & 0xFF);
}

// A range end as the scanner takes it: an IPv4 number or an IPv6 text.
QString Text(const QVariant& end)
{
    return end.typeId() == QMetaType::QString ? end.toString() : Dotted(end.toUInt());
}

// A host tool that keeps the hosts it ran on; while `hold` is set a run
// lasts until it is cleared or the run is stopped.
class RecordingHostPage : public HostToolPage
{
public:
    explicit RecordingHostPage(int pageId)
        : HostToolPage(pageId, &Work, QStringLiteral("Test\\History%1").arg(pageId))
    {
    }
    void SaveSettings() override {}
    void LoadSettings() override {}

    QStringList Targets() const
    {
        std::lock_guard lock(m_lock);
        return m_targets;
    }
    std::atomic<bool> hold{false};

private:
    static int Work(PageWorker* page)
    {
        auto* self = static_cast<RecordingHostPage*>(page);
        {
            std::lock_guard lock(self->m_lock);
            self->m_targets << self->Host();
        }
        while (self->hold && !self->WaitForStop(std::chrono::milliseconds(5))) {
        }
        self->OnWorkerDone();
        return 0;
    }

    mutable std::mutex m_lock;
    QStringList m_targets;
};

// The scanner's side: the ranges it was started on.
class RecordingScanPage : public PageWorker
{
public:
    RecordingScanPage() : PageWorker(kPageScan, &Work) {}
    void SaveSettings() override {}
    void LoadSettings() override {}
    void ClearRows() override {}
    int Start(const QVariant& first, const QVariant& last) override
    {
        if (IsBusy())
            return kStartBusy;
        targets << Text(first) + u'-' + Text(last);
        return PageWorker::Start();
    }
    QStringList targets; // UI thread

private:
    static int Work(PageWorker* page)
    {
        page->OnWorkerDone();
        return 0;
    }
};

// Stands in for the main window: starts what the scheduler asks for and
// goes on as each tool run ends, as the view does.
class Window : public QObject
{
public:
    explicit Window(const PageSet* pages = nullptr) : m_pages(pages) { SetAppMessageReceiver(this); }
    ~Window() override { SetAppMessageReceiver(nullptr); }

    QList<int> fired;
    QList<int> ended; // tools whose scheduled run is over

    bool event(QEvent* event) override
    {
        auto* message = dynamic_cast<AppMessageEvent*>(event);
        if (!message)
            return QObject::event(event);
        const int tool = int(message->WParam());
        if (message->Message() == WM_SCHEDULE_START) {
            fired << tool;
            if (m_pages)
                ScheduledRun::Start(*m_pages, tool);
        } else if (message->Message() == WM_PAGE_DONE && m_pages && ScheduleTools::Index(tool) >= 0) {
            if (!ScheduledRun::Continue(*m_pages, tool))
                ended << tool;
        }
        return true;
    }

private:
    const PageSet* m_pages;
};

// A schedule due at `next`, run once, on a single host.
ToolSchedule Once(const QDateTime& next, const QString& host = QStringLiteral("10.0.0.9"))
{
    ToolSchedule schedule;
    schedule.enabled = true;
    schedule.singleAddress = host;
    schedule.startTime = schedule.stopTime = schedule.nextTime = next;
    return schedule;
}

ToolSchedule Repeat(const QDateTime& next, int interval, int unit)
{
    ToolSchedule schedule = Once(next);
    schedule.repeat = true;
    schedule.interval = interval;
    schedule.intervalUnit = unit;
    return schedule;
}

// The scheduler, its clock and the tool pages, as the window holds them.
struct Pages
{
    explicit Pages(const QDateTime& now, bool stubs = true) : clock(std::make_shared<ManualClock>(now))
    {
        auto clockCopy = clock;
        catalogue.Add({.pageId = kPageSchedule, .create = [clockCopy] { return MakePage<SchedulePage>(clockCopy); }});
        if (stubs) {
            catalogue.Add({.pageId = kPageScan, .create = [] { return MakePage<RecordingScanPage>(); }});
            for (int id : {kPagePing, kPageTrace})
                catalogue.Add({.pageId = id, .create = [id] { return MakePage<RecordingHostPage>(id); }});
        }
    }
    void Make() { set = std::make_unique<PageSet>(catalogue, PageLimits{}); }

    SchedulePage& Scheduler() const { return *dynamic_cast<SchedulePage*>(set->Page(kPageSchedule)); }
    RecordingHostPage& Host(int id) const { return *dynamic_cast<RecordingHostPage*>(set->Page(id)); }
    RecordingScanPage& Scan() const { return *dynamic_cast<RecordingScanPage*>(set->Page(kPageScan)); }

    std::shared_ptr<ManualClock> clock;
    PageCatalogue catalogue;
    std::unique_ptr<PageSet> set;
};

} // namespace

class TestScheduler : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        QSettings(QString::fromLatin1(Profile::kOrganization), QString::fromLatin1(Profile::kApplication)).clear();
        Profile::Reopen();
    }

    void records_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<double>("days");
        QTest::newRow("epoch") << Local(1899, 12, 30, 0, 0) << 0.0;
        QTest::newRow("noon on day 1") << Local(1899, 12, 31, 12, 0) << 1.5;
        QTest::newRow("before the epoch") << Local(1899, 12, 29, 6, 0) << -1.25;
        QTest::newRow("2000") << Local(2000, 1, 1, 0, 0) << 36526.0;
        QTest::newRow("summer time") << Local(2026, 7, 1, 18, 0) << 46204.75;
    }

    // Days since 30 December 1899 in local time, both ways.
    void records()
    {
        QFETCH(QDateTime, time);
        QFETCH(double, days);
        QCOMPARE(DateTimeRecord::ToDays(time), days);
        QCOMPARE(DateTimeRecord::FromDays(days), time);
        const std::optional<QDateTime> decoded = DateTimeRecord::Decode(DateTimeRecord::Encode(time));
        QVERIFY(decoded);
        QCOMPARE(*decoded, time);
    }

    // Little-endian double, then a status of 0; a record that is not one
    // reads as nothing. A time of day a hair short of a second is rounded.
    void recordBytes()
    {
        const QByteArray record = DateTimeRecord::Encode(Local(2000, 1, 1, 0, 0));
        QCOMPARE(record.toHex(), QByteArray("00000000c0d5e14000000000"));
        QByteArray badStatus = record;
        badStatus[8] = 1;
        QByteArray notANumber = record;
        notANumber.replace(0, 8, QByteArray::fromHex("000000000000f87f"));
        for (const QByteArray& bad : {badStatus, notANumber, record.left(8), QByteArray()})
            QVERIFY(!DateTimeRecord::Decode(bad));
        QCOMPARE(DateTimeRecord::FromDays(36526.5 - 1e-9), Local(2000, 1, 1, 12, 0));
    }

    // Every value under its own name, read back unchanged for all three
    // tools (trace's end and next times included), after a restart.
    void settingsSurviveARestart()
    {
        ToolSchedule schedules[3];
        for (int i = 0; i < 3; ++i) {
            ToolSchedule& s = schedules[i];
            s.enabled = i != 1;
            s.addressSource = i;
            s.singleAddress = QStringLiteral("host%1").arg(i);
            s.rangeStart = 0x0A000001u + quint32(i);
            s.rangeEnd = 0xFFFFFFF0u + quint32(i);
            if (i == 1)
                s.SetRange(QStringLiteral("fe80::1%lo"), QStringLiteral("fe80::ff"));
            s.hosts = QStringList{QStringLiteral("a%1").arg(i), QStringLiteral("b")}.mid(0, i + 1);
            s.startTime = Local(2030, 1, 2 + i, 3, 4, 5);
            s.stopTime = Local(2031, 3, 29 + i, 4, 30);
            s.nextTime = Local(2032, 10, 25, 2, 30 + i);
            s.repeat = i != 0;
            s.interval = 65535 - i;
            s.intervalUnit = 3 - i;
            s.hasStopTime = i == 2;
        }
        {
            Pages pages(kNoon);
            pages.Make();
            for (int i = 0; i < 3; ++i)
                pages.Scheduler().SetSchedule(ScheduleTools::kIds[i], schedules[i]);
        }
        QCOMPARE(Profile::GetBinary(kSection, QStringLiteral("Trace End Time")).size(), 12);
        QCOMPARE(Profile::GetBinary(kSection, QStringLiteral("Trace Next Time")), DateTimeRecord::Encode(schedules[2].nextTime));
        QCOMPARE(Profile::GetInt(kSection, QStringLiteral("Ping Loop Inteval"), 0), 65534);
        QCOMPARE(Profile::GetInt(kSection, QStringLiteral("Scanner Loop Inteval Type"), 0), 3);
        QCOMPARE(Profile::GetString(kSection, QStringLiteral("Trace Address List 1")), QStringLiteral("b"));
        QCOMPARE(Profile::GetUInt(kSection, QStringLiteral("Scanner End Address"), 0), 0xFFFFFFF0u);
        // An IPv6 range in its own text values; an IPv4 one stored as ever.
        QCOMPARE(Profile::GetString(kSection, QStringLiteral("Ping Start IPv6 Address")), QStringLiteral("fe80::1%lo"));
        QCOMPARE(Profile::GetUInt(kSection, QStringLiteral("Ping Start Address"), 1), 0u);
        QCOMPARE(Profile::GetString(kSection, QStringLiteral("Scanner End IPv6 Address"), QStringLiteral("none")),
                 QStringLiteral("none"));
        Profile::Reopen();
        Pages again(QDateTime::currentDateTime());
        again.Make();
        for (int i = 0; i < 3; ++i)
            QVERIFY2(again.Scheduler().Schedule(ScheduleTools::kIds[i]) == schedules[i], qPrintable(QString::number(i)));
    }

    void damagedValues_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("interval");
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("source");
        QTest::newRow("interval 0") << "Ping Loop Inteval" << 0 << 1 << 0 << 0;
        QTest::newRow("interval -7") << "Ping Loop Inteval" << -7 << 1 << 0 << 0;
        QTest::newRow("interval 70000") << "Ping Loop Inteval" << 70000 << 65535 << 0 << 0;
        QTest::newRow("unit 4") << "Ping Loop Inteval Type" << 4 << 1 << 0 << 0;
        QTest::newRow("unit -1") << "Ping Loop Inteval Type" << -1 << 1 << 0 << 0;
        QTest::newRow("unit 2") << "Ping Loop Inteval Type" << 2 << 1 << 2 << 0;
        QTest::newRow("source 3") << "Ping Address Type" << 3 << 1 << 0 << 0;
    }

    // Values the options page never writes are read soundly, so a repeat
    // always moves on.
    void damagedValues()
    {
        QFETCH(QString, name);
        QFETCH(int, value);
        QFETCH(int, interval);
        QFETCH(int, unit);
        QFETCH(int, source);
        Profile::WriteInt(kSection, name, value);
        Profile::WriteBinary(kSection, QStringLiteral("Ping Next Time"), QByteArray(5, '\0'));
        Pages pages(kNoon);
        pages.Make();
        const ToolSchedule schedule = pages.Scheduler().Schedule(kPagePing);
        QCOMPARE(schedule.interval, interval);
        QCOMPARE(schedule.intervalUnit, unit);
        QCOMPARE(schedule.addressSource, source);
        QCOMPARE(schedule.nextTime, kNoon); // a damaged time is the current one
        QCOMPARE(schedule.startTime, kNoon);
        QVERIFY(!schedule.enabled);
    }

    void nextAfter_data()
    {
        QTest::addColumn<QDateTime>("next");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("interval");
        QTest::addColumn<int>("unit");
        QTest::addColumn<QDateTime>("expected");
        const QDateTime t = Local(2026, 6, 1, 8, 0);
        QTest::newRow("not due yet") << t << t.addSecs(-1) << 10 << 2 << t;
        QTest::newRow("due now") << t << t << 10 << 2 << t.addSecs(600);
        QTest::newRow("35 minutes late, every 10") << t << t.addSecs(35 * 60) << 10 << 2 << t.addSecs(40 * 60);
        QTest::newRow("every second, ten years late") << t << t.addYears(10) << 1 << 3 << t.addYears(10).addSecs(1);
        QTest::newRow("every 3 hours") << t << t.addSecs(7 * 3600) << 3 << 1 << t.addSecs(9 * 3600);
        QTest::newRow("every 2 days") << t << t.addDays(3) << 2 << 0 << t.addDays(4);
        // Days keep the time of day; shorter units keep the elapsed interval.
        QTest::newRow("daily over the spring change")
            << Local(2026, 3, 28, 9, 0) << Local(2026, 3, 29, 9, 30) << 1 << 0 << Local(2026, 3, 30, 9, 0);
        QTest::newRow("daily over the autumn change")
            << Local(2026, 10, 24, 9, 0) << Local(2026, 10, 25, 9, 0) << 1 << 0 << Local(2026, 10, 26, 9, 0);
        QTest::newRow("hourly over the spring change")
            << Local(2026, 3, 29, 1, 30) << Local(2026, 3, 29, 1, 30) << 1 << 1 << Local(2026, 3, 29, 3, 30);
        QTest::newRow("hourly over the autumn change")
            << Local(2026, 10, 25, 1, 30) << Local(2026, 10, 25, 1, 30) << 1 << 1
            << QDateTime::fromSecsSinceEpoch(Local(2026, 10, 25, 1, 30).toSecsSinceEpoch() + 3600);
    }

    void nextAfter()
    {
        QFETCH(QDateTime, next);
        QFETCH(QDateTime, now);
        QFETCH(int, interval);
        QFETCH(int, unit);
        QFETCH(QDateTime, expected);
        ToolSchedule schedule = Repeat(next, interval, unit);
        const QDateTime result = schedule.NextAfter(now);
        QCOMPARE(result.toSecsSinceEpoch(), expected.toSecsSinceEpoch());
        QVERIFY(result > now);
    }

    // A day whose time of day falls into the spring gap moves past it, and
    // the next day is back at the stored time.
    void dailyThroughTheGap()
    {
        ToolSchedule schedule = Repeat(Local(2026, 3, 28, 2, 30), 1, ToolSchedule::kDays);
        const QDateTime inGap = schedule.NextAfter(Local(2026, 3, 28, 2, 30));
        QVERIFY(inGap.isValid());
        QCOMPARE(inGap.date(), QDate(2026, 3, 29));
        QVERIFY(inGap > Local(2026, 3, 29, 1, 59));
        QCOMPARE(inGap, Local(2026, 3, 29, 3, 30));
        schedule.nextTime = inGap;
        QCOMPARE(schedule.NextAfter(inGap), Local(2026, 3, 30, 2, 30));
        // A stored time in the gap reads the same way.
        QCOMPARE(DateTimeRecord::FromDays(DateTimeRecord::ToDays(Local(2026, 3, 29, 1, 30)) + 1.0 / 24),
                 Local(2026, 3, 29, 3, 30));
    }

    // Once, a minute ahead: it fires when the minute has passed, is then
    // switched off, and stays off after a restart.
    void singleRunFiresOnce()
    {
        Window window;
        {
            Pages pages(kNoon);
            pages.Make();
            SchedulePage& scheduler = pages.Scheduler();
            scheduler.SetSchedule(kPagePing, Once(kNoon.addSecs(60)));
            QVERIFY(scheduler.Start() != PageWorker::kStartFailed);
            pages.clock->Advance(59);
            QTest::qWait(50);
            QCOMPARE(window.fired, QList<int>{});
            pages.clock->Advance(1);
            QTRY_COMPARE(window.fired, QList<int>{kPagePing});
            QVERIFY(!scheduler.Schedule(kPagePing).enabled);
            scheduler.ClearRunState(kPagePing);
            pages.clock->Advance(86400);
            QTest::qWait(50);
            QCOMPARE(window.fired, QList<int>{kPagePing});
        }
        Pages restarted(kNoon.addDays(2));
        restarted.Make();
        QVERIFY(!restarted.Scheduler().Schedule(kPagePing).enabled);
    }

    // Ten-minute repeat started 35 minutes late: one run at once, next at
    // +40 minutes; the next run comes then.
    void lateRepeatSkipsMissedRuns()
    {
        Window window;
        Pages pages(kNoon.addSecs(35 * 60));
        pages.Make();
        SchedulePage& scheduler = pages.Scheduler();
        scheduler.SetSchedule(kPageTrace, Repeat(kNoon, 10, ToolSchedule::kMinutes));
        scheduler.Start();
        QTRY_COMPARE(window.fired, QList<int>{kPageTrace});
        QCOMPARE(scheduler.Schedule(kPageTrace).nextTime, kNoon.addSecs(40 * 60));
        scheduler.ClearRunState(kPageTrace);
        QTest::qWait(50);
        QCOMPARE(window.fired.size(), 1);
        pages.clock->Advance(5 * 60);
        QTRY_COMPARE(window.fired.size(), 2);
        QCOMPARE(scheduler.Schedule(kPageTrace).nextTime, kNoon.addSecs(50 * 60));
    }

    // A stop time before the next time: one more run, then off.
    void stopTimeEndsRepeat()
    {
        Window window;
        Pages pages(kNoon);
        pages.Make();
        SchedulePage& scheduler = pages.Scheduler();
        ToolSchedule schedule = Repeat(kNoon, 10, ToolSchedule::kMinutes);
        schedule.hasStopTime = true;
        schedule.stopTime = kNoon.addSecs(5 * 60);
        scheduler.SetSchedule(kPageScan, schedule);
        scheduler.Start();
        QTRY_COMPARE(window.fired, QList<int>{kPageScan});
        QVERIFY(!scheduler.Schedule(kPageScan).enabled);
        scheduler.ClearRunState(kPageScan);
        pages.clock->Advance(3600);
        QTest::qWait(50);
        QCOMPARE(window.fired.size(), 1);
    }

    // The worker sleeps until the next due time: it does not read the clock
    // meanwhile, and new settings or a stop wake it at once.
    void sleepsUntilDue()
    {
        Window window;
        Pages pages(kNoon);
        pages.Make();
        SchedulePage& scheduler = pages.Scheduler();
        for (int tool : ScheduleTools::kIds)
            scheduler.SetSchedule(tool, Repeat(kNoon.addSecs(3600), 1, ToolSchedule::kHours));
        scheduler.Start();
        QTRY_VERIFY(pages.clock->Reads() >= 3);
        QTest::qWait(20);
        const int reads = pages.clock->Reads();
        QTest::qWait(300);
        QCOMPARE(pages.clock->Reads(), reads);
        QVERIFY(window.fired.isEmpty());

        scheduler.SetSchedule(kPagePing, Once(kNoon.addSecs(-1)));
        QTRY_COMPARE_WITH_TIMEOUT(window.fired, QList<int>{kPagePing}, 1000);
        scheduler.RequestStop();
        QTRY_VERIFY_WITH_TIMEOUT(!scheduler.IsBusy(), 1000);
        // Its next times came through untouched.
        QCOMPARE(scheduler.Schedule(kPageTrace).nextTime, kNoon.addSecs(3600));
    }

    // Without a window nothing is started or marked, but the schedule still
    // moves on.
    void noWindow()
    {
        Pages pages(kNoon);
        pages.Make();
        SchedulePage& scheduler = pages.Scheduler();
        scheduler.SetSchedule(kPagePing, Repeat(kNoon, 1, ToolSchedule::kMinutes));
        scheduler.Start();
        QTRY_COMPARE(scheduler.Schedule(kPagePing).nextTime, kNoon.addSecs(60));
        QVERIFY(!scheduler.IsRunning(kPagePing));
    }

    void targets_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<int>("source");
        QTest::addColumn<QString>("single");
        QTest::addColumn<QVariant>("first");
        QTest::addColumn<QVariant>("last");
        QTest::addColumn<QStringList>("hosts");
        QTest::addColumn<QStringList>("runs");
        const QStringList three{"10.0.0.7", "10.0.0.5", "10.0.0.6"};
        const QVariant none = QVariant::fromValue(0u);
        const auto v4 = [](quint32 address) { return QVariant::fromValue(address); };
        QTest::newRow("ping single") << kPagePing << 0 << "host.example" << none << none << three
                                     << QStringList{"host.example"};
        QTest::newRow("ping range") << kPagePing << 1 << "" << v4(0x0A000001u) << v4(0x0A000003u) << three
                                    << QStringList{"10.0.0.1", "10.0.0.2", "10.0.0.3"};
        QTest::newRow("ping range end below start") << kPagePing << 1 << "" << v4(0x0A000005u) << v4(0x0A000001u)
                                                    << three << QStringList{"10.0.0.5"};
        QTest::newRow("trace list, an empty entry passed on")
            << kPageTrace << 2 << "" << none << none << QStringList{"a.example", "", "10.0.0.2"}
            << QStringList{"a.example", "", "10.0.0.2"};
        QTest::newRow("ping single IPv6, zone and all")
            << kPagePing << 0 << "fe80::1%eth0" << none << none << three << QStringList{"fe80::1%eth0"};
        QTest::newRow("trace list of both families") << kPageTrace << 2 << "" << none << none
                                                     << QStringList{"2001:db8::1", "10.0.0.2", "::1"}
                                                     << QStringList{"2001:db8::1", "10.0.0.2", "::1"};
        QTest::newRow("trace empty list") << kPageTrace << 2 << "x" << none << none << QStringList{} << QStringList{};
        QTest::newRow("scanner single") << kPageScan << 0 << "10.0.0.4" << none << none << three
                                        << QStringList{"10.0.0.4-10.0.0.4"};
        QTest::newRow("scanner name") << kPageScan << 0 << "host.example" << none << none << three << QStringList{};
        QTest::newRow("scanner range is one run") << kPageScan << 1 << "" << v4(0x0A000001u) << v4(0x0A0000FEu) << three
                                                  << QStringList{"10.0.0.1-10.0.0.254"};
        QTest::newRow("scanner range end below start") << kPageScan << 1 << "" << v4(0x0A000005u) << v4(0x0A000001u)
                                                       << three << QStringList{"10.0.0.5-10.0.0.1"};
        QTest::newRow("scanner list of three, a name passed over")
            << kPageScan << 2 << "" << none << none << QStringList{"10.0.0.7", "name", "10.0.0.5", "10.0.0.6"}
            << QStringList{"10.0.0.7-10.0.0.7", "10.0.0.5-10.0.0.5", "10.0.0.6-10.0.0.6"};
        // IPv6 targets as the scanner takes them; ping and trace through an
        // IPv6 range address by address, the first address's zone on each.
        QTest::newRow("scanner single IPv6") << kPageScan << 0 << "2001:db8::4" << none << none << three
                                             << QStringList{"2001:db8::4-2001:db8::4"};
        QTest::newRow("scanner IPv6 range is one run")
            << kPageScan << 1 << "" << QVariant("2001:db8::1") << QVariant("2001:db8::ff") << three
            << QStringList{"2001:db8::1-2001:db8::ff"};
        QTest::newRow("scanner list of both families")
            << kPageScan << 2 << "" << none << none << QStringList{"2001:db8::7", "name", "10.0.0.5", "fe80::1%lo"}
            << QStringList{"2001:db8::7-2001:db8::7", "10.0.0.5-10.0.0.5", "fe80::1%lo-fe80::1%lo"};
        QTest::newRow("ping link-local range") << kPagePing << 1 << "" << QVariant("fe80::1%lo") << QVariant("fe80::3")
                                               << three << QStringList{"fe80::1%lo", "fe80::2%lo", "fe80::3%lo"};
    }

    // One scheduled run through its target, as the window carries it out:
    // a run per host of a range or list, one scan over a range.
    void targets()
    {
        QFETCH(int, tool);
        QFETCH(int, source);
        QFETCH(QString, single);
        QFETCH(QVariant, first);
        QFETCH(QVariant, last);
        QFETCH(QStringList, hosts);
        QFETCH(QStringList, runs);
        Pages pages(kNoon);
        pages.Make();
        Window window(pages.set.get());
        SchedulePage& scheduler = pages.Scheduler();
        ToolSchedule schedule = Once(kNoon, single);
        schedule.addressSource = source;
        schedule.SetRange(first, last);
        schedule.hosts = hosts;
        scheduler.SetSchedule(tool, schedule);
        scheduler.Start();
        QTRY_COMPARE(window.fired, QList<int>{tool});
        if (!runs.isEmpty())
            QTRY_COMPARE(window.ended, QList<int>{tool});
        QTRY_VERIFY(!scheduler.IsRunning(tool));
        QCOMPARE(tool == kPageScan ? pages.Scan().targets : pages.Host(tool).Targets(), runs);
    }

    // Trace goes through its own list while ping runs over a range.
    void toolsKeepTheirOwnRuns()
    {
        Pages pages(kNoon);
        pages.Make();
        Window window(pages.set.get());
        SchedulePage& scheduler = pages.Scheduler();
        ToolSchedule ping = Once(kNoon);
        ping.addressSource = ToolSchedule::kHostRange;
        ping.rangeStart = 0x0A000001u;
        ping.rangeEnd = 0x0A000002u;
        ToolSchedule trace = Once(kNoon);
        trace.addressSource = ToolSchedule::kHostList;
        trace.hosts = QStringList{"t1", "t2", "t3"};
        scheduler.SetSchedule(kPagePing, ping);
        scheduler.SetSchedule(kPageTrace, trace);
        scheduler.Start();
        QTRY_COMPARE(window.ended.size(), 2);
        QCOMPARE(pages.Host(kPagePing).Targets(), (QStringList{"10.0.0.1", "10.0.0.2"}));
        QCOMPARE(pages.Host(kPageTrace).Targets(), (QStringList{"t1", "t2", "t3"}));
    }

    void stopsGoNoFurther_data()
    {
        QTest::addColumn<bool>("switchOff");
        QTest::newRow("scheduler switched off") << true;
        QTest::newRow("Stop button") << false;
    }

    // Mid-list, the run in progress ends as it would, and no further host
    // is started.
    void stopsGoNoFurther()
    {
        QFETCH(bool, switchOff);
        Pages pages(kNoon);
        pages.Make();
        Window window(pages.set.get());
        SchedulePage& scheduler = pages.Scheduler();
        RecordingHostPage& ping = pages.Host(kPagePing);
        ping.hold = true;
        ToolSchedule schedule = Once(kNoon);
        schedule.addressSource = ToolSchedule::kHostList;
        schedule.hosts = QStringList{"h1", "h2", "h3"};
        scheduler.SetSchedule(kPagePing, schedule);
        scheduler.Start();
        QTRY_COMPARE(ping.Targets(), QStringList{"h1"});
        if (switchOff) {
            scheduler.RequestStop();
            QTRY_VERIFY(!scheduler.IsBusy());
            QVERIFY(ping.IsBusy());
            ping.hold = false;
        } else {
            ScheduledRun::NoteStop(*pages.set, kPagePing);
            ping.RequestStop();
        }
        QTRY_COMPARE(window.ended, QList<int>{kPagePing});
        QCOMPARE(ping.Targets(), QStringList{"h1"});
        QVERIFY(!scheduler.IsRunning(kPagePing));
    }

    void pendingStart_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<QStringList>("runs");
        QTest::newRow("single host") << 0 << QStringList{"user", "10.0.0.9"};
        QTest::newRow("list") << 2 << QStringList{"user", "l1", "l2"};
    }

    // Due while the user's run goes on: started once that run has ended,
    // from its first target; nothing runs twice and nothing fires meanwhile.
    void pendingStart()
    {
        QFETCH(int, source);
        QFETCH(QStringList, runs);
        Pages pages(kNoon);
        pages.Make();
        Window window(pages.set.get());
        SchedulePage& scheduler = pages.Scheduler();
        RecordingHostPage& ping = pages.Host(kPagePing);
        ping.hold = true;
        QCOMPARE(ping.Start(QStringLiteral("user")), int(PageWorker::kStarted));
        ToolSchedule schedule = Repeat(kNoon, 1, ToolSchedule::kMinutes);
        schedule.addressSource = source;
        schedule.hosts = QStringList{"l1", "l2"};
        scheduler.SetSchedule(kPagePing, schedule);
        scheduler.Start();
        QTRY_COMPARE(window.fired, QList<int>{kPagePing});
        QVERIFY(scheduler.IsRunning(kPagePing) && scheduler.IsPending(kPagePing));
        pages.clock->Advance(600);
        QTest::qWait(50);
        QCOMPARE(window.fired.size(), 1); // due again, but left alone while pending
        schedule.enabled = false;
        scheduler.SetSchedule(kPagePing, schedule);
        ping.hold = false;
        QTRY_COMPARE(window.ended, QList<int>{kPagePing});
        QCOMPARE(ping.Targets(), runs);
    }

    // A scheduled ping of an IPv6 address echoes as the user's would.
    void pingIpv6Echoes()
    {
        Pages pages(kNoon, false);
        pages.catalogue.Add(
            {.pageId = kPagePing, .create = [] { return MakePage<PingPage>(IpHelper::Instance()); }});
        pages.Make();
        Window window(pages.set.get());
        auto* ping = dynamic_cast<PingPage*>(pages.set->Page(kPagePing));
        ping->Settings().SetEchoRequestsNumber(1);
        pages.Scheduler().SetSchedule(kPagePing, Once(kNoon, QStringLiteral("::1")));
        pages.Scheduler().Start();
        QTRY_COMPARE(window.ended, QList<int>{kPagePing});
        QVERIFY(ping->LastRunReached());
        auto lock = ping->LockUpdate();
        const RowTree& tree = ping->GetDisplayTree();
        RowItem* host = tree.GetChildItem(ROW_ROOT);
        QVERIFY(host && tree.GetItemCells(host)->Text(0) == QLatin1String("::1"));
        RowItem* reply = tree.GetChildItem(host);
        QVERIFY(reply && tree.GetItemCells(reply)->Text(0) == QLatin1String("::1"));
    }

    // Ping over 10.0.0.1 to 10.0.0.3 with the echo answered by a fake:
    // three runs, one per address, and the scheduled run is over.
    void pingRangeEchoes()
    {
        PlatformModules modules;
        LinuxIpHelper::Register(modules);
        FakeIcmp icmp;
        icmp.reply.Status = 0;
        icmp.Register(modules);
        const IpHelper helper(modules, IpHelper::SystemWinsock());
        Pages pages(kNoon, false);
        pages.catalogue.Add({.pageId = kPagePing, .create = [&helper] { return MakePage<PingPage>(helper); }});
        pages.Make();
        Window window(pages.set.get());
        dynamic_cast<PingPage*>(pages.set->Page(kPagePing))->Settings().SetEchoRequestsNumber(1);
        ToolSchedule schedule = Once(kNoon);
        schedule.addressSource = ToolSchedule::kHostRange;
        schedule.rangeStart = 0x0A000001u;
        schedule.rangeEnd = 0x0A000003u;
        pages.Scheduler().SetSchedule(kPagePing, schedule);
        pages.Scheduler().Start();
        QTRY_COMPARE(window.ended, QList<int>{kPagePing});
        QList<quint32> sent;
        for (const FakeIcmp::Request& request : icmp.requests)
            sent << ntohl(request.destination);
        QCOMPARE(sent, (QList<quint32>{0x0A000001u, 0x0A000002u, 0x0A000003u}));
    }
};

int main(int argc, char** argv)
{
    // Before Qt reads the zone: its daylight-saving dates are known.
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    QCoreApplication app(argc, argv);
    TestScheduler test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_scheduler.moc"
