// The repeating trace with real packets in the namespace lab: each hop's
// figures over rounds with a lossy first router, the pace of rounds, Stop,
// the scheduler's single runs, the options page's box and the window-less
// program's --rounds. Names come only from a private /etc/hosts.
#include "ToolColumns.h"
#include "netstack/support/PrivateResolver.h"
#include "platform/support/NetworkLab.h"

#include "core/Profile.h"
#include "history/RunRecorder.h"
#include "history/RunStore.h"
#include "netstack/IpHelper.h"
#include "pages/OutputList.h"
#include "pages/PageCatalogue.h"
#include "pages/PageIds.h"
#include "pages/PageSet.h"
#include "pages/RowItem.h"
#include "tools/PingPage.h"
#include "tools/ToolColumns.h"
#include "tools/ToolPages.h"
#include "tools/ToolRun.h"
#include "tools/TracePage.h"
#include "tools/gui/CPropPingTrace.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <memory>

namespace {

const QByteArray kHosts = "127.0.0.1 localhost\n198.18.2.10 target.lab\n";
const QString kSnapshot = QStringLiteral(QUILLON_BINARY_DIR "/app/snapshot/quillon-snapshot");
const QStringList kRoundHeaders{"IP Address", "Hop", "RTT", "Loss", "Sent", "Last", "Avg", "Best", "Worst", "Jitter"};

// "cell|cell|... [image]", times as "N ms" (lab times are a few
// microseconds: 0 ms, now and then 1).
QString RowText(const RowCells& cells)
{
    QStringList texts;
    for (int col = 0; col < cells.ColumnCount(); ++col)
        texts << cells.Text(col);
    static const QRegularExpression time(QStringLiteral("^\\d+(\\.\\d)? ms$"));
    texts.replaceInStrings(time, QStringLiteral("N ms"));
    return QStringLiteral("%1 [%2]").arg(texts.join(u'|')).arg(cells.Image());
}

QStringList Rows(const QList<ToolRun::Row>& rows)
{
    QStringList texts;
    for (const ToolRun::Row& row : rows)
        texts << QString(row.indent * 2, u' ') + RowText(row.cells);
    return texts;
}

QStringList ListRows(const OutputList& list)
{
    QStringList texts;
    for (const RowItem* row : list.Items())
        texts << QString(row->Indent() * 2, u' ') + RowText(row->Cells());
    return texts;
}

// A hop's row of a run with no loss: `sent` requests, every one answered.
QString Steady(const QString& address, int hop, int sent)
{
    return QStringLiteral("  %1|%2|N ms|0.0%|%3|N ms|N ms|N ms|N ms|N ms [0]").arg(address).arg(hop).arg(sent);
}

RunOverrides Rounds(int rounds, int count = 2)
{
    RunOverrides overrides;
    overrides.count = count;
    overrides.timeout = 300;
    overrides.rounds = rounds;
    return overrides;
}

std::unique_ptr<TracePage> MakeTrace()
{
    auto page = std::make_unique<TracePage>(IpHelper::Instance());
    UseCatalogueColumns(*page);
    return page;
}

} // namespace

class TestTraceRounds : public QObject
{
    Q_OBJECT

public:
    explicit TestTraceRounds(QString resolverError) : m_resolverError(std::move(resolverError)) {}

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_resolverError.isEmpty(), qPrintable(m_resolverError));
        QVERIFY2(::geteuid() == 0, "these tests build network namespaces: run them as root");
        m_lab = std::make_unique<NetworkLab::Lab>(QStringLiteral("rounds"));
        QVERIFY2(m_lab->IsUp(), "scripts/lab.sh up failed");
        // This thread, the workers and the programs it starts, in the lab's client.
        m_client = std::make_unique<NetworkLab::ThreadInNamespace>(m_lab->Namespace("c"));
        QVERIFY(m_client->IsIn());
    }

    void cleanupTestCase()
    {
        m_client.reset();
        m_lab.reset();
    }

    void init()
    {
        QSettings(QString::fromLatin1(Profile::kOrganization), QString::fromLatin1(Profile::kApplication)).clear();
    }

    // The first router drops half of its answers: its hop shows about half
    // lost, the hops behind it (forwarded by it all the same) none.
    void figuresOverLossyHop_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QStringList>("hops");
        QTest::newRow("IPv4") << "198.18.2.10" << QStringList{"198.18.0.254", "198.18.1.2", "198.18.2.10"};
        QTest::newRow("IPv6") << "2001:db8:2::10" << QStringList{"2001:db8::fe", "2001:db8:1::2", "2001:db8:2::10"};
    }

    void figuresOverLossyHop()
    {
        QFETCH(QString, host);
        QFETCH(QStringList, hops);
        QVERIFY(m_lab->SetLossy(50));
        auto page = MakeTrace();
        page->SetRoundPeriod(std::chrono::milliseconds(0));
        constexpr int kRounds = 25;
        constexpr int kCount = 4;
        const ToolRun::Result result = ToolRun::Once(*page, host, Rounds(kRounds, kCount));
        QVERIFY(m_lab->SetLossy(0));
        QVERIFY(result.started);
        QVERIFY(result.reached);
        QCOMPARE(page->LastRunRounds(), kRounds);
        QCOMPARE(result.headers, kRoundHeaders);
        const QStringList rows = Rows(result.rows);
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[0], host + " [7]");
        QCOMPARE(rows.mid(2), (QStringList{Steady(hops[1], 2, 100), Steady(hops[2], 3, 100)}));
        const RowCells& lossy = result.rows[1].cells;
        QCOMPARE(lossy.Text(0), hops[0]);
        QCOMPARE(lossy.Text(4), QStringLiteral("100"));
        bool ok = false;
        const double loss = lossy.Text(3).chopped(1).toDouble(&ok);
        // 100 requests at one in two: outside 25-75 % once in millions of runs.
        QVERIFY2(ok && loss >= 25 && loss <= 75, qPrintable(lossy.Text(3)));
        QVERIFY2(RowText(lossy).endsWith(QLatin1String("|N ms|N ms|N ms|N ms|N ms [0]")), qPrintable(RowText(lossy)));
    }

    // Started by hand with "Repeat until stopped" on, rounds follow each
    // other a period apart until Stop; the figures' columns show while such
    // a run is listed.
    void repeatsUntilStopped()
    {
        auto page = MakeTrace();
        page->Settings().SetRepeatUntilStopped(true);
        page->Settings().SetEchoRequestsNumber(2);
        page->Settings().SetTimeOut(300);
        OutputList list;
        page->Attach(&list);
        QCOMPARE(page->HiddenColumnCount(), ToolColumns::kTraceRoundColumns);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(page->Start(QStringLiteral("198.18.2.10")), int(PageWorker::kStarted));
        QTRY_VERIFY(ListRows(list).size() == 5 && ListRows(list).last().contains(QLatin1String("|3|")));
        QCOMPARE(page->HiddenColumnCount(), 0);
        QTest::qWait(2300);
        QVERIFY(page->IsBusy());
        page->RequestStop();
        page->WaitUntilIdle();
        const qint64 elapsed = clock.elapsed();
        // A round a second: rounds at 0, 1 and 2 s.
        const int rounds = page->LastRunRounds();
        QVERIFY2(rounds >= 2 && rounds <= 1 + elapsed / 1000, qPrintable(QString::number(rounds)));
        QCOMPARE(ListRows(list), (QStringList{"198.18.2.10 [7]", Steady("198.18.0.254", 1, 2 * rounds),
                                              Steady("198.18.1.2", 2, 2 * rounds),
                                              Steady("198.18.2.10", 3, 2 * rounds)}));
        QVERIFY(page->LastRunReached());
        page->ClearRows();
        page->UpdateView();
        QCOMPARE(page->HiddenColumnCount(), ToolColumns::kTraceRoundColumns);
        page->Detach();
    }

    // A run made while the page was not shown shows its figures once shown.
    void columnsShowOnceShown()
    {
        auto page = MakeTrace();
        QCOMPARE(page->StartRun(QStringLiteral("198.18.2.10"), Rounds(1)), int(PageWorker::kStarted));
        page->WaitUntilIdle();
        QCOMPARE(page->HiddenColumnCount(), 0);
        OutputList list;
        page->Attach(&list);
        QCOMPARE(page->HiddenColumnCount(), 0);
        QCOMPARE(list.GetItemCount(), 4);
        page->Detach();
    }

    // The window's history keeps a repeating run once stopped, with its
    // figures and rounds; a single run keeps its three columns.
    void historyKeepsStoppedRun()
    {
        PageCatalogue catalogue;
        AddToolPages(catalogue, IpHelper::Instance());
        PageSet pages(catalogue, PageLimits::Current());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("trace.sqlite"));
        RunRecorder recorder(pages, nullptr, path);
        QSignalSpy stored(&recorder, &RunRecorder::Stored);
        auto* trace = static_cast<TracePage*>(pages.Page(kPageTrace));
        trace->Settings().SetEchoRequestsNumber(2);
        trace->Settings().SetTimeOut(300);
        trace->SetRoundPeriod(std::chrono::milliseconds(20));
        const auto run = [&](bool repeat) {
            trace->Settings().SetRepeatUntilStopped(repeat);
            recorder.RunStarted(kPageTrace, RunOrigin::Hand);
            QCOMPARE(trace->Start(QStringLiteral("198.18.2.10")), int(PageWorker::kStarted));
            if (repeat) {
                QTRY_VERIFY(trace->LastRunRounds() >= 3);
                trace->RequestStop();
            }
            trace->WaitUntilIdle();
            recorder.RunEnded(kPageTrace);
        };
        run(true);
        trace->ClearRows();
        run(false);
        QCOMPARE(stored.size(), 2);
        RunStore store(path);
        QVERIFY(store.Open());
        const std::optional<RunRecord> repeating = store.Load(stored.at(0).at(0).toLongLong());
        QVERIFY(repeating);
        QCOMPARE(repeating->columns, kRoundHeaders);
        QCOMPARE(repeating->rows.size(), 4);
        QCOMPARE(repeating->rows[3].cells.value(0), QStringLiteral("198.18.2.10"));
        const int rounds = repeating->settings.value(QLatin1String("Rounds")).toInt();
        QVERIFY(rounds >= 3);
        // Stopped in the wait between rounds or in a round: every hop sent
        // for the rounds it finished.
        QVERIFY(repeating->rows[3].cells.value(4).toInt() >= 2 * (rounds - 1));
        const std::optional<RunRecord> single = store.Load(stored.at(1).at(0).toLongLong());
        QVERIFY(single);
        QCOMPARE(single->columns, kRoundHeaders.mid(0, 3));
        QVERIFY(!single->settings.contains(QLatin1String("Rounds")));
        QCOMPARE(single->rows.size(), 4);
    }

    // The scheduler must see its run end: a single run whatever the setting.
    void scheduledRunIsSingle()
    {
        auto page = MakeTrace();
        page->Settings().SetRepeatUntilStopped(true);
        page->Settings().SetEchoRequestsNumber(2);
        page->Settings().SetTimeOut(300);
        OutputList list;
        page->Attach(&list);
        QCOMPARE(page->StartScheduled(QStringLiteral("198.18.2.10")), int(PageWorker::kStarted));
        page->WaitUntilIdle();
        QCOMPARE(ListRows(list), (QStringList{"198.18.2.10 [7]", "  198.18.0.254|1|N ms [0]", "  198.18.1.2|2|N ms [0]",
                                              "  198.18.2.10|3|N ms [0]"}));
        QCOMPARE(page->LastRunRounds(), 0);
        QCOMPARE(page->HiddenColumnCount(), ToolColumns::kTraceRoundColumns);
        QCOMPARE(page->GetHostHistory().Entries(), QStringList{"198.18.2.10"});
        page->Detach();
    }

    // Only the last hop shows its name, looked up once.
    void lastHopName()
    {
        auto page = MakeTrace();
        page->Settings().SetShowHostName(true);
        page->SetRoundPeriod(std::chrono::milliseconds(0));
        const ToolRun::Result result = ToolRun::Once(*page, QStringLiteral("198.18.2.10"), Rounds(3));
        QCOMPARE(Rows(result.rows), (QStringList{"198.18.2.10 [7]", Steady("198.18.0.254", 1, 6),
                                                 Steady("198.18.1.2", 2, 6), Steady("target.lab [198.18.2.10]", 3, 6)}));
    }

    void optionsPageBox()
    {
        PingPage ping(IpHelper::Instance());
        auto trace = MakeTrace();
        {
            CPropPingTrace options(ping, *trace);
            QVERIFY(!options.RepeatBox()->isChecked());
            options.RepeatBox()->setChecked(true);
            options.Apply();
        }
        QVERIFY(trace->Settings().RepeatUntilStopped());
        QCOMPARE(Profile::GetInt(QStringLiteral("Settings\\Trace"), QStringLiteral("RepeatUntilStopped"), 0), 1);
        CPropPingTrace again(ping, *trace);
        QVERIFY(again.RepeatBox()->isChecked());
        QTest::mouseClick(again.DefaultButton(), Qt::LeftButton);
        QVERIFY(!again.RepeatBox()->isChecked());
    }

    // --rounds N: the figures, in the data forms too, and the run kept.
    void snapshotRounds()
    {
        QProcess run;
        run.start(kSnapshot, {QStringLiteral("--format"), QStringLiteral("json"), QStringLiteral("Trace"),
                              QStringLiteral("198.18.2.10"), QStringLiteral("--rounds"), QStringLiteral("2"),
                              QStringLiteral("--count"), QStringLiteral("3"), QStringLiteral("--timeout"),
                              QStringLiteral("300")});
        QVERIFY(run.waitForFinished(30000));
        QCOMPARE(run.exitCode(), 0);
        const QJsonObject table = QJsonDocument::fromJson(run.readAllStandardOutput()).object();
        QCOMPARE(table.value(QLatin1String("columns")).toVariant().toStringList(), kRoundHeaders);
        const QJsonArray hops =
            table.value(QLatin1String("rows")).toArray().at(0).toObject().value(QLatin1String("children")).toArray();
        QCOMPARE(hops.size(), 3);
        const QJsonObject last = hops.at(2).toObject();
        QCOMPARE(last.value(QLatin1String("IP Address")).toString(), QStringLiteral("198.18.2.10"));
        QCOMPARE(last.value(QLatin1String("Hop")).toInt(), 3);
        QCOMPARE(last.value(QLatin1String("Sent")).toInt(), 6);
        QCOMPARE(last.value(QLatin1String("Loss")).toString(), QStringLiteral("0.0%"));

        QProcess refused;
        refused.start(kSnapshot, {QStringLiteral("Ping"), QStringLiteral("127.0.0.1"), QStringLiteral("--rounds"),
                                  QStringLiteral("2")});
        QVERIFY(refused.waitForFinished(30000));
        QCOMPARE(refused.exitCode(), 2);

        QProcess history;
        history.start(kSnapshot, {QStringLiteral("--format"), QStringLiteral("csv"), QStringLiteral("--history"),
                                  QStringLiteral("Trace")});
        QVERIFY(history.waitForFinished(30000));
        QCOMPARE(history.exitCode(), 0);
        QVERIFY2(history.readAllStandardOutput().contains("198.18.2.10"), "the run is in the history");
    }

private:
    QString m_resolverError;
    std::unique_ptr<NetworkLab::Lab> m_lab;
    std::unique_ptr<NetworkLab::ThreadInNamespace> m_client;
};

int main(int argc, char** argv)
{
    // Before any thread: the whole process then sees only these names.
    const QString resolverError = EnterPrivateResolver(kHosts, "");
    QApplication app(argc, argv);
    TestTraceRounds test(resolverError);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_tracerounds.moc"
