// The "Schedule" options page and its host dialog: working copies per tool,
// the inputs each address source shows, the enabling rules, the refusals,
// and what OK hands the scheduler.
#include "ManualClock.h"
#include "Modals.h"

#include "core/Profile.h"
#include "pages/gui/RangeSpinBox.h"
#include "tools/DateTimeRecord.h"
#include "tools/SchedulePage.h"
#include "tools/gui/AddressField.h"
#include "tools/gui/CPropSchedule.h"
#include "tools/gui/HostDialog.h"
#include "util/StringTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>

#include <functional>

namespace {

const QDateTime kNow(QDate(2026, 6, 1), QTime(12, 0), Qt::LocalTime);

} // namespace

class TestPropSchedule : public QObject
{
    Q_OBJECT

private:
    PagePtrOf<SchedulePage> m_scheduler;

    std::unique_ptr<CPropSchedule> MakePage()
    {
        auto page = std::make_unique<CPropSchedule>(*m_scheduler);
        page->show();
        return page;
    }

private Q_SLOTS:
    void init()
    {
        QSettings(QString::fromLatin1(Profile::kOrganization), QString::fromLatin1(Profile::kApplication)).clear();
        Profile::Reopen();
        m_scheduler = ::MakePage<SchedulePage>(std::make_shared<ManualClock>(kNow));
    }

    void cleanup() { m_scheduler.reset(); }

    // Each tool is edited on its own copy; switching tools keeps the edits,
    // and nothing reaches the scheduler before OK.
    void workingCopies()
    {
        ToolSchedule ping = m_scheduler->Schedule(kPagePing);
        ping.addressSource = ToolSchedule::kHostList;
        ping.hosts = QStringList{"b.example", "a.example"};
        m_scheduler->SetSchedule(kPagePing, ping);
        auto page = MakePage();
        QCOMPARE(page->Tools()->count(), 3);
        QCOMPARE(page->Tools()->item(0)->text(), QStringLiteral("Scanner"));
        QCOMPARE(page->Tools()->currentRow(), 0);
        QVERIFY(page->SourceButton(0)->isChecked());

        page->Tools()->setCurrentRow(1);
        QVERIFY(page->SourceButton(2)->isChecked());
        QCOMPARE(page->HostList()->count(), 2);
        QCOMPARE(page->HostList()->item(0)->text(), QStringLiteral("a.example")); // sorted
        page->EnabledBox()->setChecked(true);
        page->SourceButton(0)->click();
        page->HostField()->setText(QStringLiteral("ping.example"));
        page->Tools()->setCurrentRow(2);
        QVERIFY(!page->EnabledBox()->isChecked());
        QCOMPARE(page->HostList()->count(), 0);
        page->Tools()->setCurrentRow(1);
        QVERIFY(page->EnabledBox()->isChecked());
        QCOMPARE(page->HostField()->text(), QStringLiteral("ping.example"));
        QCOMPARE(page->HostList()->count(), 2);
        QVERIFY(!m_scheduler->Schedule(kPagePing).enabled);
    }

    // Each address source shows its own inputs only.
    void sourceInputs()
    {
        auto page = MakePage();
        page->EnabledBox()->setChecked(true);
        const QList<QList<QWidget*>> inputs{{page->HostField()},
                                            {page->FromField(), page->ToField()},
                                            {page->HostList(), page->AddButton(), page->EditButton(), page->RemoveButton()}};
        for (int source = 0; source < 3; ++source) {
            page->SourceButton(source)->click();
            for (int other = 0; other < 3; ++other) {
                for (QWidget* w : inputs[other])
                    QCOMPARE(w->isVisible(), other == source);
            }
        }
    }

    void enabling_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("repeat");
        QTest::addColumn<bool>("stop");
        QTest::addColumn<bool>("targets");
        QTest::addColumn<bool>("interval");
        QTest::addColumn<bool>("stopTime");
        QTest::newRow("off") << false << true << true << false << false << false;
        QTest::newRow("on") << true << false << true << true << false << false;
        QTest::newRow("on, repeating") << true << true << false << true << true << false;
        QTest::newRow("on, repeating, stopping") << true << true << true << true << true << true;
    }

    void enabling()
    {
        QFETCH(bool, on);
        QFETCH(bool, repeat);
        QFETCH(bool, stop);
        QFETCH(bool, targets);
        QFETCH(bool, interval);
        QFETCH(bool, stopTime);
        auto page = MakePage();
        page->RepeatBox()->setChecked(repeat);
        page->StopBox()->setChecked(stop);
        page->EnabledBox()->setChecked(on);
        for (QWidget* w : std::initializer_list<QWidget*>{page->SourceButton(0), page->SourceButton(2), page->HostField(),
                                                           page->RepeatBox(), page->StartDate(), page->StartTime()})
            QCOMPARE(w->isEnabled(), targets);
        for (QWidget* w : std::initializer_list<QWidget*>{page->IntervalField(), page->UnitButton(0), page->UnitButton(3),
                                                           page->StopBox()})
            QCOMPARE(w->isEnabled(), interval);
        QCOMPARE(page->StopDate()->isEnabled(), stopTime);
        QCOMPARE(page->StopTime()->isEnabled(), stopTime);
        QCOMPARE(page->StartDate()->minimumDate(), QDate(2000, 1, 1));
        QCOMPARE(page->StopDate()->maximumDate(), QDate(2048, 12, 31));
    }

    // The scanner's host must be an address when the field is left; ping
    // takes a name.
    void scannerHostRefusesNames()
    {
        auto page = MakePage();
        page->EnabledBox()->setChecked(true);
        page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        Modals<HostDialog> modals;
        page->HostField()->setFocus();
        page->HostField()->setText(QStringLiteral("host.example"));
        modals.Run([&] {
            page->RepeatBox()->setFocus();
            QTRY_VERIFY(!modals.messages.isEmpty());
        });
        QCOMPARE(modals.messages, QStringList{LoadString(157)});
        QCOMPARE(modals.messages.constFirst(), QStringLiteral("The host must be an IP address!"));
        QTRY_COMPARE(page->focusWidget(), static_cast<QWidget*>(page->HostField()));
        // OK refuses it as well.
        bool valid = true;
        modals.Run([&] { valid = page->Validate(); });
        QVERIFY(!valid);
        QCOMPARE(modals.messages.size(), 2);

        page->HostField()->setText(QStringLiteral("10.0.0.1"));
        page->Tools()->setCurrentRow(1);
        page->SourceButton(0)->click();
        page->HostField()->setFocus();
        page->HostField()->setText(QStringLiteral("host.example"));
        modals.messages.clear();
        modals.Run([&] {
            page->RepeatBox()->setFocus();
            QTest::qWait(100);
        });
        QVERIFY(modals.messages.isEmpty());
    }

    void hostDialog_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("addressOnly");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << "" << false << "Host can't empty!";
        QTest::newRow("name for the scanner") << "host.example" << true << "The host must be an IP address!";
        QTest::newRow("name for ping") << "host.example" << false << "";
        QTest::newRow("address for the scanner") << "10.0.0.1" << true << "";
        // IPv6 for the scanner by its own rules and words.
        QTest::newRow("IPv6 for the scanner") << "2001:db8::a" << true << "";
        QTest::newRow("link-local with its zone") << "fe80::1%lo" << true << "";
        QTest::newRow("malformed IPv6") << "2001:db8:::1" << true << "Invalid ip address.";
        QTest::newRow("zone on a global address")
            << "2001:db8::1%lo" << true << "Only a link-local IPv6 address takes a zone.";
        QTest::newRow("zone the computer lacks")
            << "fe80::1%nosuch0" << true << "This computer has no interface for that zone.";
        QTest::newRow("link-local without zone")
            << "fe80::1" << true << "A link-local IPv6 address needs a zone, for example fe80::1%eth0.";
    }

    void hostDialog()
    {
        QFETCH(QString, host);
        QFETCH(bool, addressOnly);
        QFETCH(QString, message);
        HostDialog dialog(QStringLiteral("Add"), host, addressOnly);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Add"));
        Modals<HostDialog> modals;
        dialog.show();
        modals.Run([&] { dialog.accept(); });
        QCOMPARE(modals.messages, message.isEmpty() ? QStringList{} : QStringList{message});
        QCOMPARE(dialog.result() == QDialog::Accepted, message.isEmpty());
    }

    // Add, Edit and Remove on the host list, the scanner's dialog refusing names.
    void hostListButtons()
    {
        auto page = MakePage();
        page->EnabledBox()->setChecked(true);
        page->SourceButton(2)->click();
        Modals<HostDialog> modals;
        modals.Run([&] { page->AddButton()->click(); },
                   [&](HostDialog& dialog) {
                       dialog.HostField()->setText(QStringLiteral("name"));
                       dialog.accept(); // refused: it stays open
                       dialog.HostField()->setText(QStringLiteral("10.0.0.9"));
                       dialog.accept();
                   });
        QCOMPARE(modals.messages, QStringList{LoadString(157)});
        modals.Run([&] { page->AddButton()->click(); },
                   [](HostDialog& dialog) {
                       dialog.HostField()->setText(QStringLiteral("10.0.0.1"));
                       dialog.accept();
                   });
        QCOMPARE(page->HostList()->item(0)->text(), QStringLiteral("10.0.0.1"));
        page->HostList()->setCurrentRow(1);
        modals.Run([&] { page->EditButton()->click(); },
                   [](HostDialog& dialog) {
                       QCOMPARE(dialog.windowTitle(), QStringLiteral("Edit"));
                       QCOMPARE(dialog.Host(), QStringLiteral("10.0.0.9"));
                       dialog.HostField()->setText(QStringLiteral("10.0.0.3"));
                       dialog.accept();
                   });
        QCOMPARE(page->HostList()->item(1)->text(), QStringLiteral("10.0.0.3"));
        page->HostList()->selectAll();
        page->RemoveButton()->click();
        QCOMPARE(page->HostList()->count(), 0);
    }

    void intervalRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a number") << "ten" << "Please enter a positive integer.";
        QTest::newRow("negative") << "-1" << "Please enter a positive integer.";
        QTest::newRow("zero") << "0" << "Please enter an integer between 1 and 65535.";
        QTest::newRow("too large") << "65536" << "Please enter an integer between 1 and 65535.";
    }

    void intervalRefused()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        auto page = MakePage();
        page->EnabledBox()->setChecked(true);
        page->RepeatBox()->setChecked(true);
        page->IntervalField()->findChild<QLineEdit*>()->setText(text);
        Modals<HostDialog> modals;
        bool valid = true;
        modals.Run([&] { valid = page->Validate(); });
        QVERIFY(!valid);
        QCOMPARE(modals.messages, QStringList{message});
    }

    void rangeOnOk_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("message");
        QTest::newRow("IPv6") << "2001:db8::1" << "2001:db8::ff" << "";
        QTest::newRow("link-local, the last taking the first's zone") << "fe80::1%lo" << "fe80::ff" << "";
        QTest::newRow("IPv6 beyond 16 bits") << "2001:db8::" << "2001:db8::1:0" << LoadString(321);
        QTest::newRow("families mixed") << "10.0.0.1" << "2001:db8::1" << LoadString(320);
        QTest::newRow("zone on a global address") << "2001:db8::1%lo" << "2001:db8::2" << LoadString(330);
        QTest::newRow("link-local without zone") << "fe80::1" << "fe80::2" << LoadString(332);
    }

    // A range is held to the scanner's rules on OK, for ping and trace too;
    // an IPv6 one is stored as typed beside the IPv4 numbers.
    void rangeOnOk()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, message);
        auto page = MakePage();
        page->Tools()->setCurrentRow(1);
        page->EnabledBox()->setChecked(true);
        page->SourceButton(ToolSchedule::kHostRange)->click();
        page->FromField()->setText(first);
        page->ToField()->setText(last);
        page->Tools()->setCurrentRow(0); // refused where it was typed
        Modals<HostDialog> modals;
        bool valid = false;
        modals.Run([&] { valid = page->Validate(); });
        QCOMPARE(modals.messages, message.isEmpty() ? QStringList{} : QStringList{message});
        QCOMPARE(valid, message.isEmpty());
        if (!valid) {
            QCOMPARE(page->Tools()->currentRow(), 1);
            return;
        }
        page->Apply();
        const ToolSchedule ping = m_scheduler->Schedule(kPagePing);
        QCOMPARE(ping.Range(), std::make_pair(QVariant(first), QVariant(last)));
        QCOMPARE(ping.rangeStart, 0u);
        QCOMPARE(Profile::GetString(QStringLiteral("Settings\\Schedule"), QStringLiteral("Ping Start IPv6 Address")),
                 first);
    }

    // OK: every tool's copy, due next at its start time (date and time of
    // day from their two controls), stored at once.
    void okHandsOverAndStores()
    {
        auto page = MakePage();
        page->Tools()->setCurrentRow(2);
        page->EnabledBox()->setChecked(true);
        page->SourceButton(1)->click();
        page->FromField()->setText(QStringLiteral("10.0.0.1"));
        page->ToField()->setText(QStringLiteral("10.0.0.3"));
        page->RepeatBox()->setChecked(true);
        page->IntervalField()->setValue(15);
        page->UnitButton(ToolSchedule::kMinutes)->click();
        page->StartTime()->setTime(QTime(7, 30, 15));
        page->StartDate()->setDate(QDate(2030, 2, 3));
        QVERIFY(page->Validate());
        page->Apply();
        const ToolSchedule trace = m_scheduler->Schedule(kPageTrace);
        QVERIFY(trace.enabled && trace.repeat);
        QCOMPARE(trace.addressSource, int(ToolSchedule::kHostRange));
        QCOMPARE(trace.rangeStart, 0x0A000001u);
        QCOMPARE(trace.rangeEnd, 0x0A000003u);
        QCOMPARE(trace.interval, 15);
        QCOMPARE(trace.intervalUnit, int(ToolSchedule::kMinutes));
        const QDateTime start(QDate(2030, 2, 3), QTime(7, 30, 15), Qt::LocalTime);
        QCOMPARE(trace.startTime, start);
        QCOMPARE(trace.nextTime, start);
        QCOMPARE(Profile::GetBinary(QStringLiteral("Settings\\Schedule"), QStringLiteral("Trace Next Time")),
                 DateTimeRecord::Encode(start));
        QCOMPARE(m_scheduler->Schedule(kPageScan).nextTime, m_scheduler->Schedule(kPageScan).startTime);
    }
};

QTEST_MAIN(TestPropSchedule)
#include "tst_propschedule.moc"
