// The run history's file and its comparisons: what a stored run reads back
// as, what is dropped, what survives a killed writer or a damaged file, and
// every kind of change between two crafted runs.
#include "history/RunDiff.h"
#include "history/RunStore.h"
#include "pages/PageIds.h"

#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

namespace {

using RunDiff::Change;
using RunDiff::Kind;

RunRow Row(int indent, int image, const QStringList& cells)
{
    return {indent, image, cells};
}

RunRecord Run(int tool, const QString& target, const QList<RunRow>& rows, const QDateTime& started = {})
{
    RunRecord run;
    run.tool = tool;
    run.target = target;
    run.origin = RunOrigin::Schedule;
    run.settings = {{QStringLiteral("TimeOut"), 500}};
    run.started = started.isValid() ? started : QDateTime::currentDateTime();
    run.ended = run.started.addSecs(3);
    run.columns = {QStringLiteral("IP Address"), QStringLiteral("Host Name"), QStringLiteral("Ports Status")};
    run.rows = rows;
    return run;
}

// A /24 with one port list's worth of open ports on every host.
RunRecord WholeNetwork(const QDateTime& started)
{
    QList<RunRow> rows;
    for (int host = 1; host <= 254; ++host)
        rows << Row(0, 0, {QStringLiteral("10.1.2.%1").arg(host), QStringLiteral("host%1.lan").arg(host),
                           QStringLiteral("FTP,SSH,HTTP,HTTPS")});
    return Run(kPageScan, QStringLiteral("10.1.2.1 - 10.1.2.254"), rows, started);
}

// With --store-runs PATH the test program is the writer that the kill test kills.
int StoreForever(const QString& path)
{
    RunStore store(path);
    if (!store.Open())
        return 1;
    for (int i = 0;; ++i) {
        RunRecord run = WholeNetwork(QDateTime::currentDateTime());
        if (store.Store(run, 1000, 90) != RunStore::Result::Stored)
            return 1;
        std::printf("%d\n", i);
        std::fflush(stdout);
    }
}

} // namespace

Q_DECLARE_METATYPE(RunRecord)
Q_DECLARE_METATYPE(QList<RunDiff::Change>)

class TestRunStore : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString Path(const char* name) const { return m_dir.filePath(QLatin1String(name)); }

private Q_SLOTS:
    void storedRunReadsBack()
    {
        RunStore store(Path("readback.sqlite"));
        QVERIFY2(store.Open(), qPrintable(store.ErrorText()));
        QVERIFY(store.Notice().isEmpty());
        RunRecord first = Run(kPagePing, QStringLiteral("host'; DROP TABLE runs; --"),
                              {Row(0, 0, {QStringLiteral("host")}), Row(1, 4, {"127.0.0.1", "32 bytes", "1 ms", "64"})});
        first.origin = RunOrigin::Hand;
        QCOMPARE(store.Store(first, 1000, 90), RunStore::Result::Stored);
        RunRecord second = first;
        second.origin = RunOrigin::Schedule;
        second.started = first.started.addSecs(60);
        QCOMPARE(store.Store(second, 1000, 90), RunStore::Result::Stored);
        RunRecord third = second;
        third.started = second.started.addSecs(60);
        QCOMPARE(store.Store(third, 1000, 90), RunStore::Result::Stored);

        const std::optional<RunRecord> loaded = store.Load(first.id);
        QVERIFY(loaded);
        QCOMPARE(loaded->tool, first.tool);
        QCOMPARE(loaded->target, first.target);
        QCOMPARE(loaded->origin, RunOrigin::Hand);
        QCOMPARE(loaded->settings, first.settings);
        QCOMPARE(loaded->started, first.started);
        QCOMPARE(loaded->started.offsetFromUtc(), first.started.offsetFromUtc());
        QCOMPARE(loaded->ended, first.ended);
        QCOMPARE(loaded->columns, first.columns);
        QCOMPARE(loaded->rows, first.rows);

        const QList<RunStore::Summary> runs = store.List(kPagePing);
        QCOMPARE(runs.size(), 3);
        QCOMPARE(runs[0].id, third.id); // newest first
        QCOMPARE(runs[2].rowCount, 2);
        QVERIFY(store.List(kPageTrace).isEmpty());
        // The run before of the same origin: a hand run is not a schedule's.
        QCOMPARE(store.Previous(third), std::optional<qint64>(second.id));
        QCOMPARE(store.Previous(second), std::nullopt);
    }

    void retentionKeepsTheLesser()
    {
        QDateTime now = QDateTime::currentDateTime();
        RunStore store(Path("retention.sqlite"), [&now] { return now; });
        QVERIFY(store.Open());
        QList<qint64> ids;
        for (int i = 0; i < 5; ++i) {
            RunRecord run = Run(kPageTrace, QStringLiteral("h"), {}, now.addSecs(i));
            QCOMPARE(store.Store(run, 3, 90), RunStore::Result::Stored);
            ids << run.id;
        }
        RunRecord other = Run(kPagePing, QStringLiteral("h"), {}, now);
        QCOMPARE(store.Store(other, 3, 90), RunStore::Result::Stored);
        QList<qint64> kept;
        for (const RunStore::Summary& run : store.List(kPageTrace))
            kept << run.id;
        QCOMPARE(kept, (QList<qint64>{ids[4], ids[3], ids[2]}));

        // 91 days on, only the run stored then is left, of any tool.
        now = now.addDays(91);
        RunRecord late = Run(kPageScan, QStringLiteral("h"), {}, now);
        QCOMPARE(store.Store(late, 3, 90), RunStore::Result::Stored);
        QCOMPARE(store.List().size(), 1);
    }

    void damagedFileMovedAside_data()
    {
        QTest::addColumn<bool>("wholeFile");
        QTest::newRow("not a database") << true;
        QTest::newRow("damaged pages") << false;
    }

    void damagedFileMovedAside()
    {
        QFETCH(bool, wholeFile);
        const QString path = Path(wholeFile ? "garbage.sqlite" : "pages.sqlite");
        if (wholeFile) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(8192, 'x'));
        } else {
            {
                RunStore store(path);
                QVERIFY(store.Open());
                for (int i = 0; i < 20; ++i) {
                    RunRecord run = WholeNetwork(QDateTime::currentDateTime());
                    QCOMPARE(store.Store(run, 1000, 90), RunStore::Result::Stored);
                }
            } // closing checkpoints the log into the file
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.size() > 64 * 1024);
            // Leave the header alone so that only a check of the pages can tell.
            file.seek(4096);
            file.write(QByteArray(file.size() - 8192, '\xA5'));
        }
        const QByteArray damaged = [&] {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();

        RunStore store(path);
        QVERIFY2(store.Open(), qPrintable(store.ErrorText()));
        QVERIFY(store.Notice().contains(path));
        const QStringList aside = QDir(m_dir.path()).entryList({QFileInfo(path).fileName() + ".damaged-*"});
        QCOMPARE(aside.size(), 1);
        QVERIFY(store.Notice().contains(aside.constFirst()));
        QFile moved(m_dir.filePath(aside.constFirst()));
        QVERIFY(moved.open(QIODevice::ReadOnly));
        QCOMPARE(moved.readAll(), damaged);
        // The new file takes runs at once.
        QVERIFY(store.List().isEmpty());
        RunRecord run = Run(kPagePing, QStringLiteral("h"), {});
        QCOMPARE(store.Store(run, 1000, 90), RunStore::Result::Stored);
        QCOMPARE(store.List().size(), 1);
    }

    void killedWriterLosesAtMostOneRun()
    {
        const QString path = Path("killed.sqlite");
        QProcess writer;
        writer.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--store-runs"), path});
        QVERIFY(writer.waitForStarted());
        // Killed somewhere inside a write: after a few runs, at a moment it does not choose.
        int stored = -1;
        while (stored < 5 && writer.waitForReadyRead(20000)) {
            const QList<QByteArray> lines = writer.readAllStandardOutput().trimmed().split('\n');
            stored = lines.constLast().toInt();
        }
        QVERIFY(stored >= 5);
        QTest::qWait(7);
        ::kill(writer.processId(), SIGKILL);
        QVERIFY(writer.waitForFinished());
        stored += writer.readAllStandardOutput().count('\n');

        RunStore store(path);
        QVERIFY2(store.Open(), qPrintable(store.ErrorText()));
        QVERIFY2(store.Notice().isEmpty(), qPrintable(store.Notice()));
        const QList<RunStore::Summary> runs = store.List();
        // Every run it said it stored is there, and one more at most.
        QVERIFY2(runs.size() >= stored + 1 && runs.size() <= stored + 2,
                 qPrintable(QStringLiteral("%1 stored, %2 read").arg(stored + 1).arg(runs.size())));
        for (const RunStore::Summary& summary : runs) {
            const std::optional<RunRecord> run = store.Load(summary.id);
            QVERIFY(run);
            QCOMPARE(run->rows.size(), 254);
            QCOMPARE(summary.rowCount, 254);
        }
    }

    void fullDiskIsReported()
    {
        const QString path = Path("full.sqlite");
        RunStore store(path);
        QVERIFY(store.Open());
        RunRecord small = Run(kPagePing, QStringLiteral("h"), {});
        QCOMPARE(store.Store(small, 1000, 90), RunStore::Result::Stored);
        {
            // The same limit a full disk sets: no page beyond the file's size.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("limit"));
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery(db).exec(QStringLiteral("PRAGMA max_page_count = 1"));
        }
        // Another connection's limit does not bind the store's own: set it there.
        QVERIFY(QSqlDatabase::connectionNames().size() >= 2);
        for (const QString& name : QSqlDatabase::connectionNames()) {
            QSqlDatabase db = QSqlDatabase::database(name);
            QSqlQuery query(db);
            query.exec(QStringLiteral("PRAGMA page_count"));
            query.next();
            QSqlQuery(db).exec(QStringLiteral("PRAGMA max_page_count = %1").arg(query.value(0).toInt()));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("limit"));
        RunRecord big = WholeNetwork(QDateTime::currentDateTime());
        QCOMPARE(store.Store(big, 1000, 90), RunStore::Result::Full);
        QVERIFY(!store.ErrorText().isEmpty());
        QCOMPARE(big.id, 0);
        // Nothing half-written: the first run alone, whole.
        QCOMPARE(store.List().size(), 1);
        QCOMPARE(store.Load(small.id)->rows, small.rows);
    }

    void compareFindsEveryKind_data()
    {
        QTest::addColumn<RunRecord>("before");
        QTest::addColumn<RunRecord>("after");
        QTest::addColumn<QList<Change>>("changes");

        const QString scan = QStringLiteral("10.0.0.1 - 10.0.0.9");
        QTest::newRow("scanner") << Run(kPageScan, scan,
                                        {Row(0, 0, {"10.0.0.1", "a.lan", "FTP,HTTP"}),
                                         Row(0, 0, {"10.0.0.2", "b.lan", ""}),
                                         Row(0, 1, {"10.0.0.3", "Host not alive!", ""}),
                                         Row(0, 0, {"10.0.0.5", "e.lan", "SMTP"})})
                                 << Run(kPageScan, scan,
                                        {Row(0, 0, {"10.0.0.1", "a2.lan", "HTTP,SMTP"}),
                                         Row(0, 1, {"10.0.0.2", "Host not alive!", ""}),
                                         Row(0, 0, {"10.0.0.3", "c.lan", "SSH"}),
                                         Row(0, 0, {"10.0.0.4", "10.0.0.4", ""})})
                                 << QList<Change>{{Kind::NameChanged, "10.0.0.1", "a.lan", "a2.lan"},
                                                  {Kind::PortOpened, "10.0.0.1", "", "SMTP"},
                                                  {Kind::PortClosed, "10.0.0.1", "FTP", ""},
                                                  {Kind::HostGone, "10.0.0.2", "b.lan", ""},
                                                  {Kind::HostNew, "10.0.0.3", "", "c.lan"},
                                                  {Kind::HostNew, "10.0.0.4", "", "10.0.0.4"},
                                                  {Kind::HostGone, "10.0.0.5", "e.lan", ""}};
        const auto reply = [](const char* from, int ms) {
            return Row(1, 4, {from, "32 bytes", QStringLiteral("%1 ms").arg(ms), "64"});
        };
        const RunRow timedOut = Row(1, 5, {"ip req timed out"});
        const RunRow host = Row(0, 0, {"gw"});
        QTest::newRow("ping, slower and lossy")
            << Run(kPagePing, "gw", {host, reply("10.0.0.1", 10), reply("10.0.0.1", 10), reply("10.0.0.1", 12),
                                     reply("10.0.0.1", 8)})
            << Run(kPagePing, "gw", {host, reply("10.0.0.9", 100), timedOut, reply("10.0.0.9", 120), timedOut})
            << QList<Change>{{Kind::NameChanged, "gw", "10.0.0.1", "10.0.0.9"},
                             {Kind::RttChanged, "gw", "10 ms", "110 ms"},
                             {Kind::LossChanged, "gw", "0%", "50%"}};
        QTest::newRow("ping, changes under the thresholds")
            << Run(kPagePing, "gw", {host, reply("10.0.0.1", 10), reply("10.0.0.1", 10), reply("10.0.0.1", 10),
                                     reply("10.0.0.1", 10)})
            << Run(kPagePing, "gw", {host, reply("10.0.0.1", 59), reply("10.0.0.1", 59), reply("10.0.0.1", 59),
                                     timedOut})
            << QList<Change>{};
        QTest::newRow("ping, no longer answering")
            << Run(kPagePing, "gw", {host, reply("10.0.0.1", 10), reply("10.0.0.1", 10)})
            << Run(kPagePing, "gw", {host, timedOut, timedOut})
            << QList<Change>{{Kind::HostGone, "gw", "10.0.0.1", ""}, {Kind::LossChanged, "gw", "0%", "100%"}};
        const auto hop = [](const char* address, int number, int ms) {
            return Row(1, 0, {address, QString::number(number), QStringLiteral("%1 ms").arg(ms)});
        };
        QTest::newRow("trace")
            << Run(kPageTrace, "far", {Row(0, 7, {"far"}), hop("10.0.0.1", 1, 1), hop("10.0.1.1", 2, 5),
                                       hop("10.0.2.1", 3, 9)})
            << Run(kPageTrace, "far", {Row(0, 7, {"far"}), hop("10.0.0.1", 1, 80), hop("10.0.7.1", 2, 5),
                                       Row(1, 1, {"ip req timed out"}), hop("10.0.3.1", 4, 9)})
            << QList<Change>{{Kind::RttChanged, "hop 1", "1 ms", "80 ms"},
                             {Kind::NameChanged, "hop 2", "10.0.1.1", "10.0.7.1"},
                             {Kind::HostGone, "hop 3", "10.0.2.1", ""},
                             {Kind::HostNew, "hop 4", "", "10.0.3.1"}};
    }

    void compareFindsEveryKind()
    {
        QFETCH(RunRecord, before);
        QFETCH(RunRecord, after);
        QFETCH(QList<Change>, changes);
        const QList<Change> found = RunDiff::Compare(before, after, {50, 25});
        QCOMPARE(found, changes);
        QCOMPARE(RunDiff::Compare(after, after, {50, 25}), QList<Change>{});
    }
};

int main(int argc, char** argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--store-runs") == 0) {
        QCoreApplication app(argc, argv);
        return StoreForever(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    TestRunStore test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_runstore.moc"
