// The tools' stored values as the runs use them: whatever was written into
// the settings file by hand, a run gets a value the options pages allow.
#include "core/Profile.h"
#include "tools/EchoSettings.h"
#include "tools/PingPage.h"
#include "tools/ScanSettings.h"
#include "tools/TraceSettings.h"

#include <QSettings>
#include <QTest>

class TestToolSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        QSettings(QString::fromLatin1(Profile::kOrganization), QString::fromLatin1(Profile::kApplication)).clear();
    }

    void storedValueToUsed_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stored"); // as a hand-edited file holds it
        QTest::addColumn<qint64>("used");
        const QString ping = QString::fromLatin1(PingPage::kSection);
        const QString trace = QString::fromLatin1(TraceSettings::kSection);
        const QString scan = QString::fromLatin1(ScanSettings::kSection);
        struct Case
        {
            const char* tag;
            QString section;
            const char* name;
            const char* stored;
            qint64 used;
        };
        const Case cases[] = {
            {"ping time-out -1", ping, "TimeOut", "-1", 0},
            {"ping time-out 4294967295", ping, "TimeOut", "4294967295", 0},
            {"ping time-out in range", ping, "TimeOut", "100000", 100000},
            {"ping time-out 100001", ping, "TimeOut", "100001", 100000},
            {"ping count max int", ping, "EchoRequestsNumber", "2147483647", 100},
            {"ping count 0", ping, "EchoRequestsNumber", "0", 1},
            {"ping count -5", ping, "EchoRequestsNumber", "-5", 1},
            {"ping count in range", ping, "EchoRequestsNumber", "1", 1},
            {"ping size 7", ping, "SendBufferSize", "7", 8},
            {"ping size 65501", ping, "SendBufferSize", "65501", 65500},
            {"ping size -1", ping, "SendBufferSize", "-1", 8},
            {"ping size in range", ping, "SendBufferSize", "65500", 65500},
            {"trace time-out -1", trace, "TimeOut", "-1", 0},
            {"trace count max int", trace, "EchoRequestsNumber", "2147483647", 100},
            {"trace size 100000", trace, "SendBufferSize", "100000", 65500},
            {"trace hops 0", trace, "Hops", "0", 1},
            {"trace hops 256", trace, "Hops", "256", 255},
            {"trace hops -1", trace, "Hops", "-1", 1},
            {"trace hops in range", trace, "Hops", "255", 255},
            // Unsigned: -1 and 4294967295 are the same stored bits.
            {"scan time-out -1", scan, "TimeOut", "-1", 100000},
            {"scan time-out 4294967295", scan, "TimeOut", "4294967295", 100000},
            {"scan time-out 100001", scan, "TimeOut", "100001", 100000},
            {"scan time-out 0", scan, "TimeOut", "0", 0},
            {"scan time-out in range", scan, "TimeOut", "100000", 100000},
            // Text that is no number is not a value: the default.
            {"ping count not a number", ping, "EchoRequestsNumber", "many", 4},
            {"scan time-out not a number", scan, "TimeOut", "soon", 500},
        };
        for (const Case& c : cases)
            QTest::newRow(c.tag) << c.section << QString::fromLatin1(c.name) << QString::fromLatin1(c.stored)
                                 << c.used;
    }

    void storedValueToUsed()
    {
        QFETCH(QString, section);
        QFETCH(QString, name);
        QFETCH(QString, stored);
        QFETCH(qint64, used);
        QVERIFY(Profile::WriteString(section, name, stored));
        qint64 value = -1;
        if (section == QLatin1String(ScanSettings::kSection)) {
            ScanSettings settings;
            settings.Load();
            value = settings.TimeOut();
        } else {
            TraceSettings trace;
            EchoSettings ping;
            const bool isTrace = section == QLatin1String(TraceSettings::kSection);
            if (isTrace)
                trace.Load();
            else
                ping.Load(section);
            const EchoSettings& echo = isTrace ? static_cast<const EchoSettings&>(trace) : ping;
            if (name == QLatin1String("TimeOut"))
                value = echo.TimeOut();
            else if (name == QLatin1String("EchoRequestsNumber"))
                value = echo.EchoRequestsNumber();
            else if (name == QLatin1String("SendBufferSize"))
                value = echo.SendBufferSize();
            else
                value = trace.Hops();
        }
        QCOMPARE(value, used);
    }
};

QTEST_GUILESS_MAIN(TestToolSettings)
#include "tst_toolsettings.moc"
