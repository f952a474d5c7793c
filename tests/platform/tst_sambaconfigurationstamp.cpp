#include "platform/SambaConfigurationCache.h"
#include "platform/SambaConfigurationStamp.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>

// When the SMB server's configuration counts as unchanged: its file, the
// files it includes and the registry's counter, each of which must show a
// change; what cannot be vouched for is never taken from the cache.
class TestSambaConfigurationStamp : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString Path(const QString& name) const { return m_dir.filePath(name); }

    // Written with a time stamp well in the past, as a settled file is.
    void Write(const QString& name, const QByteArray& bytes, long ageSeconds = 3600)
    {
        QFile file(Path(name));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), bytes.size());
        file.close();
        SetAge(name, ageSeconds);
    }

    void SetAge(const QString& name, long ageSeconds)
    {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        const timespec times[2] = {{now.tv_sec - ageSeconds, 0}, {now.tv_sec - ageSeconds, 0}};
        QCOMPARE(utimensat(AT_FDCWD, QFile::encodeName(Path(name)).constData(), times, 0), 0);
    }

    // A registry database's header with `sequence` as its change counter.
    static QByteArray Registry(std::uint32_t sequence)
    {
        QByteArray head(64, '\0');
        std::memcpy(head.data(), "TDB file\n", 9);
        const std::uint32_t version = 0x26011967;
        std::memcpy(head.data() + 32, &version, 4);
        std::memcpy(head.data() + 48, &sequence, 4);
        return head;
    }

    void WriteSample()
    {
        Write(QStringLiteral("smb.conf"), QStringLiteral("[global]\nstate directory = %1\ninclude = %2\n"
                                                         "[data]\npath = /srv\n")
                                              .arg(m_dir.path(), Path(QStringLiteral("extra.conf")))
                                              .toUtf8());
        Write(QStringLiteral("extra.conf"), "[more]\npath = /tmp\n");
        Write(QStringLiteral("registry.tdb"), Registry(7));
    }

    // Without the settling time, so that a change made here is seen at once.
    std::optional<SambaConfigurationStamp> Take(std::chrono::milliseconds settle = std::chrono::milliseconds(0)) const
    {
        return SambaConfigurationStamp::Take(Path(QStringLiteral("smb.conf")), settle);
    }

private Q_SLOTS:
    void init() { WriteSample(); }

    void unchangedStampsAreEqual()
    {
        const auto first = Take();
        QVERIFY(first);
        QCOMPARE(*Take(), *first);
    }

    void everySourceShowsAChange_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("the file, same size") << "smb.conf" << QByteArray();
        QTest::newRow("an included file") << "extra.conf" << QByteArray("[more]\npath = /var\n");
        // The registry's writers keep its file's times; its counter moves.
        QTest::newRow("the registry's counter") << "registry.tdb" << Registry(8);
    }

    void everySourceShowsAChange()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        const auto before = Take();
        QVERIFY(before);
        if (bytes.isEmpty())
            SetAge(file, 1800); // touched: same bytes, another time
        else
            Write(file, bytes);
        const auto after = Take();
        QVERIFY(after);
        QVERIFY(!(*after == *before));
    }

    void whatCannotBeVouchedForIsNull_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("settling");
        QTest::newRow("include per client") << "extra.conf" << QByteArray("include = /etc/samba/%m.conf\n") << false;
        QTest::newRow("changed a moment ago") << "extra.conf" << QByteArray("[more]\n") << true;
        QTest::newRow("registry changed a moment ago") << "registry.tdb" << Registry(9) << true;
    }

    void whatCannotBeVouchedForIsNull()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, settling);
        Write(file, bytes, 0);
        const auto settle = settling ? SambaConfigurationStamp::kSettle : std::chrono::milliseconds(0);
        QVERIFY(!Take(settle));
        // Nor is anything kept for it.
        SambaConfigurationCache::Keep(Take(settle), {});
        QVERIFY(!SambaConfigurationCache::Find(Take(settle)));
    }

    void cacheAnswersOnlyForItsStamp()
    {
        SambaShares::Configuration configuration;
        SambaShare share;
        share.name = QStringLiteral("data");
        configuration.shares.append(share);
        const auto stamp = Take();
        SambaConfigurationCache::Keep(stamp, configuration);
        const auto found = SambaConfigurationCache::Find(Take());
        QVERIFY(found);
        QCOMPARE(found->shares.size(), 1);
        Write(QStringLiteral("registry.tdb"), Registry(10));
        QVERIFY(!SambaConfigurationCache::Find(Take()));
    }
};

QTEST_GUILESS_MAIN(TestSambaConfigurationStamp)
#include "tst_sambaconfigurationstamp.moc"
