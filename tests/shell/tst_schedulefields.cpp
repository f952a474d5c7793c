// The date and time fields of the Schedule options page as a user types
// into them: the whole field selected, then a value typed out in full.
#include "core/Profile.h"
#include "pages/PageWorker.h"
#include "tools/SchedulePage.h"
#include "tools/gui/CPropSchedule.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QSettings>
#include <QTest>
#include <QTimeEdit>

#include <memory>

class TestScheduleFields : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        QSettings(QString::fromLatin1(Profile::kOrganization), QString::fromLatin1(Profile::kApplication)).clear();
        Profile::Reopen();
        m_scheduler = MakePage<SchedulePage>();
        m_page = std::make_unique<CPropSchedule>(*m_scheduler);
        // Every field in use: schedule, repeat and stop time on.
        for (QCheckBox* box : {m_page->EnabledBox(), m_page->RepeatBox(), m_page->StopBox()})
            box->setChecked(true);
        m_page->show();
        QVERIFY(QTest::qWaitForWindowActive(m_page.get()));
    }

    void cleanup()
    {
        m_page.reset();
        m_scheduler.reset();
    }

    void typedOverTheSelection_data()
    {
        QTest::addColumn<int>("field"); // 0 start date, 1 start time, 2 stop date, 3 stop time
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("value"); // as the field shows it
        QTest::newRow("start time, digits only") << 1 << "073015" << "07:30:15";
        QTest::newRow("start time, with separators") << 1 << "07:30:15" << "07:30:15";
        QTest::newRow("stop time") << 3 << "235958" << "23:59:58";
        QTest::newRow("start date, digits only") << 0 << "20300203" << "2030-02-03";
        QTest::newRow("stop date, with separators") << 2 << "2041-11-30" << "2041-11-30";
    }

    void typedOverTheSelection()
    {
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(QString, value);
        QDateTimeEdit* const fields[] = {m_page->StartDate(), m_page->StartTime(), m_page->StopDate(),
                                         m_page->StopTime()};
        QDateTimeEdit* edit = fields[field];
        QVERIFY(edit->isEnabled());
        // A value that shares no digit with the one typed.
        edit->setDateTime(QDateTime(QDate(2011, 9, 9), QTime(11, 11, 11)));
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), value);
        QTest::keyClick(edit, Qt::Key_Tab);
        QCOMPARE(edit->text(), value);
        QCOMPARE(edit->dateTime().toString(edit->displayFormat()), value);
    }

private:
    PagePtrOf<SchedulePage> m_scheduler;
    std::unique_ptr<CPropSchedule> m_page;
};

QTEST_MAIN(TestScheduleFields)
#include "tst_schedulefields.moc"
