#include "pages/PageIds.h"
#include "shell/gui/HelpTopics.h"
#include "shell/gui/HelpWindow.h"
#include "shell/gui/HelpWindowBrowser.h"
#include "shell/gui/HelpWindowLauncher.h"
#include "util/ErrorReport.h"

#include <QAction>
#include <QFileInfo>
#include <QHelpContentModel>
#include <QHelpEngine>
#include <QHelpIndexModel>
#include <QHelpSearchEngine>
#include <QListWidget>
#include <QSet>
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

    void hitTextIsPlain_data()
    {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<QString>("text");
        QTest::newRow("entities and marks") << "says &quot;Failed to <b>launch</b> help.&quot;." << "says \"Failed to launch help.\".";
        QTest::newRow("cut inside an entity at the end") << "...Quillon says &quot..." << "...Quillon says ...";
        QTest::newRow("cut inside an entity at the start") << "...quot;Failed to launch" << "...Failed to launch";
        QTest::newRow("signs") << "a &lt; b &amp;&amp; c &gt; d" << "a < b && c > d";
        QTest::newRow("not an entity") << "...value; next" << "...value; next";
    }

    void hitTextIsPlain()
    {
        QFETCH(QString, markup);
        QTEST(HelpWindow::HitText(markup), "text");
    }

    // Hits are listed with their title and the words around them, as the
    // reader would type them: no "&quot;" or a piece of one.
    void searchResultsShowPlainText()
    {
        HelpWindow window(kCollection);
        QHelpSearchEngine* search = window.Engine().searchEngine();
        QSignalSpy indexed(search, &QHelpSearchEngine::indexingFinished);
        QVERIFY(indexed.size() == 1 || indexed.wait(20000));
        QSignalSpy searched(search, &QHelpSearchEngine::searchingFinished);
        QListWidget* results = window.SearchResults();
        QStringList texts;
        for (const QString& words : {QStringLiteral("launch"), QStringLiteral("Quillon")}) {
            search->search(words);
            QVERIFY(searched.wait(10000));
            QCOMPARE(results->count(), search->searchResultCount());
            for (int row = 0; row < results->count(); ++row)
                texts << results->item(row)->text();
        }
        for (const QString& text : texts)
            QVERIFY2(!text.contains(u'&') && !text.contains(u'<'), qPrintable(text));
        QVERIFY2(texts.first().contains(QStringLiteral("\"Failed to launch help.\"")), qPrintable(texts.first()));

        search->search(QStringLiteral("launch"));
        QVERIFY(searched.wait(10000));
        QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, results->visualItemRect(results->item(0)).center());
        QCOMPARE(window.Browser()->source().fileName(), QStringLiteral("help.html"));
    }

    void backForwardAndHome()
    {
        HelpWindow window(kCollection);
        window.ShowTab(HelpWindow::Tab::Contents, QStringLiteral("ping.html"));
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const auto shown = [&window] { return window.Browser()->source().fileName(); };
        QCOMPARE(shown(), QStringLiteral("ping.html"));
        QVERIFY(!window.BackAction()->isEnabled() && !window.ForwardAction()->isEnabled());

        window.ShowTab(HelpWindow::Tab::Contents, QStringLiteral("trace.html"));
        QVERIFY(window.BackAction()->isEnabled());
        window.BackAction()->trigger();
        QCOMPARE(shown(), QStringLiteral("ping.html"));
        QVERIFY(window.ForwardAction()->isEnabled());
        QVERIFY(!window.BackAction()->isEnabled());
        window.ForwardAction()->trigger();
        QCOMPARE(shown(), QStringLiteral("trace.html"));
        window.HomeAction()->trigger();
        QCOMPARE(shown(), QStringLiteral("index.html"));

        // The same from the keyboard.
        QTest::keyClick(&window, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(shown(), QStringLiteral("trace.html"));
        QTest::keyClick(&window, Qt::Key_Right, Qt::AltModifier);
        QCOMPARE(shown(), QStringLiteral("index.html"));
        window.ShowTab(HelpWindow::Tab::Index);
        QCOMPARE(shown(), QStringLiteral("index.html")); // a tab alone keeps the page
        QTest::keyClick(&window, Qt::Key_Home, Qt::AltModifier);
        QCOMPARE(shown(), QStringLiteral("index.html"));
    }

    void everyPageHasItsOwnTopic()
    {
        QSet<QString> topics;
        for (int pageId = kPageHost; pageId <= kPageTrace; ++pageId) {
            const QString topic = HelpTopics::ForPage(pageId);
            QVERIFY2(QFileInfo::exists(QStringLiteral(QUILLON_SOURCE_DIR "/docs/help/html/") + topic), qPrintable(topic));
            topics.insert(topic);
        }
        QCOMPARE(topics.size(), kPageTrace);
        QVERIFY(!topics.contains(QString::fromLatin1(HelpTopics::kStartPage)));
        // No page shown yet, or the scheduler (which has no table): the start page.
        QCOMPARE(HelpTopics::ForPage(0), QStringLiteral("index.html"));
        QCOMPARE(HelpTopics::ForPage(kPageSchedule), QStringLiteral("index.html"));
    }

    void everyOptionsPageHasItsOwnTopic()
    {
        QSet<QString> topics;
        for (int kind = kOptionsNormal; kind <= kOptionsSchedule; ++kind) {
            const QString topic = HelpTopics::ForOptionsPage(kind);
            QVERIFY2(QFileInfo::exists(QStringLiteral(QUILLON_SOURCE_DIR "/docs/help/html/") + topic), qPrintable(topic));
            topics.insert(topic);
        }
        QCOMPARE(topics.size(), kOptionsSchedule - kOptionsNormal + 1);
        QCOMPARE(HelpTopics::ForOptionsPage(kOptionsApplications), QStringLiteral("page-application-options.html"));
        QCOMPARE(HelpTopics::ForOptionsPage(-1), QStringLiteral("options.html"));
    }

    void f1ShowsTheTopicAsked()
    {
        HelpWindowLauncher launcher(kCollection);
        launcher.WinHelp(HelpWindowLauncher::kHelpCommand, nullptr, QStringLiteral("page-arp.html"));
        QVERIFY(launcher.Window());
        QCOMPARE(launcher.Window()->Browser()->source().fileName(), QStringLiteral("page-arp.html"));
        QCOMPARE(launcher.Window()->Tabs()->currentIndex(), 0);
        QVERIFY(launcher.Window()->Browser()->toPlainText().contains(QStringLiteral("ARP")));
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
