#include "tools/HostHistory.h"

#include "core/Profile.h"

#include <QSettings>
#include <QTest>

class TestHostHistory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QSettings(Profile::kOrganization, Profile::kApplication).clear(); }
    void addMovesToFrontExactMatchOnly();
    void addDropsOldestBeyondLimit();
    void saveAndLoadKeepOrder();
    void loadStopsAtFirstGap();
};

void TestHostHistory::addMovesToFrontExactMatchOnly()
{
    HostHistory history(QStringLiteral("Settings\\Ping\\History"));
    history.Add(QStringLiteral("host10"));
    history.Add(QStringLiteral("Host1"));
    history.Add(QStringLiteral("host1"));
    history.Add(QStringLiteral("host10"));
    // Equality is exact: "host1" neither replaces "Host1" nor "host10".
    QCOMPARE(history.Entries(), (QStringList{"host10", "host1", "Host1"}));
}

void TestHostHistory::addDropsOldestBeyondLimit()
{
    HostHistory history(QStringLiteral("Settings\\Ping\\History"));
    for (int i = 0; i <= HostHistory::kMaxEntries; ++i)
        history.Add(QStringLiteral("h%1").arg(i));
    QCOMPARE(history.Entries().size(), HostHistory::kMaxEntries);
    QCOMPARE(history.Entries().first(), QStringLiteral("h128"));
    QCOMPARE(history.Entries().last(), QStringLiteral("h1"));
}

void TestHostHistory::saveAndLoadKeepOrder()
{
    const QString section = QStringLiteral("Settings\\Trace\\History");
    HostHistory written(section);
    for (const char* host : {"c.example", "b.example", "a.example"})
        written.Add(QString::fromLatin1(host));
    written.Save();
    QCOMPARE(Profile::GetString(section, QStringLiteral("000")), QStringLiteral("a.example"));
    QCOMPARE(Profile::GetString(section, QStringLiteral("002")), QStringLiteral("c.example"));

    HostHistory read(section);
    read.Load();
    QCOMPARE(read.Entries(), written.Entries());
}

void TestHostHistory::loadStopsAtFirstGap()
{
    const QString section = QStringLiteral("Settings\\Ping\\History");
    Profile::WriteString(section, QStringLiteral("000"), QStringLiteral("first"));
    Profile::WriteString(section, QStringLiteral("001"), QString());
    Profile::WriteString(section, QStringLiteral("002"), QStringLiteral("after the gap"));
    HostHistory history(section);
    history.Load();
    QCOMPARE(history.Entries(), QStringList{QStringLiteral("first")});
}

QTEST_GUILESS_MAIN(TestHostHistory)
#include "tst_hosthistory.moc"
