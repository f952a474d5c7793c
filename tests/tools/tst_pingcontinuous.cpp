// Ping until stopped: the summary figures as ping prints them, the settings
// beside the stored echo values, and runs on loopback (127.0.0.1 to .5) with
// hosts added while they go on.
#include "ToolColumns.h"

#include "core/Profile.h"
#include "graph/gui/TimeGraph.h"
#include "netstack/IpHelper.h"
#include "pages/OutputList.h"
#include "pages/RowItem.h"
#include "tools/EchoReply.h"
#include "tools/PingPage.h"
#include "tools/PingSummary.h"
#include "tools/ToolRun.h"

#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>

#include <unistd.h>

#include <algorithm>

namespace {

// What the summary row of a host that answered every one of its requests
// reads like, whatever the times.
const QRegularExpression kAllAnswered(QStringLiteral(
    "^(\\d+) packets transmitted, \\1 received, 0% packet loss, rtt min/avg/max/mdev = "
    "\\d+\\.\\d{3}/\\d+\\.\\d{3}/\\d+\\.\\d{3}/\\d+\\.\\d{3} ms$"));

struct HostRows
{
    QString host;
    QString summary;
    int summaryImage = -1;
    int replies = 0; // children after the summary, all of them echo replies
    bool onlyReplies = true;
};

QList<HostRows> RowsOf(PingPage& page)
{
    auto lock = page.LockUpdate();
    RowTree& tree = page.GetDisplayTree();
    QList<HostRows> hosts;
    for (RowItem* row = tree.GetChildItem(ROW_ROOT); row; row = tree.GetNextSiblingItem(row)) {
        HostRows host;
        host.host = tree.GetItemText(row, 0);
        RowItem* child = tree.GetChildItem(row);
        if (child) {
            host.summary = tree.GetItemText(child, 0);
            host.summaryImage = tree.GetItemImage(child);
            for (child = tree.GetNextSiblingItem(child); child; child = tree.GetNextSiblingItem(child)) {
                ++host.replies;
                host.onlyReplies = host.onlyReplies && tree.GetItemImage(child) == 4;
            }
        }
        hosts << host;
    }
    return hosts;
}

int Replies(PingPage& page, const QString& host)
{
    for (const HostRows& rows : RowsOf(page)) {
        if (rows.host == host)
            return rows.replies;
    }
    return 0;
}

} // namespace

class TestPingContinuous : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        QSettings(QString::fromLatin1(Profile::kOrganization), QString::fromLatin1(Profile::kApplication)).clear();
        Profile::Reopen();
    }

    // Times in microseconds; -1 is a lost request. Sums and divisions are
    // whole microseconds, truncated, as ping does them.
    void summary_data()
    {
        QTest::addColumn<QList<int>>("times");
        QTest::addColumn<QString>("counts");
        QTest::addColumn<QString>("rtt");
        QTest::newRow("all answered") << QList<int>{1000, 2000, 3000, 4000}
                                      << "4 packets transmitted, 4 received, 0% packet loss"
                                      << "rtt min/avg/max/mdev = 1.000/2.500/4.000/1.118 ms";
        QTest::newRow("one of three lost") << QList<int>{100, -1, 300}
                                           << "3 packets transmitted, 2 received, 33.3333% packet loss"
                                           << "rtt min/avg/max/mdev = 0.100/0.200/0.300/0.100 ms";
        QTest::newRow("one of four lost") << QList<int>{-1, 1500, 1500, 1500}
                                          << "4 packets transmitted, 3 received, 25% packet loss"
                                          << "rtt min/avg/max/mdev = 1.500/1.500/1.500/0.000 ms";
        QTest::newRow("all lost") << QList<int>{-1, -1, -1, -1} << "4 packets transmitted, 0 received, 100% packet loss"
                                  << "";
        QTest::newRow("one reply") << QList<int>{42} << "1 packets transmitted, 1 received, 0% packet loss"
                                   << "rtt min/avg/max/mdev = 0.042/0.042/0.042/0.000 ms";
        QTest::newRow("nothing sent") << QList<int>{} << "0 packets transmitted, 0 received, 0% packet loss" << "";
        // The mean of 1 and 2 is 1 and the spread 0 in whole microseconds.
        QTest::newRow("truncated") << QList<int>{1, 2} << "2 packets transmitted, 2 received, 0% packet loss"
                                   << "rtt min/avg/max/mdev = 0.001/0.001/0.002/0.000 ms";
        QTest::newRow("seconds") << QList<int>{1234567, 2345678} << "2 packets transmitted, 2 received, 0% packet loss"
                                 << "rtt min/avg/max/mdev = 1234.567/1790.122/2345.678/555.555 ms";
    }

    void summary()
    {
        QFETCH(QList<int>, times);
        QFETCH(QString, counts);
        QFETCH(QString, rtt);
        PingSummary summary;
        for (int time : times) {
            EchoReply reply;
            reply.answered = time >= 0;
            reply.status = time >= 0 ? IP_SUCCESS : IP_REQ_TIMED_OUT;
            reply.roundTripMicros = quint32(std::max(time, 0));
            summary.Add(reply);
        }
        QCOMPARE(summary.CountsText(), counts);
        QCOMPARE(summary.TimesText(), rtt);
        QCOMPARE(summary.Text(), rtt.isEmpty() ? counts : counts + QStringLiteral(", ") + rtt);
    }

    // An error message in answer is no echo reply: lost, as ping counts it.
    void summaryCountsErrorsAsLost()
    {
        PingSummary summary;
        EchoReply unreachable;
        unreachable.answered = true;
        unreachable.status = IP_DEST_HOST_UNREACHABLE;
        summary.Add(unreachable);
        QCOMPARE(summary.Received(), 0);
        QCOMPARE(summary.LossPercent(), 100.0);
    }

    // New values beside the stored echo values, read into range; the
    // shortest interval is the system ping's: 10 ms for root, else 200 ms.
    void settings_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("interval");
        const int least = PingSettings::MinInterval();
        QTest::newRow("missing") << QString() << 1000;
        QTest::newRow("in range") << "250" << 250;
        QTest::newRow("below") << "1" << least;
        QTest::newRow("negative") << "-5" << least;
        QTest::newRow("above") << "2147483647" << PingSettings::kMaxInterval;
    }

    void settings()
    {
        QFETCH(QString, stored);
        QFETCH(int, interval);
        QCOMPARE(PingSettings::MinInterval(true), 10);
        QCOMPARE(PingSettings::MinInterval(false), 200);
        QCOMPARE(PingSettings::MinInterval(), ::geteuid() == 0 ? 10 : 200);
        const QString section = QString::fromLatin1(PingPage::kSection);
        if (!stored.isNull())
            Profile::WriteString(section, QStringLiteral("Interval"), stored);
        PingSettings settings;
        settings.Load(section);
        QCOMPARE(settings.Interval(), interval);
        QVERIFY(!settings.UntilStopped());
        settings.SetUntilStopped(true);
        settings.Save(section);
        for (const char* key : {"TimeOut", "SendBufferSize", "EchoRequestsNumber", "UntilStopped", "Interval"})
            QVERIFY2(Profile::GetInt(section, QString::fromLatin1(key), -7) != -7, key);
        QCOMPARE(Profile::GetInt(section, QStringLiteral("UntilStopped"), 0), 1);
        QCOMPARE(Profile::GetInt(section, QStringLiteral("EchoRequestsNumber"), 0), 4);
    }

    // Two hosts, a third and a fourth added while the run goes on, a fifth
    // refused, one already there refused; Stop ends it with every request
    // listed under its host and counted in its summary row.
    void untilStopped()
    {
        PingPage page(IpHelper::Instance());
        UseCatalogueColumns(page);
        page.Settings().SetUntilStopped(true);
        page.Settings().SetInterval(PingSettings::MinInterval() == 10 ? 20 : 200);
        OutputList list;
        page.Attach(&list);
        QCOMPARE(page.AddHost(QStringLiteral("127.0.0.2")), PingPage::Added::NotRunning);
        QVERIFY(!page.Graph());
        QCOMPARE(page.Start(QStringLiteral("127.0.0.1")), int(PageWorker::kStarted));
        QTRY_VERIFY(page.IsContinuous());
        QVERIFY(page.TakesMoreTargets());
        QCOMPARE(page.AddHost(QStringLiteral("127.0.0.2")), PingPage::Added::Yes);
        QTRY_VERIFY(Replies(page, QStringLiteral("127.0.0.1")) >= 3 && Replies(page, QStringLiteral("127.0.0.2")) >= 3);
        QCOMPARE(page.AddHost(QStringLiteral("127.0.0.1")), PingPage::Added::Already);
        QCOMPARE(page.AddTarget(QStringLiteral("127.0.0.3")), QStringLiteral("127.0.0.3 is added to the running ping."));
        QCOMPARE(page.AddHost(QStringLiteral("127.0.0.4")), PingPage::Added::Yes);
        QCOMPARE(page.AddTarget(QStringLiteral("127.0.0.5")),
                 QStringLiteral("The running ping has 4 hosts, the most it takes: 127.0.0.5 was not added."));
        QCOMPARE(page.GetHostHistory().Entries().constFirst(), QStringLiteral("127.0.0.3"));
        QTRY_VERIFY(Replies(page, QStringLiteral("127.0.0.4")) >= 2);
        page.RequestStop();
        page.WaitUntilIdle();
        QVERIFY(!page.IsContinuous());
        QVERIFY(page.LastRunReached());
        QCOMPARE(page.LastRunHostRows(), 4);

        // The list shows each reply under its own host, as the tree holds them.
        {
            auto lock = page.LockUpdate();
            QCOMPARE(list.Items(), page.GetDisplayTree().ListRows());
        }
        const QList<HostRows> hosts = RowsOf(page);
        QStringList names;
        for (const HostRows& host : hosts) {
            names << host.host;
            QCOMPARE(host.summaryImage, 2);
            const QRegularExpressionMatch match = kAllAnswered.match(host.summary);
            QVERIFY2(match.hasMatch(), qPrintable(host.summary));
            QCOMPARE(match.captured(1).toInt(), host.replies);
            QVERIFY(host.onlyReplies);
        }
        QCOMPARE(names, (QStringList{"127.0.0.1", "127.0.0.2", "127.0.0.3", "127.0.0.4"}));
        const auto summaries = page.LastSummaries();
        QCOMPARE(int(summaries.size()), 4);
        QCOMPARE(summaries[1].first, QStringLiteral("127.0.0.2"));
        QCOMPARE(summaries[1].second.Sent(), hosts[1].replies);

        // The graph: a series per host, a point per request listed.
        QVERIFY(page.Graph());
        const std::vector<GraphModel::Window> series = page.Graph()->Windows(0, QDateTime::currentMSecsSinceEpoch());
        QCOMPARE(int(series.size()), 4);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(series[std::size_t(i)].name, names[i]);
            QCOMPARE(series[std::size_t(i)].group, names[i]);
            QCOMPARE(int(series[std::size_t(i)].points.size()), hosts[i].replies);
            QVERIFY(std::all_of(series[std::size_t(i)].points.begin(), series[std::size_t(i)].points.end(),
                                [](const TimePoint& point) { return point.value && *point.value >= 0; }));
        }
        QCOMPARE(page.Graph()->Unit(), QStringLiteral("ms"));

        // Drawn: the plot differs from the same graph without the run's lines.
        qint64 last = 0;
        for (const GraphModel::Window& window : series)
            last = std::max(last, window.points.back().msecs);
        const auto picture = [last](GraphModel* model) {
            TimeGraph graph;
            graph.SetClock([last] { return last + 1000; });
            graph.SetModel(model);
            graph.resize(600, 300);
            return std::pair(graph.grab().toImage(), graph.PlotRect());
        };
        GraphModel empty;
        empty.SetUnit(QStringLiteral("ms"));
        empty.SetSpan(page.Graph()->Span());
        const auto [drawn, plot] = picture(page.Graph());
        const auto [blank, blankPlot] = picture(&empty);
        QVERIFY(plot.width() > 100 && plot.height() > 50);
        int lit = 0;
        const qreal scale = drawn.devicePixelRatio();
        for (int y = int(plot.top() * scale); y < int(plot.bottom() * scale); ++y) {
            for (int x = int(plot.left() * scale); x < int(plot.right() * scale); ++x)
                lit += drawn.pixel(x, y) != blank.pixel(x, y) ? 1 : 0;
        }
        QVERIFY2(lit > 50, qPrintable(QString::number(lit)));
        page.Detach();
    }

    // MaxItems would trim the run's own oldest host row: the oldest replies
    // go instead, and every host keeps its row and summary.
    void untilStoppedKeepsHostRows()
    {
        PingPage page(IpHelper::Instance());
        UseCatalogueColumns(page);
        page.SetLimits({20, 1000});
        page.Settings().SetUntilStopped(true);
        page.Settings().SetInterval(PingSettings::MinInterval());
        QCOMPARE(page.Start(QStringLiteral("127.0.0.1")), int(PageWorker::kStarted));
        QTRY_VERIFY(page.IsContinuous());
        QCOMPARE(page.AddHost(QStringLiteral("127.0.0.2")), PingPage::Added::Yes);
        QTRY_VERIFY([&] {
            auto lock = page.LockUpdate();
            return page.GetDisplayTree().GetCount() == 20;
        }());
        QTest::qWait(300);
        page.RequestStop();
        page.WaitUntilIdle();
        const QList<HostRows> hosts = RowsOf(page);
        QCOMPARE(hosts.size(), 2);
        QCOMPARE(page.GetDisplayTree().GetCount(), 20);
        QCOMPARE(page.GetDisplayTree().TrimmedCount(), 0);
        for (const HostRows& host : hosts) {
            QCOMPARE(host.summaryImage, 2);
            QVERIFY(host.replies > 0);
        }
        // The figures count every request, not only the rows left.
        const auto summaries = page.LastSummaries();
        QVERIFY(summaries[0].second.Sent() + summaries[1].second.Sent() > 16);
    }

    // A host that does not resolve gets its reason and no place; with no
    // other host the run ends by itself.
    void untilStoppedWithoutHost()
    {
        PingPage page(IpHelper::Instance());
        UseCatalogueColumns(page);
        page.Settings().SetUntilStopped(true);
        QCOMPARE(page.Start(QStringLiteral("255.255.255.255")), int(PageWorker::kStarted));
        QTRY_VERIFY_WITH_TIMEOUT(!page.IsBusy(), 3000);
        const QList<HostRows> hosts = RowsOf(page);
        QCOMPARE(hosts.size(), 1);
        QCOMPARE(hosts[0].summary, QStringLiteral("Invalid ip address."));
        QVERIFY(!page.LastRunReached());
    }

    // Only the window's Start runs until stopped: a scheduled or window-less
    // run sends its count and ends, without a summary unless asked.
    void otherRunsEnd()
    {
        PingPage page(IpHelper::Instance());
        UseCatalogueColumns(page);
        page.Settings().SetUntilStopped(true);
        RunOverrides overrides;
        overrides.count = 2;
        ToolRun::Result result = ToolRun::Once(page, QStringLiteral("127.0.0.1"), overrides);
        QCOMPARE(result.rows.size(), 3);
        QCOMPARE(result.rows[1].cells.Image(), 4);
        overrides.summary = true;
        page.ClearRows();
        result = ToolRun::Once(page, QStringLiteral("127.0.0.1"), overrides);
        QCOMPARE(result.rows.size(), 4);
        QCOMPARE(result.rows[1].cells.Image(), 2);
        const QRegularExpressionMatch summary = kAllAnswered.match(result.rows[1].cells.Text(0));
        QVERIFY2(summary.hasMatch() && summary.captured(1) == QStringLiteral("2"), qPrintable(result.rows[1].cells.Text(0)));
        QVERIFY(!page.Graph());
    }

    // The window-less program prints the summary row with --summary, in
    // every form; JSON also has the figures as numbers.
    void snapshotSummary()
    {
        const auto snapshot = [](QStringList arguments) {
            QProcess process;
            process.start(QStringLiteral(QUILLON_BINARY_DIR "/app/snapshot/quillon-snapshot"),
                          QStringList{"-n", "Ping", "127.0.0.1", "--count", "3", "--timeout", "1000"} + arguments);
            process.waitForFinished(30000);
            return std::pair(process.exitCode(), process.readAllStandardOutput());
        };
        const auto [textCode, text] = snapshot({QStringLiteral("--summary")});
        QCOMPARE(textCode, 0);
        const QStringList lines = QString::fromUtf8(text).split(QStringLiteral("\r\n"));
        const qsizetype host = lines.indexOf(QRegularExpression(QStringLiteral("^127\\.0\\.0\\.1 *$")));
        QVERIFY2(host > 0 && host + 1 < lines.size(), text.constData());
        QVERIFY2(lines[host + 1].startsWith(QStringLiteral("    ")), qPrintable(lines[host + 1]));
        const QRegularExpressionMatch row = kAllAnswered.match(lines[host + 1].trimmed());
        QVERIFY2(row.hasMatch() && row.captured(1) == QStringLiteral("3"), qPrintable(lines[host + 1]));

        const auto [jsonCode, json] = snapshot({QStringLiteral("--summary"), QStringLiteral("--format"), QStringLiteral("json")});
        QCOMPARE(jsonCode, 0);
        QJsonParseError error;
        const QJsonObject document = QJsonDocument::fromJson(json, &error).object();
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
        const QJsonObject figures = document.value(QStringLiteral("summary")).toArray().at(0).toObject();
        QCOMPARE(figures.value(QStringLiteral("host")).toString(), QStringLiteral("127.0.0.1"));
        QCOMPARE(figures.value(QStringLiteral("sent")).toInt(), 3);
        QCOMPARE(figures.value(QStringLiteral("received")).toInt(), 3);
        QCOMPARE(figures.value(QStringLiteral("loss")).toDouble(), 0.0);
        const double min = figures.value(QStringLiteral("min")).toDouble(-1);
        QVERIFY(min >= 0 && min <= figures.value(QStringLiteral("avg")).toDouble()
                && figures.value(QStringLiteral("avg")).toDouble() <= figures.value(QStringLiteral("max")).toDouble());
        const QJsonArray children = document.value(QStringLiteral("rows")).toArray().at(0).toObject()
                                        .value(QStringLiteral("children")).toArray();
        QCOMPARE(children.size(), 4);
        QVERIFY(kAllAnswered.match(children.at(0).toObject().value(QStringLiteral("Reply from")).toString()).hasMatch());

        const auto [csvCode, csv] = snapshot({QStringLiteral("--summary"), QStringLiteral("--format"), QStringLiteral("csv")});
        QCOMPARE(csvCode, 0);
        QVERIFY2(csv.contains("\r\n127.0.0.1,\"3 packets transmitted, 3 received, 0% packet loss, rtt min/avg/max/mdev = "),
                 csv.constData());

        // Without it, the table as before; Trace has no summary.
        const auto [plainCode, plain] = snapshot({});
        QCOMPARE(plainCode, 0);
        QVERIFY(!plain.contains("packets transmitted"));
        QProcess trace;
        trace.start(QStringLiteral(QUILLON_BINARY_DIR "/app/snapshot/quillon-snapshot"),
                    {"Trace", "127.0.0.1", "--summary"});
        trace.waitForFinished(30000);
        QCOMPARE(trace.exitCode(), 2);
    }
};

QTEST_MAIN(TestPingContinuous)

#include "tst_pingcontinuous.moc"
