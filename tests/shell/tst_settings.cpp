#include "core/GeneralSettings.h"
#include "core/Profile.h"

#include <QFileInfo>
#include <QSettings>
#include <QtTest>

#include <thread>
#include <vector>

namespace {

QSettings Store()
{
    return QSettings(QStringLiteral("Orvane"), QStringLiteral("Quillon"));
}

const QString kNormal = QStringLiteral("Settings\\Normal");

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        QSettings store = Store();
        store.clear();
        store.sync();
        GeneralSettings::Set(GeneralSettings::kDefaultMaxItems, GeneralSettings::kDefaultRefreshPeriod);
    }

    void generalDefaultsWithNoValues()
    {
        GeneralSettings::Set(1, 1);
        GeneralSettings::Load();
        QCOMPARE(GeneralSettings::MaxItems(), 5000);
        QCOMPARE(GeneralSettings::RefreshPeriod(), 500);
    }

    void generalValuesUsedAsStored()
    {
        QVERIFY(Profile::WriteInt(kNormal, QStringLiteral("RefreshPeriod"), 100));
        QVERIFY(Profile::WriteInt(kNormal, QStringLiteral("MaxItems"), 60000));
        GeneralSettings::Load();
        QCOMPARE(GeneralSettings::RefreshPeriod(), 100);
        QCOMPARE(GeneralSettings::MaxItems(), 60000);
    }

    // Zero or less would spin every periodic worker or keep one row; any
    // positive value is used as stored.
    void generalNonPositiveValuesReadAsDefault_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("maxItems");
        QTest::addColumn<int>("refreshPeriod");
        QTest::newRow("zero") << "0" << 5000 << 500;
        QTest::newRow("minus one") << "-1" << 5000 << 500;
        QTest::newRow("all bits set") << "4294967295" << 5000 << 500;
        QTest::newRow("int min") << "-2147483648" << 5000 << 500;
        QTest::newRow("one") << "1" << 1 << 1;
        QTest::newRow("below the page's range") << "100" << 100 << 100;
        QTest::newRow("above the page's range") << "60000" << 60000 << 60000;
        QTest::newRow("int max") << "2147483647" << INT_MAX << INT_MAX;
    }
    void generalNonPositiveValuesReadAsDefault()
    {
        QFETCH(QString, stored);
        QVERIFY(Profile::WriteString(kNormal, QStringLiteral("MaxItems"), stored));
        QVERIFY(Profile::WriteString(kNormal, QStringLiteral("RefreshPeriod"), stored));
        GeneralSettings::Load();
        QTEST(GeneralSettings::MaxItems(), "maxItems");
        QTEST(GeneralSettings::RefreshPeriod(), "refreshPeriod");
    }

    void generalSaveWritesTheNormalGroup()
    {
        GeneralSettings::Set(700, 800);
        QCOMPARE(GeneralSettings::MaxItems(), 700);
        QCOMPARE(GeneralSettings::RefreshPeriod(), 800);
        GeneralSettings::Save();

        const QString file = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Orvane/Quillon.conf");
        QVERIFY2(QFileInfo(file).isFile(), qPrintable(file));
        QSettings store = Store();
        QCOMPARE(store.value(QStringLiteral("Settings/Normal/MaxItems")).toInt(), 700);
        QCOMPARE(store.value(QStringLiteral("Settings/Normal/RefreshPeriod")).toInt(), 800);

        GeneralSettings::Set(1, 1);
        GeneralSettings::Load();
        QCOMPARE(GeneralSettings::MaxItems(), 700);
        QCOMPARE(GeneralSettings::RefreshPeriod(), 800);
    }

    void integers_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("asInt");
        QTest::addColumn<quint32>("asUInt");
        QTest::newRow("small") << "100" << 100 << 100u;
        QTest::newRow("negative") << "-1" << -1 << 0xFFFFFFFFu;
        QTest::newRow("address") << "3232235521" << int(0xC0A80001u) << 0xC0A80001u;
        QTest::newRow("int min") << "-2147483648" << INT_MIN << 0x80000000u;
        // Not a 32-bit integer: the default.
        QTest::newRow("too large") << "4294967296" << 7 << 7u;
        QTest::newRow("text") << "fast" << 7 << 7u;
        QTest::newRow("empty") << "" << 7 << 7u;
    }
    void integers()
    {
        QFETCH(QString, stored);
        QVERIFY(Profile::WriteString(QStringLiteral("Settings\\Test"), QStringLiteral("Value"), stored));
        QTEST(Profile::GetInt(QStringLiteral("Settings\\Test"), QStringLiteral("Value"), 7), "asInt");
        QTEST(Profile::GetUInt(QStringLiteral("Settings\\Test"), QStringLiteral("Value"), 7u), "asUInt");
    }

    void integersRoundTrip()
    {
        const QString section = QStringLiteral("Settings\\Ping");
        QVERIFY(Profile::WriteUInt(section, QStringLiteral("Address"), 0xFFFFFFFEu));
        QVERIFY(Profile::WriteInt(section, QStringLiteral("Timeout"), -5));
        QCOMPARE(Profile::GetUInt(section, QStringLiteral("Address"), 0), 0xFFFFFFFEu);
        QCOMPARE(Profile::GetInt(section, QStringLiteral("Timeout"), 0), -5);
        QCOMPARE(Profile::GetInt(section, QStringLiteral("Missing"), 42), 42);
        // Backslashed sections are ordinary groups.
        QCOMPARE(Store().value(QStringLiteral("Settings/Ping/Timeout")).toInt(), -5);
    }

    void strings_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("empty") << "";
        QTest::newRow("commas") << "mozilla %s, --new-window";
        QTest::newRow("at sign") << "@ByteArray(x)";
        QTest::newRow("backslashes") << "C:\\Program Files\\x.exe";
        QTest::newRow("line break") << "a\r\nb";
        QTest::newRow("ini syntax") << " [x] = ; # \"q\" ";
        QTest::newRow("unicode") << QString::fromUtf8("h\xC3\xB4te \xE2\x86\x92 \xF0\x9F\x98\x80");
    }
    void strings()
    {
        QFETCH(QString, value);
        const QString section = QStringLiteral("Settings\\Application");
        QVERIFY(Profile::WriteString(section, QStringLiteral("Command"), value));
        QCOMPARE(Profile::GetString(section, QStringLiteral("Command"), QStringLiteral("default")), value);
    }

    void stringDefaults()
    {
        const QString section = QStringLiteral("Settings\\Application");
        QCOMPARE(Profile::GetString(section, QStringLiteral("Missing"), QStringLiteral("dflt")), "dflt");
        QVERIFY(Profile::WriteBinary(section, QStringLiteral("Block"), QByteArray("\x01\x02", 2)));
        QCOMPARE(Profile::GetString(section, QStringLiteral("Block"), QStringLiteral("dflt")), "dflt");
    }

    void binaryKeepsExactBytes()
    {
        QByteArray block;
        for (int i = 0; i < 256; ++i)
            block.append(char(i));
        block.append("\0\0\r\n@\\", 7);
        QVERIFY(Profile::WriteBinary(QStringLiteral("Settings"), QStringLiteral("Placement"), block));
        QCOMPARE(Profile::GetBinary(QStringLiteral("Settings"), QStringLiteral("Placement")), block);

        QVERIFY(Profile::WriteBinary(QStringLiteral("Settings"), QStringLiteral("Empty"), QByteArray()));
        QCOMPARE(Profile::GetBinary(QStringLiteral("Settings"), QStringLiteral("Empty")), QByteArray());
        QVERIFY(Profile::WriteString(QStringLiteral("Settings"), QStringLiteral("Text"), QStringLiteral("abc")));
        QCOMPARE(Profile::GetBinary(QStringLiteral("Settings"), QStringLiteral("Text")), QByteArray());
        QCOMPARE(Profile::GetBinary(QStringLiteral("Settings"), QStringLiteral("Missing")), QByteArray());
    }

    void writersOnSeveralThreadsLoseNothing()
    {
        constexpr int kThreads = 4;
        constexpr int kValues = 25;
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([t] {
                const QString section = QStringLiteral("Settings\\Thread%1").arg(t);
                for (int v = 0; v < kValues; ++v) {
                    Profile::WriteInt(section, QStringLiteral("V%1").arg(v), t * 1000 + v);
                    GeneralSettings::Set(t, v);
                }
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        for (int t = 0; t < kThreads; ++t) {
            for (int v = 0; v < kValues; ++v) {
                QCOMPARE(Profile::GetInt(QStringLiteral("Settings\\Thread%1").arg(t), QStringLiteral("V%1").arg(v), -1),
                         t * 1000 + v);
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
