// The scheduler in the real window: Tools > Schedule switches it on and
// off, and a ping schedule a few seconds ahead runs against 127.0.0.1 on the
// system clock, with the page's button following the run.
#include "TestCatalogue.h"

#include "apps/gui/DesktopOpener.h"
#include "core/Profile.h"
#include "pages/CommandIds.h"
#include "shell/gui/CExListCtrl.h"
#include "shell/gui/CMainFrame.h"
#include "shell/gui/CQuillonView.h"
#include "tools/PingPage.h"
#include "tools/SchedulePage.h"
#include "util/StringTable.h"

#include <QAction>
#include <QPushButton>
#include <QSettings>
#include <QTest>

namespace {

class NoOpener : public DesktopOpener
{
public:
    bool OpenUrl(const QString&) override { return false; }
};

} // namespace

class TestScheduleWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        QSettings(QString::fromLatin1(Profile::kOrganization), QString::fromLatin1(Profile::kApplication)).clear();
        Profile::Reopen();
    }

    void pingScheduledAheadRuns()
    {
        const PageCatalogue catalogue = TestCatalogue([](int id) -> PagePtr {
            if (id == kPagePing)
                return MakePage<PingPage>(IpHelper::Instance());
            if (id == kPageSchedule)
                return MakePage<SchedulePage>();
            return nullptr;
        });
        NoOpener opener;
        CMainFrame frame([&catalogue](ViewHost& host, QWidget* parent) { return new CQuillonView(host, catalogue, parent); },
                         opener);
        frame.show();
        auto* view = dynamic_cast<CQuillonView*>(frame.View());
        QVERIFY(view);
        frame.SendCommand(CommandId::kGotoPing);
        QCOMPARE(view->CurrentPageId(), kPagePing);
        dynamic_cast<PingPage*>(view->Page(kPagePing))->Settings().SetEchoRequestsNumber(1);

        auto* scheduler = dynamic_cast<SchedulePage*>(view->Page(kPageSchedule));
        QVERIFY(scheduler);
        ToolSchedule schedule;
        schedule.enabled = true;
        schedule.singleAddress = QStringLiteral("127.0.0.1");
        schedule.startTime = schedule.stopTime = schedule.nextTime = scheduler->Clock().Now().addSecs(2);
        scheduler->SetSchedule(kPagePing, schedule);

        QAction* command = frame.Action(CommandId::kSchedule);
        QVERIFY(command->isCheckable());
        command->trigger();
        QVERIFY(command->isChecked());
        QVERIFY(scheduler->IsBusy());
        QTest::qWait(500);
        QCOMPARE(view->List()->GetItemCount(), 0); // not yet

        QTRY_VERIFY_WITH_TIMEOUT(view->List()->GetItemCount() >= 2, 10000);
        QCOMPARE(view->List()->CellText(0, 0), QStringLiteral("127.0.0.1"));
        QTRY_COMPARE(view->StartButton()->text(), LoadString(132));
        QVERIFY(view->StartButton()->isEnabled());
        QVERIFY(!scheduler->Schedule(kPagePing).enabled);
        QVERIFY(!scheduler->IsRunning(kPagePing));

        command->trigger();
        QTRY_VERIFY(!command->isChecked());
        QVERIFY(!scheduler->IsBusy());
    }
};

QTEST_MAIN(TestScheduleWindow)
#include "tst_schedulewindow.moc"
