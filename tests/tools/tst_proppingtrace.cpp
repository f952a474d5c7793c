// The "Ping/Trace" options page on its own: what it shows, how it checks its
// numbers, "Use &Default", and that OK gives the shared values to both pages
// while Cancel (no OK) changes nothing.
#include "ToolColumns.h"
#include "core/Profile.h"
#include "netstack/IpHelper.h"
#include "tools/PingPage.h"
#include "tools/TracePage.h"
#include "tools/gui/CPropPingTrace.h"
#include "pages/gui/RangeSpinBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

void Type(RangeSpinBox* field, const QString& text)
{
    auto* edit = field->findChild<QLineEdit*>();
    edit->selectAll();
    edit->insert(text);
}

// Closes the next message box as soon as it shows and hands back its text.
QString CloseNextMessageBox(const std::function<void()>& action)
{
    QString text;
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            text = box->text();
            box->accept();
        }
    });
    closer.start();
    action();
    return text;
}

} // namespace

class TestPropPingTrace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        QSettings(QString::fromLatin1(Profile::kOrganization), QString::fromLatin1(Profile::kApplication)).clear();
    }

    // Each page reads its stored values; the options page shows ping's echo
    // values and trace's own two.
    void showsThePagesValues()
    {
        Profile::WriteInt(QStringLiteral("Settings\\Ping"), QStringLiteral("TimeOut"), 750);
        Profile::WriteInt(QStringLiteral("Settings\\Ping"), QStringLiteral("EchoRequestsNumber"), 9);
        Profile::WriteInt(QStringLiteral("Settings\\Trace"), QStringLiteral("Hops"), 12);
        Profile::WriteInt(QStringLiteral("Settings\\Trace"), QStringLiteral("ShowHostName"), 1);
        PingPage ping(IpHelper::Instance());
        UseCatalogueColumns(ping);
        TracePage trace(IpHelper::Instance());
        UseCatalogueColumns(trace);
        QCOMPARE(trace.Settings().TimeOut(), 5000);
        QCOMPARE(trace.Settings().SendBufferSize(), 32);

        CPropPingTrace page(ping, trace);
        QCOMPARE(page.Title(), QStringLiteral("Ping/Trace"));
        QCOMPARE(page.TimeOutField()->text(), QStringLiteral("750"));
        QCOMPARE(page.RequestsField()->text(), QStringLiteral("9"));
        QCOMPARE(page.BufferSizeField()->text(), QStringLiteral("32"));
        QCOMPARE(page.HopsField()->text(), QStringLiteral("12"));
        QVERIFY(page.HostNameBox()->isChecked());
        QCOMPARE(page.TimeOutField()->displayIntegerBase(), 10);

        QTest::mouseClick(page.DefaultButton(), Qt::LeftButton);
        QCOMPARE(page.TimeOutField()->text(), QStringLiteral("5000"));
        QCOMPARE(page.RequestsField()->text(), QStringLiteral("4"));
        QCOMPARE(page.BufferSizeField()->text(), QStringLiteral("32"));
        QCOMPARE(page.HopsField()->text(), QStringLiteral("32"));
        QVERIFY(!page.HostNameBox()->isChecked());
        // Nothing is stored before OK.
        QCOMPARE(ping.Settings().TimeOut(), 750);
        QCOMPARE(trace.Settings().Hops(), 12);
    }

    void fieldsAreChecked_data()
    {
        QTest::addColumn<int>("field"); // 0 requests, 1 buffer size, 2 time-out, 3 hops
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message"); // empty: accepted
        QTest::newRow("time-out 0") << 2 << "0" << "";
        QTest::newRow("time-out 100001") << 2 << "100001" << "Please enter an integer between 0 and 100000.";
        QTest::newRow("time-out empty") << 2 << "" << "Please enter an integer.";
        QTest::newRow("requests 100") << 0 << "100" << "";
        QTest::newRow("requests 0") << 0 << "0" << "Please enter an integer between 1 and 100.";
        QTest::newRow("buffer 7") << 1 << "7" << "Please enter an integer between 8 and 65500.";
        QTest::newRow("buffer 65500") << 1 << "65500" << "";
        QTest::newRow("hops 256") << 3 << "256" << "Please enter an integer between 1 and 255.";
        QTest::newRow("hops 1") << 3 << "1" << "";
    }

    void fieldsAreChecked()
    {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        PingPage ping(IpHelper::Instance());
        UseCatalogueColumns(ping);
        TracePage trace(IpHelper::Instance());
        UseCatalogueColumns(trace);
        CPropPingTrace page(ping, trace);
        page.show();
        RangeSpinBox* fields[] = {page.RequestsField(), page.BufferSizeField(), page.TimeOutField(),
                                    page.HopsField()};
        Type(fields[field], text);
        bool valid = false;
        QCOMPARE(CloseNextMessageBox([&] { valid = page.Validate(); }), message);
        QCOMPARE(valid, message.isEmpty());
        if (!valid)
            QCOMPARE(page.focusWidget(), static_cast<QWidget*>(fields[field]));
    }

    // OK: the shared values go to both pages, which both store them.
    void okStoresIntoBothPages()
    {
        PingPage ping(IpHelper::Instance());
        UseCatalogueColumns(ping);
        TracePage trace(IpHelper::Instance());
        UseCatalogueColumns(trace);
        {
            CPropPingTrace page(ping, trace);
            Type(page.TimeOutField(), QStringLiteral("1234"));
            Type(page.RequestsField(), QStringLiteral("7"));
            Type(page.BufferSizeField(), QStringLiteral("64"));
            Type(page.HopsField(), QStringLiteral("20"));
            page.HostNameBox()->setChecked(true);
            QVERIFY(page.Validate());
            page.Apply();
        }
        for (const EchoSettings* settings : {static_cast<const EchoSettings*>(&ping.Settings()),
                                             static_cast<const EchoSettings*>(&trace.Settings())}) {
            QCOMPARE(settings->TimeOut(), 1234);
            QCOMPARE(settings->EchoRequestsNumber(), 7);
            QCOMPARE(settings->SendBufferSize(), 64);
        }
        QCOMPARE(trace.Settings().Hops(), 20);
        QVERIFY(trace.Settings().ShowHostName());
        for (const char* section : {"Settings\\Ping", "Settings\\Trace"}) {
            QCOMPARE(Profile::GetInt(QString::fromLatin1(section), QStringLiteral("TimeOut"), 0), 1234);
            QCOMPARE(Profile::GetInt(QString::fromLatin1(section), QStringLiteral("EchoRequestsNumber"), 0), 7);
            QCOMPARE(Profile::GetInt(QString::fromLatin1(section), QStringLiteral("SendBufferSize"), 0), 64);
        }
        QCOMPARE(Profile::GetInt(QStringLiteral("Settings\\Trace"), QStringLiteral("Hops"), 0), 20);
        QCOMPARE(Profile::GetInt(QStringLiteral("Settings\\Trace"), QStringLiteral("ShowHostName"), 0), 1);
        QCOMPARE(Profile::GetInt(QStringLiteral("Settings\\Ping"), QStringLiteral("Hops"), -1), -1);
    }

    // Ping's own group: "Until stopped" turns the interval on; OK stores both
    // in ping's section only, and the interval is checked against its range.
    void pingUntilStopped()
    {
        PingPage ping(IpHelper::Instance());
        UseCatalogueColumns(ping);
        TracePage trace(IpHelper::Instance());
        UseCatalogueColumns(trace);
        const QString least = QString::number(PingSettings::MinInterval());
        {
            CPropPingTrace page(ping, trace);
            page.show();
            QVERIFY(!page.UntilStoppedBox()->isChecked());
            QCOMPARE(page.UntilStoppedBox()->text(), QStringLiteral("&Until stopped"));
            QCOMPARE(page.IntervalField()->text(), QStringLiteral("1000"));
            QVERIFY(!page.IntervalField()->isEnabled());
            page.UntilStoppedBox()->setChecked(true);
            QVERIFY(page.IntervalField()->isEnabled());
            Type(page.IntervalField(), QString::number(PingSettings::MinInterval() - 1));
            QCOMPARE(CloseNextMessageBox([&] { QVERIFY(!page.Validate()); }),
                     QStringLiteral("Please enter an integer between %1 and 3600000.").arg(least));
            Type(page.IntervalField(), least);
            QVERIFY(page.Validate());
            page.Apply();
        }
        QVERIFY(ping.Settings().UntilStopped());
        QCOMPARE(ping.Settings().Interval(), PingSettings::MinInterval());
        QCOMPARE(Profile::GetInt(QStringLiteral("Settings\\Ping"), QStringLiteral("UntilStopped"), 0), 1);
        QCOMPARE(Profile::GetInt(QStringLiteral("Settings\\Ping"), QStringLiteral("Interval"), 0),
                 PingSettings::MinInterval());
        QCOMPARE(Profile::GetInt(QStringLiteral("Settings\\Trace"), QStringLiteral("Interval"), -1), -1);

        CPropPingTrace again(ping, trace);
        QVERIFY(again.UntilStoppedBox()->isChecked());
        QCOMPARE(again.IntervalField()->text(), least);
        QTest::mouseClick(again.DefaultButton(), Qt::LeftButton);
        QVERIFY(!again.UntilStoppedBox()->isChecked());
        QCOMPARE(again.IntervalField()->text(), QStringLiteral("1000"));
    }

    // Cancel is an options page left without OK: nothing reaches the pages.
    void cancelKeepsEverything()
    {
        PingPage ping(IpHelper::Instance());
        UseCatalogueColumns(ping);
        TracePage trace(IpHelper::Instance());
        UseCatalogueColumns(trace);
        {
            CPropPingTrace page(ping, trace);
            Type(page.TimeOutField(), QStringLiteral("1"));
            QTest::mouseClick(page.DefaultButton(), Qt::LeftButton);
            Type(page.HopsField(), QStringLiteral("3"));
        }
        QCOMPARE(ping.Settings().TimeOut(), 5000);
        QCOMPARE(trace.Settings().Hops(), 32);
        QVERIFY(!QSettings(QString::fromLatin1(Profile::kOrganization), QString::fromLatin1(Profile::kApplication))
                     .contains(QStringLiteral("Settings/Ping/TimeOut")));
    }
};

QTEST_MAIN(TestPropPingTrace)
#include "tst_proppingtrace.moc"
