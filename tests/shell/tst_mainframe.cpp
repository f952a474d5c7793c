#include "apps/gui/CAboutDlg.h"
#include "apps/gui/CHyperLink.h"
#include "apps/gui/DesktopOpener.h"
#include "core/AppMessages.h"
#include "core/GeneralSettings.h"
#include "core/Profile.h"
#include "pages/PageIds.h"
#include "shell/gui/CMainFrame.h"
#include "shell/gui/CMainFrameState.h"
#include "shell/gui/CNavigationBar.h"
#include "shell/gui/COptionsSheet.h"
#include "shell/gui/CStatusBar.h"
#include "shell/gui/CStatusBarIconPane.h"
#include "shell/gui/CStatusBarTextPane.h"
#include "pages/CommandIds.h"
#include "shell/gui/HelpWindow.h"
#include "shell/gui/HelpWindowBrowser.h"
#include "shell/gui/QuillonApp.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolBox>
#include <QToolButton>

#include <memory>
#include <thread>

namespace {

const QString kSection = QStringLiteral("Settings");

// What the frame asked of the page view; it outlives the frame.
struct ViewLog
{
    QList<std::tuple<int, int, QString>> shows;
    QList<int> done;
    QList<int> scheduled;
    bool scheduledOnUiThread = false;
    int shutdowns = 0;
    int folderStoredAtShutdown = -1;
    int pageId = 0; // what the view says it shows
};

// Stands in for the page view.
class RecordingView : public QWidget, public HostedView
{
public:
    RecordingView(ViewLog& log, QWidget* parent) : QWidget(parent), m_log(log) {}

    QWidget* Widget() override { return this; }
    int CurrentPageId() const override { return m_log.pageId; }
    void Show(int folder, int item, const QString& caption) override { m_log.shows << std::make_tuple(folder, item, caption); }
    void OnPageDone(int pageId) override { m_log.done << pageId; }
    void StartScheduledTool(int pageId) override
    {
        m_log.scheduled << pageId;
        m_log.scheduledOnUiThread = QThread::currentThread() == thread();
    }
    void Shutdown() override
    {
        ++m_log.shutdowns;
        // The frame saves its state before the view starts waiting for workers.
        m_log.folderStoredAtShutdown = Profile::GetInt(kSection, QStringLiteral("CurrentFolder"), -1);
    }

private:
    ViewLog& m_log;
};

class RecordingOpener : public DesktopOpener
{
public:
    bool OpenUrl(const QString& target) override
    {
        opened << target;
        return true;
    }
    QStringList opened;
};

class TitledPage : public COptionsSheetPage
{
public:
    explicit TitledPage(QString title) : m_title(std::move(title)) {}
    QString Title() const override { return m_title; }
    bool Validate() override { return true; }
    void Apply() override {}

private:
    QString m_title;
};

class PaintCounter : public QObject
{
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    int paints = 0;
};

// Whether `after` shows a mark that `before` lacks, plainly enough to be
// seen: some pixel went from light to dark or back, not a shade's shift.
bool Marked(const QImage& before, const QImage& after)
{
    if (before.size() != after.size())
        return true;
    int strongest = 0;
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < before.width(); ++x)
            strongest = qMax(strongest, qAbs(qGray(before.pixel(x, y)) - qGray(after.pixel(x, y))));
    }
    return strongest >= 128;
}

} // namespace

class TestMainFrame : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<CMainFrame> MakeFrame()
    {
        auto frame = std::make_unique<CMainFrame>(
            [this](ViewHost&, QWidget* parent) { return new RecordingView(m_log, parent); },
            m_opener);
        return frame;
    }

    ViewLog m_log;
    RecordingOpener m_opener;

private Q_SLOTS:
    void init()
    {
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QString::fromLatin1(Profile::kOrganization),
                  QString::fromLatin1(Profile::kApplication))
            .clear();
        m_opener.opened.clear();
        m_log = ViewLog();
    }

    void firstStartShowsConfiguration()
    {
        auto frame = MakeFrame();
        frame->ShowRestored();
        QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
        QCOMPARE(m_log.shows.size(), 1);
        QCOMPARE(m_log.shows.first(), std::make_tuple(0, 0, QStringLiteral("General Information - Configuration")));
        QVERIFY(!frame->isMaximized() && !frame->isMinimized());
        const int navWidth = frame->Splitter()->sizes().value(0);
        QVERIFY2(qAbs(navWidth - frame->width() / 5) <= 2, qPrintable(QString::number(navWidth)));
        QVERIFY(frame->Action(CommandId::kGotoConfiguration)->isChecked());
    }

    void restoredSelectionFollowsRangeRules_data()
    {
        QTest::addColumn<int>("storedFolder");
        QTest::addColumn<int>("storedItem");
        QTest::addColumn<int>("folder");
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("caption");
        QTest::newRow("valid") << 2 << 2 << 2 << 2 << "Network Tools - Trace";
        QTest::newRow("folder 7 reads as 0") << 7 << 1 << 0 << 1 << "General Information - Statistic";
        QTest::newRow("negative folder") << -1 << 2 << 0 << 2 << "General Information - Connections";
        QTest::newRow("item 9 of folder 2") << 2 << 9 << 2 << 0 << "Network Tools - Scanner";
        QTest::newRow("negative item") << 1 << -3 << 1 << 0 << "Network Resource - Local Shared Resource";
        QTest::newRow("item 3 of folder 1") << 1 << 3 << 1 << 3 << "Network Resource - Connected to Remote Resource";
        // Accepted by the ranges but not in the bar.
        QTest::newRow("item 4 of folder 1") << 1 << 4 << 1 << 0 << "Network Resource - Local Shared Resource";
        QTest::newRow("item 3 of folder 0") << 0 << 3 << 0 << 0 << "General Information - Configuration";
        QTest::newRow("folder 3") << 3 << 2 << 0 << 0 << "General Information - Configuration";
    }

    void restoredSelectionFollowsRangeRules()
    {
        QFETCH(int, storedFolder);
        QFETCH(int, storedItem);
        Profile::WriteInt(kSection, QStringLiteral("CurrentFolder"), storedFolder);
        Profile::WriteInt(kSection, QStringLiteral("CurrentItem"), storedItem);
        auto frame = MakeFrame();
        QCOMPARE(m_log.shows.size(), 1);
        QTEST(std::get<0>(m_log.shows.first()), "folder");
        QTEST(std::get<1>(m_log.shows.first()), "item");
        QTEST(std::get<2>(m_log.shows.first()), "caption");
    }

    void windowPositionIsSixteenRawBytes()
    {
        const QByteArray bytes = CMainFrameState::PackRect(QRect(QPoint(-10, 20), QSize(300, 200)));
        const QByteArray expected = QByteArray::fromHex("f6ffffff" "14000000" "22010000" "dc000000");
        QCOMPARE(bytes, expected);
        QCOMPARE(CMainFrameState::UnpackRect(bytes), std::optional(QRect(-10, 20, 300, 200)));
    }

    void storedPositionIsValidated_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("15 bytes") << QByteArray::fromHex("f6ffffff" "14000000" "22010000" "dc0000");
        QTest::newRow("right not beyond left") << QByteArray::fromHex("64000000" "00000000" "64000000" "c8000000");
        QTest::newRow("right wraps below left") << QByteArray::fromHex("ffffff7f" "00000000" "00000080" "c8000000");
        QTest::newRow("bottom INT_MIN") << QByteArray::fromHex("64000000" "00000000" "c8000000" "00000080");
        QTest::newRow("bottom INT_MIN + 1, top INT_MAX") << QByteArray::fromHex("64000000" "ffffff7f" "c8000000" "01000080");
        QTest::newRow("bottom above top") << QByteArray::fromHex("00000000" "c8000000" "64000000" "64000000");
        QTest::newRow("no height") << QByteArray::fromHex("00000000" "64000000" "64000000" "64000000");
        QTest::newRow("right INT_MAX") << QByteArray::fromHex("00000000" "00000000" "ffffff7f" "64000000");
        QTest::newRow("left beyond any window") << QByteArray::fromHex("00000081" "00000000" "00000082" "64000000");
    }

    // Each record once made a rectangle whose edges overflow (the sanitizer
    // build aborts on that); none is a placement, so the frame takes its
    // default size.
    void storedPositionIsValidated()
    {
        QFETCH(QByteArray, bytes);
        QCOMPARE(CMainFrameState::UnpackRect(bytes), std::nullopt);
        Profile::WriteBinary(kSection, QStringLiteral("Window Position"), bytes);
        auto frame = MakeFrame();
        frame->ShowRestored();
        QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
        QVERIFY(QGuiApplication::primaryScreen()->geometry().intersects(frame->geometry()));
        QVERIFY(frame->width() > 0 && frame->height() > 0);
    }

    void windowOffEveryScreenOpensOnThePrimary()
    {
        const QRect primary = QGuiApplication::primaryScreen()->availableGeometry();
        Profile::WriteBinary(kSection, QStringLiteral("Window Position"),
                             CMainFrameState::PackRect(QRect(primary.right() + 5000, -9000, 400, 300)));
        auto frame = MakeFrame();
        frame->ShowRestored();
        QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
        QVERIFY2(primary.contains(frame->geometry()), qPrintable(QStringLiteral("%1,%2").arg(frame->x()).arg(frame->y())));
        QCOMPARE(frame->size(), QSize(400, 300));

        // Partly on a screen: where the user left it.
        const QRect partly(primary.right() - 100, 40, 400, 300);
        QCOMPARE(CMainFrameState::PlacedOnScreen(partly, {primary}, primary), partly);
        // Larger than the primary screen: shrunk to it.
        const QRect second(4000, 0, 1920, 1080);
        const QRect placed = CMainFrameState::PlacedOnScreen(QRect(-9000, 0, 3000, 2000), {QRect(0, 0, 1280, 800), second},
                                                             QRect(0, 0, 1280, 770));
        QCOMPARE(placed, QRect(0, 0, 1280, 770));
        QCOMPARE(CMainFrameState::PlacedOnScreen(QRect(4500, 100, 300, 200), {QRect(0, 0, 1280, 800), second},
                                                 QRect(0, 0, 1280, 770)),
                 QRect(4500, 100, 300, 200));
    }

    void splitterKeepsRoomForTheView_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("expected"); // -1: one fifth
        QTest::newRow("as stored") << 170 << 170;
        QTest::newRow("none") << 0 << -1;
        QTest::newRow("negative") << -40 << -1;
        QTest::newRow("wider than the frame") << 1000000 << -2;
        QTest::newRow("INT_MAX") << INT_MAX << -2;
    }

    void splitterKeepsRoomForTheView()
    {
        QFETCH(int, stored);
        QFETCH(int, expected);
        Profile::WriteBinary(kSection, QStringLiteral("Window Position"), CMainFrameState::PackRect(QRect(40, 50, 700, 500)));
        Profile::WriteInt(kSection, QStringLiteral("Splitter"), stored);
        auto frame = MakeFrame();
        frame->ShowRestored();
        QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
        const QList<int> sizes = frame->Splitter()->sizes();
        if (expected == -1)
            QVERIFY(qAbs(sizes.value(0) - frame->width() / 5) <= 2);
        else if (expected == -2)
            QVERIFY2(sizes.value(1) >= frame->width() / 4 - 4, qPrintable(QString::number(sizes.value(1))));
        else
            QCOMPARE(sizes.value(0), expected);
    }

    void stateIsSavedAndRestored()
    {
        {
            auto frame = MakeFrame();
            frame->ShowRestored();
            frame->setGeometry(QRect(40, 50, 900, 600));
            frame->Splitter()->setSizes({170, 726});
            frame->SendCommand(CommandId::kGotoSessions);
            frame->close();
            QCOMPARE(m_log.shutdowns, 1);
            QCOMPARE(m_log.folderStoredAtShutdown, 1);
        }
        QCOMPARE(m_log.shutdowns, 1); // once, not again on destruction
        QCOMPARE(Profile::GetInt(kSection, QStringLiteral("Window State"), -1), CMainFrameState::kShowNormal);
        QCOMPARE(Profile::GetBinary(kSection, QStringLiteral("Window Position")),
                 CMainFrameState::PackRect(QRect(40, 50, 900, 600)));
        QCOMPARE(Profile::GetInt(kSection, QStringLiteral("Splitter"), -1), 170);
        QCOMPARE(Profile::GetInt(kSection, QStringLiteral("CurrentFolder"), -1), 1);
        QCOMPARE(Profile::GetInt(kSection, QStringLiteral("CurrentItem"), -1), 1);

        auto frame = MakeFrame();
        frame->ShowRestored();
        QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
        QCOMPARE(frame->geometry(), QRect(40, 50, 900, 600));
        QCOMPARE(frame->Splitter()->sizes().value(0), 170);
        QCOMPARE(std::get<2>(m_log.shows.last()), QStringLiteral("Network Resource - Sessions"));
    }

    void closingMinimisedKeepsStoredShowCommand()
    {
        Profile::WriteInt(kSection, QStringLiteral("Window State"), CMainFrameState::kShowMaximized);
        auto frame = MakeFrame();
        frame->ShowRestored();
        QVERIFY(frame->isMaximized());
        frame->showMinimized();
        QVERIFY(frame->isMinimized());
        frame->close();
        QCOMPARE(Profile::GetInt(kSection, QStringLiteral("Window State"), -1), CMainFrameState::kShowMaximized);
    }

    void goToSelectsItemOnce()
    {
        auto frame = MakeFrame();
        frame->SendCommand(CommandId::kGotoPing);
        QCOMPARE(m_log.shows.size(), 2);
        QCOMPARE(m_log.shows.last(), std::make_tuple(2, 1, QStringLiteral("Network Tools - Ping")));
        QCOMPARE(frame->NavigationBar()->CurrentFolder(), 2);
        QVERIFY(frame->Action(CommandId::kGotoPing)->isChecked());
        QVERIFY(!frame->Action(CommandId::kGotoConfiguration)->isChecked());
        frame->SendCommand(CommandId::kGotoPing);
        QCOMPARE(m_log.shows.size(), 2);
        // The headings are not commands.
        QVERIFY(!frame->Action(CommandId::kGotoTcpIpHeading)->isEnabled());
        QVERIFY(!frame->Action(CommandId::kGotoToolsHeading)->isEnabled());
    }

    void clickingAnItemShowsIt()
    {
        auto frame = MakeFrame();
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
        frame->NavigationBar()->SetSelection(1, 2); // opens folder 1
        const int shown = m_log.shows.size();
        auto* list = frame->NavigationBar()->findChildren<QListWidget*>().at(1);
        // Opening the other folder alone shows nothing; clicking an item does.
        frame->SendCommand(CommandId::kGotoStatistic);
        QCOMPARE(m_log.shows.size(), shown + 1);
        frame->NavigationBar()->SetSelection(1, 2);
        QCOMPARE(m_log.shows.size(), shown + 2);
        const QRect cell = list->visualItemRect(list->item(0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(m_log.shows.last(), std::make_tuple(1, 0, QStringLiteral("Network Resource - Local Shared Resource")));
    }

    void narrowBarElidesFolderNamesApart()
    {
        CNavigationBar bar;
        const QStringList names{"General Information", "Network Resource", "Network Tools"};
        for (const QString& name : names)
            bar.AddFolder(name);
        bar.resize(400, 500);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        for (int folder = 0; folder < names.size(); ++folder) {
            QCOMPARE(bar.FolderLabel(folder), names.at(folder));
            QCOMPARE(bar.FolderToolTip(folder), QString());
        }

        // As narrow as the bar is at twice the scale and narrower: cut, with
        // the full name as tooltip, and the two "Network" folders still apart
        // (cut at the end, both read "Network…" at some widths).
        int cut = 0;
        for (int width = 200; width >= 70; width -= 3) {
            bar.resize(width, 500);
            QStringList labels;
            for (int folder = 0; folder < names.size(); ++folder) {
                const QString label = bar.FolderLabel(folder);
                const bool whole = label == names.at(folder);
                QVERIFY2(whole || label.contains(QChar(0x2026)), qPrintable(label));
                QCOMPARE(bar.FolderToolTip(folder), whole ? QString() : names.at(folder));
                QCOMPARE(bar.FolderText(folder), names.at(folder));
                QVERIFY2(bar.fontMetrics().horizontalAdvance(label) < width, qPrintable(label));
                labels << label;
                cut += whole ? 0 : 1;
            }
            QVERIFY2(labels.at(1) != labels.at(2), qPrintable(QStringLiteral("%1 at %2").arg(labels.join(u'|')).arg(width)));
        }
        QVERIFY(cut > 0);
    }

    // F6 to a folder opened by its header shows where the focus is, and
    // neither selects an item nor shows a page until the user picks one.
    void focusInAnOpenedFolderChoosesNothing()
    {
        auto frame = MakeFrame();
        frame->show();
        QVERIFY(QTest::qWaitForWindowActive(frame.get()));
        const QList<QListWidget*> lists = frame->NavigationBar()->findChildren<QListWidget*>();
        auto* toolBox = frame->NavigationBar()->findChild<QToolBox*>();
        // The focus on the item shown, which is selected already, is seen too.
        const QImage selected = lists.at(0)->viewport()->grab().toImage();
        frame->SendCommand(CommandId::kNextPane);
        QTRY_VERIFY(lists.at(0)->hasFocus());
        QVERIFY2(Marked(selected, lists.at(0)->viewport()->grab().toImage()), "the focus is not to be seen");
        frame->SendCommand(CommandId::kNextPane);
        QTRY_VERIFY(!lists.at(0)->hasFocus());

        frame->SendCommand(CommandId::kGotoSessions);
        QCOMPARE(lists.at(0)->selectedItems().size(), 0); // only the item shown is selected

        const int shown = m_log.shows.size();
        QTest::mouseClick(toolBox->findChildren<QAbstractButton*>().at(2), Qt::LeftButton); // the "Network Tools" header
        QCOMPARE(toolBox->currentIndex(), 2);
        QListWidget* tools = lists.at(2);
        QCOMPARE(tools->selectedItems().size(), 0);
        const QImage unfocused = tools->viewport()->grab().toImage();

        frame->SendCommand(CommandId::kNextPane);
        QTRY_VERIFY(tools->hasFocus());
        QCOMPARE(m_log.shows.size(), shown);
        QCOMPARE(tools->selectedItems().size(), 0);
        QCOMPARE(frame->NavigationBar()->CurrentFolder(), 2);
        QVERIFY2(Marked(unfocused, tools->viewport()->grab().toImage()), "the focus is not to be seen");

        // The keys choose: Down picks the next item and shows it.
        QTest::keyClick(tools, Qt::Key_Down);
        QCOMPARE(m_log.shows.size(), shown + 1);
        QCOMPARE(std::get<0>(m_log.shows.last()), 2);
        QCOMPARE(tools->selectedItems().size(), 1);
        QCOMPARE(lists.at(1)->selectedItems().size(), 0);
    }

    void pageMessagesReachTheView()
    {
        auto frame = MakeFrame();
        QVERIFY(PostAppMessage(WM_PAGE_DONE, 21, 0));
        QTRY_COMPARE(m_log.done, QList<int>{21});

        // The scheduler sends from its own thread and waits for the view.
        bool handled = false;
        std::thread scheduler([&] { SendAppMessage(WM_SCHEDULE_START, 20, 0, {}, &handled); });
        QTRY_COMPARE(m_log.scheduled, QList<int>{20});
        scheduler.join();
        QVERIFY(handled);
        QVERIFY(m_log.scheduledOnUiThread);

        QCOMPARE(SendAppMessage(WM_NAVIGATION_SELECT, 3, 0), qintptr(1));
        QCOMPARE(SendAppMessage(WM_NAVIGATION_SELECT, 5, 0), qintptr(0));
    }

    void statusTextPanesWidenToTheirText()
    {
        auto frame = MakeFrame();
        frame->show();
        CStatusBar* status = frame->StatusBar();
        CStatusBarTextPane* bytes = status->TextPane(CStatusBar::kTrafficTextPane);
        const int initialWidth = bytes->sizeHint().width();
        const QString text = QStringLiteral("Received 1,234,567,890 bytes, sent 987,654,321 bytes");
        bool handled = false;
        std::thread page([&] { SendAppMessage(WM_SET_STATUS_TEXT, CStatusBar::kTrafficTextPane, 0, text, &handled); });
        QTRY_COMPARE(bytes->Text(), text);
        page.join();
        QVERIFY(handled);
        QTRY_VERIFY(bytes->width() >= bytes->fontMetrics().horizontalAdvance(text));
        // A shorter text later keeps the width: the neighbours do not jump.
        const int wide = bytes->width();
        SendAppMessage(WM_SET_STATUS_TEXT, CStatusBar::kTrafficTextPane, 0, QStringLiteral("Received 1 bytes, sent 1 bytes"));
        QCOMPARE(bytes->sizeHint().width(), wide);
        QVERIFY(wide > initialWidth);

        SendAppMessage(WM_SET_STATUS_TEXT, CStatusBar::kConnectionsPane, 0, QStringLiteral("TCP Connections: 12"));
        QCOMPARE(status->PaneText(CStatusBar::kConnectionsPane), QStringLiteral("TCP Connections: 12"));
    }

    void trafficRepaintsOnlyOnChange()
    {
        auto frame = MakeFrame();
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
        CStatusBarIconPane* pane = frame->StatusBar()->TrafficPane();
        PaintCounter counter;
        pane->installEventFilter(&counter);

        PostAppMessage(WM_TRAFFIC, 3, 0);
        QTRY_COMPARE(pane->Index(), 3);
        QTRY_VERIFY(counter.paints > 0);
        QTest::qWait(50);
        const int paints = counter.paints;
        PostAppMessage(WM_TRAFFIC, 3, 0);
        QCoreApplication::sendPostedEvents();
        QTest::qWait(50);
        QCOMPARE(counter.paints, paints);
        PostAppMessage(WM_TRAFFIC, 1, 0);
        QTRY_COMPARE(pane->Index(), 1);
        QTRY_VERIFY(counter.paints > paints);
    }

    void menusAndAccelerators_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("keys");
        QTest::newRow("save") << CommandId::kSave << "&Save..." << "Ctrl+S";
        QTest::newRow("copy") << CommandId::kCopy << "&Copy" << "Ctrl+C, Ctrl+Ins";
        QTest::newRow("delete") << CommandId::kDelete << "&Delete" << "Del";
        QTest::newRow("select all") << CommandId::kSelectAll << "Select All" << "Ctrl+A";
        QTest::newRow("help") << CommandId::kHelp << "&Help" << "F1";
        QTest::newRow("refresh") << CommandId::kRefresh << "&Refresh" << "F5";
        QTest::newRow("next pane") << CommandId::kNextPane << "" << "F6";
        QTest::newRow("previous pane") << CommandId::kPrevPane << "" << "Shift+F6";
        QTest::newRow("disconnect") << CommandId::kDisconnectTcp << "&Disconnect" << "F7";
        QTest::newRow("options") << CommandId::kOptions << "&Options..." << "F9";
        QTest::newRow("schedule") << CommandId::kSchedule << "&Schedule" << "F10";
        QTest::newRow("mail") << CommandId::kSendMail << "&Send E-mail to Author..." << "";
    }

    void menusAndAccelerators()
    {
        QFETCH(int, command);
        auto frame = MakeFrame();
        const QAction* action = frame->Action(command);
        QVERIFY(action);
        QTEST(action->text(), "text");
        QStringList keys;
        for (const QKeySequence& sequence : action->shortcuts())
            keys << sequence.toString();
        QTEST(keys.join(QStringLiteral(", ")), "keys");
    }

    void menuBarLayout()
    {
        auto frame = MakeFrame();
        QStringList titles;
        for (QAction* menu : frame->menuBar()->actions())
            titles << menu->text();
        QCOMPARE(titles, (QStringList{"&File", "&Edit", "&Tools", "&View", "&Help"}));
        const QList<QAction*> tools = frame->ToolsMenu()->actions();
        QCOMPARE(tools.size(), ViewHost::kToolsMenuFixedEntries);
        QCOMPARE(tools.at(0)->text(), QStringLiteral("&Go to"));
        QCOMPARE(tools.at(1)->text(), QStringLiteral("&Sent to"));
        QCOMPARE(tools.at(6), frame->Action(CommandId::kOptions));
        auto* goTo = frame->ToolBar()->findChild<QToolButton*>(QStringLiteral("GotoButton"));
        QVERIFY(goTo);
        QCOMPARE(goTo->menu(), tools.at(0)->menu());
    }

    void acceleratorReachesItsCommand()
    {
        auto frame = MakeFrame();
        frame->show();
        QVERIFY(QTest::qWaitForWindowActive(frame.get()));
        QSignalSpy options(frame->Action(CommandId::kOptions), &QAction::triggered);
        QTest::keyClick(frame.get(), Qt::Key_F9);
        QCOMPARE(options.size(), 1);
    }

    // One version, the build's: the mail subject, About as designed and the
    // version record the build compiles in.
    void mailAndAboutCarryTheBuildsVersion()
    {
        auto frame = MakeFrame();
        frame->SendCommand(CommandId::kSendMail);
        QCOMPARE(m_opener.opened, QStringList{"mailto:support@orvane.example?subject=Quillon " QUILLON_VERSION});
        const CAboutDlg designed(frame.get(), QStringLiteral("/nonexistent/info.json"));
        QCOMPARE(designed.VersionText(), QStringLiteral("Version: " QUILLON_VERSION));
        const CAboutDlg built(frame.get(), QStringLiteral(QUILLON_BINARY_DIR "/resources/version/info.json"));
        QCOMPARE(built.VersionText(), QStringLiteral("Version: " QUILLON_VERSION));
        QCOMPARE(built.SupportLink()->Target(), m_opener.opened.constFirst());
    }

    void f1OpensTheShownPagesTopic()
    {
        // The manual as an installed program finds it, in the data folders.
        QTemporaryDir data;
        QVERIFY(QFile::link(QStringLiteral(QUILLON_BINARY_DIR "/app"), data.filePath(QStringLiteral("quillon"))));
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        QuillonApp app([this](ViewHost&, QWidget* parent) { return new RecordingView(m_log, parent); }, [] { return 0; });
        QVERIFY(app.InitInstance());
        m_log.pageId = kPagePing;
        app.MainFrame()->SendCommand(CommandId::kHelp);
        HelpWindow* help = app.Help()->Window();
        QVERIFY(help && help->isVisible());
        QCOMPARE(help->Browser()->source().fileName(), QStringLiteral("ping.html"));
        QCOMPARE(help->Tabs()->currentIndex(), 0);
        m_log.pageId = kPageRouteTable;
        app.MainFrame()->SendCommand(CommandId::kHelp);
        QCOMPARE(help->Browser()->source().fileName(), QStringLiteral("page-route.html"));
        qunsetenv("XDG_DATA_HOME");
    }

    // In the Options sheet, opened as the view opens it, F1 shows the topic
    // of the sheet's page, and the manual takes input while the sheet waits.
    void f1InTheOptionsOpensTheSheetPagesTopic()
    {
        QTemporaryDir data;
        QVERIFY(QFile::link(QStringLiteral(QUILLON_BINARY_DIR "/app"), data.filePath(QStringLiteral("quillon"))));
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        QuillonApp app([this](ViewHost&, QWidget* parent) { return new RecordingView(m_log, parent); }, [] { return 0; });
        QVERIFY(app.InitInstance());
        m_log.pageId = kPagePing;
        COptionsSheet sheet(app.MainFrame());
        for (int kind = kOptionsNormal; kind <= kOptionsSchedule; ++kind)
            sheet.AddPage(kind, new TitledPage(QString::number(kind)));
        sheet.SetHelpCommand(app.MainFrame()->Action(CommandId::kHelp));
        sheet.SetOpeningPage(kOptionsSchedule);

        QStringList shown;
        bool helpTookInput = false;
        QTimer::singleShot(0, &sheet, [&] {
            const auto topic = [&] {
                HelpWindow* help = app.Help()->Window();
                return help && help->isVisible() ? help->Browser()->source().fileName() : QString();
            };
            if (QTest::qWaitForWindowActive(&sheet)) {
                QTest::keyClick(&sheet, Qt::Key_F1);
                shown << topic();
                sheet.findChild<QTabWidget*>()->setCurrentIndex(kOptionsScanner);
                sheet.activateWindow();
                if (QTest::qWaitForWindowActive(&sheet))
                    QTest::keyClick(&sheet, Qt::Key_F1);
                shown << topic();
                if (HelpWindow* help = app.Help()->Window()) {
                    help->activateWindow();
                    (void)QTest::qWaitForWindowActive(help);
                    QTest::keyClick(help->windowHandle(), Qt::Key_Home, Qt::AltModifier);
                    helpTookInput = topic() == QStringLiteral("index.html");
                }
            }
            sheet.reject();
        });
        sheet.exec();
        qunsetenv("XDG_DATA_HOME");
        QCOMPARE(shown, (QStringList{"page-schedule-options.html", "page-scanner-options.html"}));
        QVERIFY(helpTookInput);
    }

    void startUpReadsSettingsAndShowsTheFrame()
    {
        // Stored values are used as read, even outside the Options page's range.
        Profile::WriteInt(QStringLiteral("Settings\\Normal"), QStringLiteral("RefreshPeriod"), 100);
        QuillonApp app([this](ViewHost&, QWidget* parent) { return new RecordingView(m_log, parent); }, [] { return 0; });
        QVERIFY(app.InitInstance());
        QCOMPARE(GeneralSettings::RefreshPeriod(), 100);
        QCOMPARE(GeneralSettings::MaxItems(), GeneralSettings::kDefaultMaxItems);
        QVERIFY(app.MainFrame());
        QVERIFY(app.MainFrame()->isVisible());
        QCOMPARE(m_log.shows.size(), 1);
        QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("Orvane"));
    }

    void unusableAccessLayerEndsWithoutAWindow_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("no IP helper") << -1;
        QTest::newRow("no sockets") << -2;
    }

    void unusableAccessLayerEndsWithoutAWindow()
    {
        QFETCH(int, status);
        QuillonApp app([this](ViewHost&, QWidget* parent) { return new RecordingView(m_log, parent); },
                       [status] { return status; });
        QVERIFY(!app.InitInstance());
        QVERIFY(!app.MainFrame());
        QVERIFY(m_log.shows.isEmpty());
    }
};

QTEST_MAIN(TestMainFrame)
#include "tst_mainframe.moc"
