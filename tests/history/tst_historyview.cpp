// Tools > History: runs listed by tool, one opened as its page showed it,
// two compared.
#include "history/gui/CHistoryView.h"
#include "pages/PageIds.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

namespace {

RunRecord PingRun(const QDateTime& started, const QStringList& replies)
{
    RunRecord run;
    run.tool = kPagePing;
    run.target = QStringLiteral("gw");
    run.started = started;
    run.ended = started.addSecs(4);
    run.columns = {QStringLiteral("Reply from"), QStringLiteral("Reply size"), QStringLiteral("RTT"),
                   QStringLiteral("TTL")};
    run.rows << RunRow{0, 0, {QStringLiteral("gw")}};
    for (const QString& rtt : replies) {
        run.rows << (rtt.isEmpty() ? RunRow{1, 5, {QStringLiteral("ip req timed out")}}
                                   : RunRow{1, 4, {QStringLiteral("10.0.0.1"), QStringLiteral("32 bytes"), rtt,
                                                   QStringLiteral("64")}});
    }
    return run;
}

} // namespace

class TestHistoryView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listsOpensAndCompares()
    {
        QTemporaryDir dir;
        RunStore store(dir.filePath(QStringLiteral("history.sqlite")));
        QVERIFY(store.Open());
        const QDateTime now = QDateTime::currentDateTime();
        RunRecord first = PingRun(now, {QStringLiteral("1 ms"), QStringLiteral("1 ms")});
        RunRecord second = PingRun(now.addSecs(60), {QStringLiteral("1 ms"), QString()});
        RunRecord trace;
        trace.tool = kPageTrace;
        trace.target = QStringLiteral("gw");
        trace.started = trace.ended = now.addSecs(120);
        for (RunRecord* run : {&first, &second, &trace})
            QCOMPARE(store.Store(*run, 1000, 90), RunStore::Result::Stored);

        CHistoryView view(store, kPagePing);
        QCOMPARE(view.Runs()->topLevelItemCount(), 2);
        QCOMPARE(view.Runs()->topLevelItem(0)->text(0), QString::number(second.id));
        view.ToolBox()->setCurrentIndex(0); // every tool
        QCOMPARE(view.Runs()->topLevelItemCount(), 3);
        QVERIFY(!view.OpenButton()->isEnabled());

        view.Runs()->topLevelItem(1)->setSelected(true);
        QVERIFY(view.OpenButton()->isEnabled());
        QVERIFY(!view.CompareButton()->isEnabled());
        view.OpenButton()->click();
        QCOMPARE(view.Details()->topLevelItemCount(), 1);
        QTreeWidgetItem* host = view.Details()->topLevelItem(0);
        QCOMPARE(host->text(0), QStringLiteral("gw"));
        QCOMPARE(host->childCount(), 2);
        QCOMPARE(host->child(1)->text(0), QStringLiteral("ip req timed out"));
        QCOMPARE(view.Details()->headerItem()->text(2), QStringLiteral("RTT"));

        // Picked newest first, compared oldest first.
        view.Runs()->topLevelItem(2)->setSelected(true);
        QVERIFY(view.CompareButton()->isEnabled());
        view.CompareButton()->click();
        QVERIFY(view.DetailsCaption()->text().contains(QStringLiteral("run %1").arg(first.id)));
        QCOMPARE(view.Details()->topLevelItemCount(), 1);
        QCOMPARE(view.Details()->topLevelItem(0)->text(0), QStringLiteral("loss-changed"));
        QCOMPARE(view.Details()->topLevelItem(0)->text(3), QStringLiteral("0%"));
        QCOMPARE(view.Details()->topLevelItem(0)->text(4), QStringLiteral("50%"));
    }
};

QTEST_MAIN(TestHistoryView)
#include "tst_historyview.moc"
