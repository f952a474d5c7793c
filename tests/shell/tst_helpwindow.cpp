#include "shell/gui/HelpWindow.h"
#include "shell/gui/HelpWindowBrowser.h"
#include "shell/gui/HelpWindowLauncher.h"
#include "util/ErrorReport.h"

#include <QFileInfo>
#include <QHelpContentModel>
#include <QHelpEngine>
#include <QHelpIndexModel>
#include <QHelpSearchEngine>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kCollection = QStringLiteral(QUILLON_BINARY_DIR "/app/quillon.qhc");

class RecordingSink : public ErrorSink
{
public:
    void ShowError(QObject*, const QString& text) override { texts << text; }
    QStringList texts;
};

QStringList Titles(QAbstractItemModel& model, const QModelIndex& parent = {})
{
    QStringList titles;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        titles << index.data().toString() << Titles(model, index);
    }
    return titles;
}

} // namespace

class TestHelpWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void helpCommandsMapToViewerCommands_data()
    {
        QTest::addColumn<int>("winHelp");
        QTest::addColumn<int>("viewer");
        using L = HelpWindowLauncher;
        QTest::newRow("context") << 1 << L::kDisplayToc;
        QTest::newRow("finder") << 0x0B << L::kDisplayToc;
        QTest::newRow("key") << 0x101 << L::kDisplayToc;
        QTest::newRow("command") << 0x102 << L::kDisplayToc;
        QTest::newRow("quit") << 2 << L::kCloseAll;
        QTest::newRow("index") << 3 << L::kDisplayIndex;
        QTest::newRow("context popup") << 8 << L::kTpHelpContextMenu;
        QTest::newRow("context menu") << 0x0A << L::kTpHelpContextMenu;
        QTest::newRow("wm help") << 0x0C << L::kTpHelpWmHelp;
        QTest::newRow("partial key") << 0x105 << L::kDisplaySearch;
        QTest::newRow("other") << 4 << L::kNone;
    }

    void helpCommandsMapToViewerCommands()
    {
        QFETCH(int, winHelp);
        QTEST(HelpWindowLauncher::ViewerCommand(winHelp), "viewer");
    }

    void manualHasContentsIndexAndSearch()
    {
        QVERIFY2(QFileInfo::exists(kCollection), "the manual is built with the program");
        HelpWindow window(kCollection);
        QVERIFY(window.IsUsable());
        QHelpEngine& engine = window.Engine();
        QSignalSpy indexed(engine.searchEngine(), &QHelpSearchEngine::indexingFinished);

        QHelpContentModel* contents = engine.contentModel();
        if (contents->isCreatingContents() || contents->rowCount() == 0)
            QVERIFY(QSignalSpy(contents, &QHelpContentModel::contentsCreated).wait(10000));
        const QStringList titles = Titles(*contents);
        // One page per navigation item.
        for (const char* item : {"Configuration", "Statistic", "Connections", "Local Shared Resource", "Sessions",
                                 "Opened Files", "Connected to Remote Resource", "Scanner", "Ping", "Trace"})
            QVERIFY2(titles.contains(QLatin1String(item)), item);

        QHelpIndexModel* index = engine.indexModel();
        if (index->isCreatingIndex() || index->rowCount() == 0)
            QVERIFY(QSignalSpy(index, &QHelpIndexModel::indexCreated).wait(10000));
        QVERIFY(index->match(index->index(0, 0), Qt::DisplayRole, QStringLiteral("TCP connections")).size() == 1);

        // The window asked for the full-text index when it opened.
        QHelpSearchEngine* search = engine.searchEngine();
        QVERIFY(indexed.size() == 1 || indexed.wait(20000));
        QSignalSpy searched(search, &QHelpSearchEngine::searchingFinished);
        search->search(QStringLiteral("traffic"));
        QVERIFY(searched.wait(10000));
        QStringList pages;
        for (const QHelpSearchResult& result : search->searchResults(0, search->searchResultCount()))
            pages << result.url().toString();
        QVERIFY2(pages.contains(QStringLiteral("qthelp://example.quillon.manual/manual/html/statistic.html")), qPrintable(pages.join(' ')));

        window.ShowTab(HelpWindow::Tab::Index);
        QCOMPARE(window.Tabs()->currentIndex(), 1);
        QVERIFY(window.Browser()->toPlainText().contains(QStringLiteral("navigation bar")));
    }

    void launcherShowsTheAskedTab()
    {
        HelpWindowLauncher launcher(kCollection);
        RecordingSink sink;
        ErrorSink* previous = SetErrorSink(&sink);
        launcher.WinHelp(HelpWindowLauncher::kHelpPartialKey, nullptr);
        QVERIFY(launcher.Window() && launcher.Window()->isVisible());
        QCOMPARE(launcher.Window()->Tabs()->currentIndex(), 2);
        launcher.WinHelp(HelpWindowLauncher::kHelpIndex, nullptr);
        QCOMPARE(launcher.Window()->Tabs()->currentIndex(), 1);
        launcher.WinHelp(HelpWindowLauncher::kHelpQuit, nullptr);
        QVERIFY(!launcher.Window()->isVisible());
        SetErrorSink(previous);
        QVERIFY(sink.texts.isEmpty());
    }

    void missingManualIsReported()
    {
        QTemporaryDir dir;
        const QString missing = dir.filePath(QStringLiteral("quillon.qhc"));
        HelpWindowLauncher launcher(missing);
        RecordingSink sink;
        ErrorSink* previous = SetErrorSink(&sink);
        launcher.WinHelp(HelpWindowLauncher::kHelpCommand, nullptr);
        launcher.WinHelp(4, nullptr); // unmapped: nothing at all
        SetErrorSink(previous);
        QCOMPARE(sink.texts, QStringList{"Failed to launch help."});
        QVERIFY(!launcher.Window());
        QVERIFY(!QFileInfo::exists(missing)); // looking did not create one
    }
};

QTEST_MAIN(TestHelpWindow)
#include "tst_helpwindow.moc"
