#include "support/RecordedErrors.h"
#include "core/GeneralSettings.h"
#include "core/Profile.h"
#include "util/ErrorReport.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QtTest>

#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

namespace {

QSettings Store()
{
    return QSettings(QStringLiteral("Orvane"), QStringLiteral("Quillon"));
}

const QString kNormal = QStringLiteral("Settings\\Normal");

QString ConfFolder()
{
    return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Orvane");
}

QString ConfPath()
{
    return ConfFolder() + QStringLiteral("/Quillon.conf");
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Mounts that make the settings folder unwritable, in this process's own
// mount namespace.
QString EnterPrivateMounts()
{
    if (unshare(CLONE_NEWNS) != 0)
        return QStringLiteral("unshare: %1").arg(strerror(errno));
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return QStringLiteral("making mounts private: %1").arg(strerror(errno));
    return {};
}

bool MountReadOnly(const QByteArray& folder)
{
    return mount(folder.constData(), folder.constData(), nullptr, MS_BIND, nullptr) == 0
           && mount(nullptr, folder.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

// A small tmpfs holding the settings file, then filled to the last byte.
bool MountFullDisk(const QByteArray& folder, const QByteArray& settings)
{
    if (mount("tmpfs", folder.constData(), "tmpfs", 0, "size=64k") != 0)
        return false;
    QFile conf(ConfPath());
    if (!conf.open(QIODevice::WriteOnly) || conf.write(settings) != settings.size())
        return false;
    conf.close();
    QFile filler(ConfFolder() + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray block(4096, 'x');
    while (filler.write(block) > 0) {
    }
    return true;
}

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT

public:
    explicit TestSettings(QString mountError) : m_mountError(std::move(mountError)) {}

private:
    QString m_mountError;

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_mountError.isEmpty(), qPrintable(m_mountError)); }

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

    // The file is parsed once: reads do not go back to it, writes reach it.
    void readsUseTheParsedFileAndWritesReachIt()
    {
        QVERIFY(Profile::WriteInt(kNormal, QStringLiteral("MaxItems"), 700));
        QByteArray bytes = FileBytes(ConfPath());
        QVERIFY2(bytes.contains("MaxItems=700"), bytes.constData());

        bytes.replace("MaxItems=700", "MaxItems=12345");
        QFile file(ConfPath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size());
        file.close();
        QCOMPARE(Profile::GetInt(kNormal, QStringLiteral("MaxItems"), -1), 700);
        Profile::Reopen();
        QCOMPARE(Profile::GetInt(kNormal, QStringLiteral("MaxItems"), -1), 12345);
    }

    // Settings that cannot be kept are not lost without a word: the user is
    // told once, with the file and the reason; the value still holds for
    // this run.
    void unwritableSettingsAreReportedOnce_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("reason");
        QTest::newRow("folder in place of the file") << "folder" << "Is a directory";
        QTest::newRow("read-only") << "read-only" << "Read-only file system";
        QTest::newRow("full disk") << "full" << "No space left on device";
    }
    void unwritableSettingsAreReportedOnce()
    {
        QFETCH(QString, setup);
        QFETCH(QString, reason);
        QVERIFY(Profile::WriteInt(QStringLiteral("Settings"), QStringLiteral("Splitter"), 170));
        const QByteArray before = FileBytes(ConfPath());
        const QByteArray folder = QFile::encodeName(ConfFolder());
        const auto restore = qScopeGuard([&] {
            if (setup == u"folder")
                QDir().rmdir(ConfPath());
            else
                umount2(folder.constData(), MNT_DETACH);
            Profile::Reopen();
        });
        if (setup == u"folder")
            QVERIFY(QFile::remove(ConfPath()) && QDir().mkdir(ConfPath()));
        else if (setup == u"read-only")
            QVERIFY(MountReadOnly(folder));
        else
            QVERIFY(MountFullDisk(folder, before));
        Profile::Reopen();

        RecordedErrors sink;
        QVERIFY(!Profile::WriteInt(kNormal, QStringLiteral("MaxItems"), 800));
        QVERIFY(!Profile::WriteString(QStringLiteral("Settings\\Ping\\History"), QStringLiteral("0"), "10.0.0.1"));
        QCOMPARE(sink.Texts(), QStringList{QStringLiteral("The settings could not be saved in %1:\n%2").arg(ConfPath(), reason)});
        QCOMPARE(Profile::GetInt(kNormal, QStringLiteral("MaxItems"), -1), 800);
        if (setup != u"folder") {
            QCOMPARE(Profile::GetInt(QStringLiteral("Settings"), QStringLiteral("Splitter"), -1), 170);
            QCOMPARE(FileBytes(ConfPath()), before);
        }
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

int main(int argc, char** argv)
{
    // Before any thread: the whole process then sees the test's mounts.
    const QString mountError = EnterPrivateMounts();
    QCoreApplication app(argc, argv);
    TestSettings test(mountError);
    return QTest::qExec(&test, argc, argv);
}
#include "tst_settings.moc"
