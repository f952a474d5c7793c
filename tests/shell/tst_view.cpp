#include "TestCatalogue.h"

#include "apps/support/RecordedArgv.h"

#include "core/AppMessages.h"
#include "core/GeneralSettings.h"
#include "core/Profile.h"
#include "netstack/ConnectionSettings.h"
#include "netstack/TcpConnectionsPage.h"
#include "netstack/support/PageRows.h"
#include "pages/CommandIds.h"
#include "pages/InfoPage.h"
#include "shell/gui/BusyIndicator.h"
#include "shell/gui/CExListCtrl.h"
#include "shell/gui/CIpAddressEdit.h"
#include "shell/gui/CQuillonView.h"
#include "shell/gui/CStatusBar.h"
#include "shell/gui/FilterBar.h"
#include "shell/gui/HostCombo.h"
#include "tools/gui/AddressField.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDeadlineTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QSettings>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>
#include <utility>
#include <memory>

namespace {

const int kNavigationCommands[] = {CommandId::kGotoScanner, CommandId::kGotoPing, CommandId::kGotoTrace};

// The frame's side, as the view sees it: the command actions, a Tools menu
// with its seven fixed entries, and Go to commands that show the tool page.
class FakeFrame : public QWidget, public ViewHost
{
public:
    using PageFactory = std::function<PagePtr(int)>;

    // Column-only pages unless `pages` makes one: rows come from the tests alone.
    explicit FakeFrame(const PageFactory& pages = {})
        : m_catalogue(TestCatalogue(pages))
    {
        for (int id : {CommandId::kSave, CommandId::kCopy, CommandId::kDelete, CommandId::kSelectAll,
                       CommandId::kRefresh, CommandId::kSchedule, CommandId::kOptions, CommandId::kHistory,
                       CommandId::kSendToScanner, CommandId::kSendToPing, CommandId::kSendToTrace,
                       CommandId::kDisconnectTcp, CommandId::kCloseShare, CommandId::kCloseSession,
                       CommandId::kCloseFile, CommandId::kDisconnectResource})
            m_actions[id] = new QAction(QStringLiteral("command %1").arg(id), this);
        m_tools = new QMenu(this);
        m_tools->addMenu(QStringLiteral("&Go to"));
        m_tools->addMenu(QStringLiteral("&Sent to"));
        m_tools->addSeparator();
        m_tools->addAction(m_actions[CommandId::kRefresh]);
        m_tools->addAction(m_actions[CommandId::kSchedule]);
        m_tools->addSeparator();
        m_tools->addAction(m_actions[CommandId::kOptions]);
        m_tools->addAction(m_actions[CommandId::kHistory]);
        m_status = new CStatusBar(this);
        view = new CQuillonView(*this, m_catalogue, this);
        resize(900, 600);
        // WM_PAGE_DONE reaches the frame, which hands it to the view.
        SetAppMessageReceiver(this);
    }
    ~FakeFrame() override
    {
        SetAppMessageReceiver(nullptr);
        view->Shutdown();
        delete view; // before the catalogue its pages come from
    }

    QAction* Action(int id) const override
    {
        const auto it = m_actions.find(id);
        return it == m_actions.end() ? nullptr : it->second;
    }
    QMenu* ToolsMenu() const override { return m_tools; }
    QToolBar* ToolBar() const override { return nullptr; }
    QAction* PageToolBarMark() const override { return nullptr; }
    CStatusBar* StatusBar() const override { return m_status; }
    void SendCommand(int id) override
    {
        for (int item = 0; item < 3; ++item) {
            if (kNavigationCommands[item] == id)
                view->Show(2, item, QStringLiteral("Network Tools - %1").arg(item));
        }
    }
    QWidget* MainWindow() override { return this; }

    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::Type(WM_PAGE_DONE)) {
            view->OnPageDone(int(static_cast<AppMessageEvent*>(event)->WParam()));
            return true;
        }
        return QWidget::event(event);
    }

    CQuillonView* view = nullptr;

private:
    PageCatalogue m_catalogue;
    std::map<int, QAction*> m_actions;
    QMenu* m_tools;
    CStatusBar* m_status;
};

// An information page whose one pass hands a large table to the list.
class LargeTablePage : public InfoPage
{
public:
    static constexpr int kRows = 30000;

    LargeTablePage()
        : InfoPage(kPageHost, Runs::Once)
    {
    }

    bool BuildPass(RowTree& tree) override
    {
        RowCells cells;
        cells.SetColumnCount(2);
        for (int i = 0; i < kRows && !IsStopRequested(); ++i) {
            cells.SetText(0, QString::number(i));
            tree.InsertItem(cells);
        }
        return true;
    }
};

// Gives a shown page rows the way its worker would: through the worker tree
// and UpdateView.
void FillPage(CQuillonView& view, int pageId, const QList<QStringList>& rows)
{
    auto* page = dynamic_cast<InfoPage*>(view.Page(pageId));
    QVERIFY(page != nullptr);
    QTRY_VERIFY(!page->IsBusy());
    page->PrepareWorkerTree();
    RowTree& tree = page->GetWorkerTree();
    for (const QStringList& texts : rows) {
        RowCells cells;
        cells.SetColumnCount(int(texts.size()));
        for (int i = 0; i < texts.size(); ++i)
            cells.SetText(i, texts.at(i));
        tree.InsertItem(cells);
    }
    page->UpdateView();
}

QStringList TabTexts(const QTabBar* tabs)
{
    QStringList texts;
    for (int i = 0; i < tabs->count(); ++i)
        texts.append(tabs->tabText(i));
    return texts;
}

} // namespace

class TestView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void tabRememberedPerItem();
    void ipTabShowsLowerStrip();
    void visibleControls_data();
    void visibleControls();
    void pageCommandsFollowThePage();
    void contextMenuEndsWithThePageCommands();
    void scannerLastBelowFirst();
    void hostHistoryInTheBox();
    void hostBoxCapsAt128();
    void pingAndTraceKeepTheirHostTexts();
    void emptyHostStartsNothing();
    void saveWritesTheExactFormat();
    void saveWithoutRowsWritesNothing();
    void commandRules();
    void disconnectOnlyOnAConnectionRow();
    void selectionFollowsTheConnection();
    void filterFieldOfEachPage();
    void refusedCommandSaysWhyInTheStatusBar();
    void navigationDuringASwitchComesAfterIt();
    void nothingStartsOnceClosingHasBegun();
    void sendTo();
    void appCommandsStartTheProgramOnTheRow();
    void appCommandWithoutItsProgramSaysWhy();
    void hidingAPageDuringALargeUpdateReturns();
    void busyIndicatorAnimatesAndStops();
    void addressField_data();
    void addressField();

private:
    std::unique_ptr<FakeFrame> m_frame;
    CQuillonView* m_view = nullptr;
};

void TestView::init()
{
    m_frame = std::make_unique<FakeFrame>();
    m_view = m_frame->view;
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
}

void TestView::cleanup()
{
    m_frame.reset();
}

void TestView::tabRememberedPerItem()
{
    m_view->Show(0, 0, QStringLiteral("General Information - Configuration"));
    QCOMPARE(m_view->CurrentPageId(), kPageHost);
    m_view->UpperTabs()->setCurrentIndex(4); // "TCP"
    QCOMPARE(m_view->CurrentPageId(), kPageTcpConfig);

    m_view->Show(0, 1, QStringLiteral("General Information - Statistic"));
    QCOMPARE(TabTexts(m_view->UpperTabs()), (QStringList{"Interface", "IP", "ICMP", "TCP", "UDP", "IPv6", "ICMPv6"}));
    QCOMPARE(m_view->UpperTabs()->currentIndex(), 0);
    QCOMPARE(m_view->CurrentPageId(), kPageInterfaceStats);
    m_view->UpperTabs()->setCurrentIndex(2);
    QCOMPARE(m_view->CurrentPageId(), kPageIcmpStats);

    m_view->Show(0, 0, QStringLiteral("General Information - Configuration"));
    QCOMPARE(m_view->UpperTabs()->currentIndex(), 4);
    QCOMPARE(m_view->CurrentPageId(), kPageTcpConfig);
    m_view->Show(0, 1, QStringLiteral("General Information - Statistic"));
    QCOMPARE(m_view->UpperTabs()->currentIndex(), 2);
    QCOMPARE(m_view->CurrentPageId(), kPageIcmpStats);
    QCOMPARE(m_view->Caption(), QStringLiteral("General Information - Statistic"));
}

void TestView::ipTabShowsLowerStrip()
{
    m_view->Show(0, 0, QStringLiteral("General Information - Configuration"));
    QVERIFY(!m_view->LowerTabs()->isVisible());
    m_view->UpperTabs()->setCurrentIndex(3); // "IP"
    QVERIFY(m_view->LowerTabs()->isVisible());
    QCOMPARE(TabTexts(m_view->LowerTabs()), (QStringList{"IP", "Address", "Route"}));
    QCOMPARE(m_view->CurrentPageId(), kPageIpConfig);
    m_view->LowerTabs()->setCurrentIndex(2);
    QCOMPARE(m_view->CurrentPageId(), kPageRouteTable);

    // Leaving and coming back keeps both the upper and the lower choice.
    m_view->Show(0, 2, QStringLiteral("General Information - Connections"));
    QVERIFY(!m_view->LowerTabs()->isVisible());
    QCOMPARE(m_view->LowerTabs()->count(), 0);
    m_view->Show(0, 0, QStringLiteral("General Information - Configuration"));
    QCOMPARE(m_view->CurrentPageId(), kPageRouteTable);
    QCOMPARE(m_view->LowerTabs()->currentIndex(), 2);
}

void TestView::visibleControls_data()
{
    QTest::addColumn<int>("folder");
    QTest::addColumn<int>("item");
    QTest::addColumn<bool>("upperTabs");
    QTest::addColumn<bool>("addresses");
    QTest::addColumn<bool>("hostBox");
    QTest::addColumn<QString>("label");

    QTest::newRow("configuration") << 0 << 0 << true << false << false << QString();
    QTest::newRow("connections") << 0 << 2 << true << false << false << QString();
    QTest::newRow("sessions") << 1 << 1 << false << false << false << QString();
    QTest::newRow("scanner") << 2 << 0 << false << true << false << QStringLiteral("F&irst IP Address:");
    QTest::newRow("ping") << 2 << 1 << false << false << true << QStringLiteral("H&ost:");
    QTest::newRow("trace") << 2 << 2 << false << false << true << QStringLiteral("H&ost:");
}

void TestView::visibleControls()
{
    QFETCH(int, folder);
    QFETCH(int, item);
    QFETCH(bool, upperTabs);
    QFETCH(bool, addresses);
    QFETCH(bool, hostBox);
    QFETCH(QString, label);

    m_view->Show(2, 1, QStringLiteral("Network Tools - Ping")); // start from a page with inputs
    m_view->Show(folder, item, QStringLiteral("caption"));
    const bool tool = !label.isEmpty();
    QCOMPARE(m_view->UpperTabs()->isVisible(), upperTabs);
    QCOMPARE(m_view->FirstAddress()->isVisible(), addresses);
    QCOMPARE(m_view->LastAddress()->isVisible(), addresses);
    QCOMPARE(m_view->HostBox()->isVisible(), hostBox);
    QCOMPARE(m_view->StartButton()->isVisible(), tool);
    QCOMPARE(m_view->FirstLabel()->isVisible(), tool);
    QVERIFY(m_view->List()->isVisible());
    if (tool) {
        QCOMPARE(m_view->FirstLabel()->text(), label);
        QCOMPARE(m_view->StartButton()->text(), QStringLiteral("   &Start   "));
    }
}

void TestView::pageCommandsFollowThePage()
{
    QMenu* tools = m_frame->ToolsMenu();
    QAction* disconnect = m_frame->Action(CommandId::kDisconnectTcp);
    QAction* closeShare = m_frame->Action(CommandId::kCloseShare);

    m_view->Show(0, 2, QStringLiteral("General Information - Connections")); // TCP tab: page 13
    QCOMPARE(tools->actions().size(), ViewHost::kToolsMenuFixedEntries + 2);
    QVERIFY(tools->actions().at(ViewHost::kToolsMenuFixedEntries)->isSeparator());
    QCOMPARE(tools->actions().last(), disconnect);
    QVERIFY(disconnect->isVisible());
    QVERIFY(!closeShare->isVisible());

    m_view->Show(1, 0, QStringLiteral("Network Resource - Local Shared Resource"));
    QCOMPARE(tools->actions().size(), ViewHost::kToolsMenuFixedEntries + 2);
    QCOMPARE(tools->actions().last(), closeShare);
    QVERIFY(closeShare->isVisible());
    QVERIFY(!disconnect->isVisible());

    m_view->Show(0, 1, QStringLiteral("General Information - Statistic"));
    QCOMPARE(tools->actions().size(), ViewHost::kToolsMenuFixedEntries);
    QVERIFY(!closeShare->isVisible());
}

void TestView::contextMenuEndsWithThePageCommands()
{
    m_view->Show(1, 0, QStringLiteral("Network Resource - Local Shared Resource"));
    QStringList shown; // "-" for a separator; the menu and its separators die with its loop
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            for (const QAction* action : popup->actions())
                shown.append(action->isSeparator() ? QStringLiteral("-") : action->text());
            popup->close();
        }
    });
    poll.start(20);
    QWidget* viewport = m_view->List()->viewport();
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(20, 20), viewport->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(viewport, &click);
    QTRY_VERIFY(!shown.isEmpty());
    const auto text = [this](int id) { return m_frame->Action(id)->text(); };
    QCOMPARE(shown.first(), text(CommandId::kCopy));
    QVERIFY(shown.contains(text(CommandId::kOptions)));
    QCOMPARE(shown.mid(shown.size() - 2), (QStringList{QStringLiteral("-"), text(CommandId::kCloseShare)}));
}

void TestView::scannerLastBelowFirst()
{
    m_view->Show(2, 0, QStringLiteral("Network Tools - Scanner"));
    m_view->FirstAddress()->setText(QStringLiteral("10.0.0.20"));
    m_view->LastAddress()->setText(QStringLiteral("10.0.0.5"));
    QTest::mouseClick(m_view->StartButton(), Qt::LeftButton);
    QCOMPARE(m_view->LastAddress()->text(), QStringLiteral("10.0.0.20"));
    QCOMPARE(m_view->LastAddress()->Address(), 0x0A000014u);
    // The run ends (the page's WM_PAGE_DONE): inputs and Start come back.
    QTRY_VERIFY(!m_view->Indicator()->IsRunning());
    QVERIFY(m_view->FirstAddress()->isEnabled());
    QVERIFY(m_view->LastAddress()->isEnabled());
    QCOMPARE(m_view->StartButton()->text(), QStringLiteral("   &Start   "));
    QVERIFY(m_view->StartButton()->isEnabled());
}

void TestView::hostHistoryInTheBox()
{
    m_view->Show(2, 1, QStringLiteral("Network Tools - Ping"));
    for (const char* host : {"host10", "other", "host1"}) {
        m_view->HostBox()->setEditText(QString::fromLatin1(host));
        QTest::mouseClick(m_view->StartButton(), Qt::LeftButton);
        QTRY_VERIFY(m_view->StartButton()->text() == QStringLiteral("   &Start   "));
    }
    // "host1" is a prefix of "host10" (any case): that entry goes.
    QCOMPARE(m_view->HostBox()->Entries(), (QStringList{"host1", "other"}));
    QCOMPARE(m_view->HostBox()->currentText(), QStringLiteral("host1"));

    m_view->HostBox()->setEditText(QStringLiteral("OTHER"));
    QTest::mouseClick(m_view->StartButton(), Qt::LeftButton);
    QCOMPARE(m_view->HostBox()->Entries(), (QStringList{"OTHER", "host1"}));
}

void TestView::hostBoxCapsAt128()
{
    HostCombo box;
    for (int i = 0; i < HostCombo::kMaxEntries + 1; ++i)
        box.PutOnTop(QStringLiteral("h%1.example").arg(i));
    QCOMPARE(box.count(), HostCombo::kMaxEntries);
    QCOMPARE(box.itemText(0), QStringLiteral("h128.example"));
    QCOMPARE(box.itemText(box.count() - 1), QStringLiteral("h1.example"));
}

void TestView::pingAndTraceKeepTheirHostTexts()
{
    m_view->Show(2, 1, QStringLiteral("Network Tools - Ping"));
    m_view->HostBox()->setEditText(QStringLiteral("alpha"));
    m_view->Show(2, 2, QStringLiteral("Network Tools - Trace"));
    QCOMPARE(m_view->HostBox()->currentText(), QString());
    m_view->HostBox()->setEditText(QStringLiteral("beta"));
    m_view->Show(0, 0, QStringLiteral("General Information - Configuration"));
    m_view->Show(2, 1, QStringLiteral("Network Tools - Ping"));
    QCOMPARE(m_view->HostBox()->currentText(), QStringLiteral("alpha"));
    m_view->Show(2, 2, QStringLiteral("Network Tools - Trace"));
    QCOMPARE(m_view->HostBox()->currentText(), QStringLiteral("beta"));
}

void TestView::emptyHostStartsNothing()
{
    m_view->Show(2, 1, QStringLiteral("Network Tools - Ping"));
    m_view->HostBox()->setEditText(QString());
    QTest::mouseClick(m_view->StartButton(), Qt::LeftButton);
    QVERIFY(m_view->HostBox()->isEnabled());
    QVERIFY(!m_view->Indicator()->IsRunning());
    QCOMPARE(m_view->HostBox()->count(), 0);
}

void TestView::saveWritesTheExactFormat()
{
    m_view->Show(0, 0, QStringLiteral("General Information - Configuration"));
    FillPage(*m_view, kPageHost, {{"Host Name", "alpha"}, {"Domain", "lan"}});
    QCOMPARE(m_view->List()->GetItemCount(), 2);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.txt"));
    const QDateTime when(QDate(1980, 1, 2), QTime(2, 3, 55));
    QVERIFY(m_view->SaveToTextFile(path, when));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray expected =
        "Quillon\r\n\r\n"
        "General Information - Configuration\r\n"
        "Wed Jan 02 02:03:55 1980\r\n\r\n"
        "General Information - Configuration\r\n\r\n"
        "Parameter    Value\r\n"
        "==================\r\n"
        "Host Name    alpha\r\n"
        "Domain       lan\r\n";
    QCOMPARE(file.readAll(), expected);
}

void TestView::saveWithoutRowsWritesNothing()
{
    m_view->Show(1, 2, QStringLiteral("Network Resource - Opened Files"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("empty.txt"));
    QVERIFY(!m_view->SaveToTextFile(path));
    QVERIFY(!QFile::exists(path));
}

void TestView::commandRules()
{
    const auto enabled = [this](int id) { return m_frame->Action(id)->isEnabled(); };

    m_view->Show(0, 0, QStringLiteral("General Information - Configuration"));
    QVERIFY(enabled(CommandId::kRefresh));
    QVERIFY(!enabled(CommandId::kSelectAll)); // no rows yet
    QVERIFY(enabled(CommandId::kSave));
    QVERIFY(enabled(CommandId::kOptions));

    m_view->Show(2, 0, QStringLiteral("Network Tools - Scanner"));
    FillPage(*m_view, kPageScan, {{"10.1.2.3", "alpha", "80"}});
    QVERIFY(!enabled(CommandId::kRefresh));
    QVERIFY(enabled(CommandId::kSelectAll));
    QVERIFY(!enabled(CommandId::kCopy));

    // Select All selects and focuses the list: Copy and Delete follow.
    m_frame->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));
    m_frame->Action(CommandId::kSelectAll)->trigger();
    QTRY_VERIFY(m_view->List()->hasFocus());
    QVERIFY(enabled(CommandId::kCopy));
    QVERIFY(enabled(CommandId::kDelete));
    QVERIFY(!enabled(CommandId::kSendToScanner)); // the scanner is the current page
    QVERIFY(enabled(CommandId::kSendToPing));
    QVERIFY(enabled(CommandId::kSendToTrace));

    // The list without the focus: no Copy, no Delete.
    m_view->FirstAddress()->setFocus();
    QTRY_VERIFY(!m_view->List()->hasFocus());
    QVERIFY(!enabled(CommandId::kCopy));
    QVERIFY(!enabled(CommandId::kDelete));
}

void TestView::disconnectOnlyOnAConnectionRow()
{
    // Static: a failed check returns early, and the page's worker must never
    // outlive the access object it reads through.
    static const auto modules = FakeIpTables::Modules();
    static const IpHelper ipHelper(*modules, IpHelper::SystemWinsock());
    {
        std::lock_guard guard(FakeIpTables::lock);
        FakeIpTables::tcp = {
            MIB_TCPROW{MIB_TCP_STATE_LISTEN, Ipv4("0.0.0.0"), Port(139), Ipv4("0.0.0.0"), 0},
            MIB_TCPROW{MIB_TCP_STATE_ESTAB, Ipv4("127.0.0.1"), Port(40000), Ipv4("127.0.0.1"), Port(5000)},
        };
    }
    auto settings = std::make_shared<ConnectionSettings>();
    settings->SetShowHostName(false); // nothing is looked up
    settings->SetShowPortName(false);
    m_frame = std::make_unique<FakeFrame>([settings](int id) -> PagePtr {
        if (id == kPageTcpConnections)
            return MakePage<TcpConnectionsPage>(ipHelper, settings);
        return nullptr;
    });
    m_view = m_frame->view;
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
    const QAction* disconnect = m_frame->Action(CommandId::kDisconnectTcp);

    m_view->Show(0, 2, QStringLiteral("General Information - Connections"));
    QTRY_COMPARE(m_view->List()->GetItemCount(), 2);
    m_view->List()->setFocus();
    m_view->List()->SelectOnly(0); // Listen
    QTRY_VERIFY(!disconnect->isEnabled());
    m_view->List()->SelectOnly(1); // Established
    QTRY_VERIFY(disconnect->isEnabled());

    m_view->Show(0, 1, QStringLiteral("General Information - Statistic"));
    QTRY_VERIFY(!disconnect->isEnabled());
    m_frame.reset();
    FakeIpTables::Clear();
}

void TestView::selectionFollowsTheConnection()
{
    static const auto modules = FakeIpTables::Modules();
    static const IpHelper ipHelper(*modules, IpHelper::SystemWinsock());
    const auto connection = [](int port) {
        return MIB_TCPROW{MIB_TCP_STATE_ESTAB, Ipv4("127.0.0.1"), Port(40000 + port), Ipv4("127.0.0.1"), Port(5000)};
    };
    const auto setTable = [&](std::initializer_list<int> ports) {
        std::lock_guard guard(FakeIpTables::lock);
        FakeIpTables::tcp.clear();
        for (int port : ports)
            FakeIpTables::tcp.push_back(connection(port));
    };
    const auto selectedPort = [this] {
        const int selected = m_view->List()->FirstSelected();
        return selected < 0 ? QString() : m_view->List()->CellText(selected, 2);
    };
    setTable({1, 2, 3});
    auto settings = std::make_shared<ConnectionSettings>();
    GeneralSettings::Set(GeneralSettings::kDefaultMaxItems, 50); // quick passes
    m_frame = std::make_unique<FakeFrame>([settings](int id) -> PagePtr {
        return id == kPageTcpConnections ? MakePage<TcpConnectionsPage>(ipHelper, settings) : nullptr;
    });
    GeneralSettings::Set(GeneralSettings::kDefaultMaxItems, GeneralSettings::kDefaultRefreshPeriod);
    m_view = m_frame->view;
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
    QAction* disconnect = m_frame->Action(CommandId::kDisconnectTcp);
    m_view->Show(0, 2, QStringLiteral("General Information - Connections"));
    QTRY_COMPARE(m_view->List()->GetItemCount(), 3);
    m_view->List()->setFocus();
    m_view->List()->SelectOnly(1); // 40002

    // The connection above goes: every row below takes its successor's
    // connection, and the selection moves up with its own.
    setTable({2, 3});
    QTRY_COMPARE(m_view->List()->GetItemCount(), 2);
    QCOMPARE(selectedPort(), QStringLiteral("40002"));
    QTRY_VERIFY(disconnect->isEnabled());
    disconnect->trigger();
    {
        std::lock_guard guard(FakeIpTables::lock);
        QCOMPARE(FakeIpTables::tcpEntriesSet.size(), size_t(1));
        QCOMPARE(FakeIpTables::tcpEntriesSet.back().dwLocalPort, Port(40002));
    }
    // Reset, not offered again; once it is gone nothing is selected, and
    // the neighbour that moved into its row is not offered either.
    QVERIFY(!disconnect->isEnabled());
    setTable({3});
    QTRY_COMPARE(m_view->List()->GetItemCount(), 1);
    QCOMPARE(m_view->List()->FirstSelected(), -1);
    QVERIFY(!m_view->List()->currentIndex().isValid());
    QVERIFY(!disconnect->isEnabled());
    m_frame.reset();
    FakeIpTables::Clear();
}

// Ctrl+F goes to the filter field, what is typed filters the page and the
// count says so, the saved file says so too; each page keeps its own
// filter, and Esc clears it.
void TestView::filterFieldOfEachPage()
{
    static const auto modules = FakeIpTables::Modules();
    static const IpHelper ipHelper(*modules, IpHelper::SystemWinsock());
    {
        std::lock_guard guard(FakeIpTables::lock);
        FakeIpTables::tcp = {
            MIB_TCPROW{MIB_TCP_STATE_LISTEN, Ipv4("0.0.0.0"), Port(139), Ipv4("0.0.0.0"), 0},
            MIB_TCPROW{MIB_TCP_STATE_ESTAB, Ipv4("127.0.0.1"), Port(40000), Ipv4("127.0.0.1"), Port(5000)},
        };
    }
    auto settings = std::make_shared<ConnectionSettings>();
    settings->SetShowProcess(false);
    m_frame = std::make_unique<FakeFrame>([settings](int id) -> PagePtr {
        return id == kPageTcpConnections ? MakePage<TcpConnectionsPage>(ipHelper, settings) : nullptr;
    });
    m_view = m_frame->view;
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
    m_view->Show(0, 2, QStringLiteral("General Information - Connections"));
    QTRY_COMPARE(m_view->List()->GetItemCount(), 2);

    m_view->List()->setFocus();
    QTest::keyClick(m_view->List(), Qt::Key_F, Qt::ControlModifier);
    QLineEdit* field = m_view->Filter()->Edit();
    QTRY_VERIFY(field->hasFocus());
    QTest::keyClicks(field, QStringLiteral("ESTAB"));
    QCOMPARE(m_view->List()->ShownCount(), 1);
    QCOMPARE(m_view->Filter()->CountLabel()->text(), QStringLiteral("1 of 2 rows"));
    // A pass later the filter still holds.
    QTest::qWait(100);
    QCOMPARE(m_view->List()->ShownCount(), 1);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("filtered.txt"));
    QVERIFY(m_view->SaveToTextFile(path));
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray text = saved.readAll();
    QVERIFY2(text.contains("Filter \"ESTAB\": 1 of 2 rows\r\n") && text.contains("40000") && !text.contains("139"),
             text.constData());

    m_view->Show(0, 1, QStringLiteral("General Information - Statistic"));
    QCOMPARE(field->text(), QString());
    m_view->Show(0, 2, QStringLiteral("General Information - Connections"));
    QCOMPARE(field->text(), QStringLiteral("ESTAB"));
    QTRY_COMPARE(m_view->List()->ShownCount(), 1);

    field->setFocus();
    QTest::keyClick(field, Qt::Key_Escape);
    QCOMPARE(field->text(), QString());
    QCOMPARE(m_view->List()->ShownCount(), 2);
    QCOMPARE(m_view->Filter()->CountLabel()->text(), QString());
    m_frame.reset();
    FakeIpTables::Clear();
}

void TestView::refusedCommandSaysWhyInTheStatusBar()
{
    // A connections page whose every row is a connection the system refuses.
    class RefusingPage : public InfoPage
    {
    public:
        RefusingPage() : InfoPage(kPageTcpConnections, Runs::Once, true) {}
        bool BuildPass(RowTree& tree) override
        {
            tree.InsertItem(RowCells(5));
            return true;
        }
        bool CanRun(int, const RowItem* row) override { return row != nullptr; }
        QString Run(int, RowItem*) override { return QStringLiteral("refused: not permitted"); }
    };
    m_frame = std::make_unique<FakeFrame>([](int id) -> PagePtr {
        return id == kPageTcpConnections ? MakePage<RefusingPage>() : nullptr;
    });
    m_view = m_frame->view;
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
    m_view->Show(0, 2, QStringLiteral("General Information - Connections"));
    QTRY_COMPARE(m_view->List()->GetItemCount(), 1);
    m_view->List()->SelectOnly(0);
    QAction* disconnect = m_frame->Action(CommandId::kDisconnectTcp);
    QTRY_VERIFY(disconnect->isEnabled());
    disconnect->trigger();
    QCOMPARE(m_frame->StatusBar()->currentMessage(), QStringLiteral("refused: not permitted"));
    QCOMPARE(QApplication::activeModalWidget(), nullptr); // no box
}

void TestView::navigationDuringASwitchComesAfterIt()
{
    // A page that, while it is detached, lets another navigation through,
    // as anything serving events there would.
    class ServingPage : public ColumnsOnlyPage
    {
    public:
        ServingPage() : ColumnsOnlyPage(kPageHost) {}
        void Detach() override
        {
            if (whileDetaching)
                std::exchange(whileDetaching, {})();
            ColumnsOnlyPage::Detach();
        }
        std::function<void()> whileDetaching;
    };
    ServingPage* host = nullptr;
    m_frame = std::make_unique<FakeFrame>([&host](int id) -> PagePtr {
        if (id != kPageHost)
            return nullptr;
        auto page = MakePage<ServingPage>();
        host = page.get();
        return page;
    });
    m_view = m_frame->view;
    m_view->Show(0, 0, QStringLiteral("General Information - Configuration"));
    host->whileDetaching = [this] { m_view->Show(0, 2, QStringLiteral("General Information - Connections")); };
    m_view->Show(0, 1, QStringLiteral("General Information - Statistic"));

    // The later request wins, whole: caption, tabs and the one attached page.
    QCOMPARE(m_view->CurrentPageId(), kPageTcpConnections);
    QCOMPARE(m_view->Caption(), QStringLiteral("General Information - Connections"));
    QCOMPARE(TabTexts(m_view->UpperTabs()), (QStringList{"TCP", "UDP", "ARP"}));
    QVERIFY(m_view->Page(kPageTcpConnections)->IsAttached());
    for (int id : {kPageHost, kPageInterfaceStats})
        QVERIFY(!m_view->Page(id)->IsAttached());
}

void TestView::nothingStartsOnceClosingHasBegun()
{
    // A page that keeps running and takes a while to notice a stop, and a
    // page that would run on and on once started.
    class SlowPage : public InfoPage
    {
    public:
        SlowPage() : InfoPage(kPageTcpConnections, Runs::Periodically, true) {}
        bool BuildPass(RowTree&) override
        {
            inPass = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            return true;
        }
        std::atomic<bool> inPass{false};
    };
    class CountedPage : public InfoPage
    {
    public:
        CountedPage() : InfoPage(kPageInterfaceStats, Runs::Periodically) {}
        bool BuildPass(RowTree&) override
        {
            ++passes;
            return true;
        }
        std::atomic<int> passes{0};
    };
    SlowPage* slow = nullptr;
    CountedPage* counted = nullptr;
    m_frame = std::make_unique<FakeFrame>([&](int id) -> PagePtr {
        if (id == kPageTcpConnections) {
            auto page = MakePage<SlowPage>();
            slow = page.get();
            return page;
        }
        if (id == kPageInterfaceStats) {
            auto page = MakePage<CountedPage>();
            counted = page.get();
            return page;
        }
        return nullptr;
    });
    m_view = m_frame->view;
    m_view->Show(0, 0, QStringLiteral("General Information - Configuration"));
    QTRY_VERIFY(slow->inPass);
    // Served while closing waits for the slow page.
    QTimer::singleShot(50, m_view, [this] { m_view->Show(0, 1, QStringLiteral("General Information - Statistic")); });
    m_view->Shutdown();
    QVERIFY(!slow->IsBusy());
    QVERIFY(!counted->IsBusy());
    QCOMPARE(counted->passes.load(), 0);
    QCOMPARE(m_view->CurrentPageId(), kPageHost);
}

void TestView::sendTo()
{
    m_view->Show(2, 2, QStringLiteral("Network Tools - Trace"));
    FillPage(*m_view, kPageTrace, {{"not an address"}, {"192.168.7.9", "1", "2 ms"}});

    m_view->List()->SelectOnly(0);
    m_frame->Action(CommandId::kSendToScanner)->trigger();
    QCOMPARE(m_view->CurrentPageId(), kPageTrace); // not an address: nothing happens

    m_view->List()->SelectOnly(1);
    m_frame->Action(CommandId::kSendToPing)->trigger();
    QCOMPARE(m_view->CurrentPageId(), kPagePing);
    QCOMPARE(m_view->HostBox()->currentText(), QStringLiteral("192.168.7.9"));

    m_view->Show(2, 2, QStringLiteral("Network Tools - Trace"));
    m_view->List()->SelectOnly(1);
    m_frame->Action(CommandId::kSendToScanner)->trigger();
    QCOMPARE(m_view->CurrentPageId(), kPageScan);
    QCOMPARE(m_view->FirstAddress()->text(), QStringLiteral("192.168.7.9"));
    QCOMPARE(m_view->LastAddress()->text(), QStringLiteral("192.168.7.9"));
}

void TestView::appCommandsStartTheProgramOnTheRow()
{
    // The list the view loads: three entries running the recorder, the second disabled.
    const QString section = QStringLiteral("Settings\\Application");
    const auto forget = qScopeGuard([] {
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Orvane"), QStringLiteral("Quillon"))
            .remove(QStringLiteral("Settings/Application"));
        Profile::Reopen();
    });
    const auto name = [](int i, int field) { return QStringLiteral("%1").arg(10 * i + field, 2, 10, QLatin1Char('0')); };
    Profile::WriteInt(section, QStringLiteral("AppNumber"), 3);
    for (int i = 0; i < 3; ++i) {
        Profile::WriteString(section, name(i, 0), QStringList{"A", "B", "C"}.at(i));
        Profile::WriteString(section, name(i, 1), QStringLiteral(QUILLON_RECORD_ARGV_PROGRAM));
        Profile::WriteString(section, name(i, 2), QStringLiteral("-n %1 %addr%").arg(i));
        Profile::WriteInt(section, name(i, 3), i == 1 ? 0 : 1);
    }
    m_frame.reset();
    init();
    QTemporaryDir dir;
    const QString record = dir.filePath(QStringLiteral("argv"));
    qputenv("QUILLON_RECORD_ARGV", QFile::encodeName(record));

    m_view->Show(2, 1, QStringLiteral("Network Tools - Ping"));
    FillPage(*m_view, kPagePing, {{"Ping localhost ......"}, {"127.0.0.1", "32 bytes", "0 ms", "64"}});
    QStringList texts;
    const QList<QAction*> entries = m_frame->ToolsMenu()->actions().mid(ViewHost::kToolsMenuFixedEntries);
    for (const QAction* action : entries)
        texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    QCOMPARE(texts, (QStringList{"-", "&0: A", "&2: C"}));
    QAction* third = entries.last();
    QVERIFY(!third->isEnabled()); // no row selected

    m_view->List()->SelectOnly(1);
    QVERIFY(third->isEnabled());
    third->trigger();
    QCOMPARE(RecordedArguments(record), (QStringList{"-n", "2", "127.0.0.1"}));
}

void TestView::appCommandWithoutItsProgramSaysWhy()
{
    // PATH holds a terminal that may not be run and no opener at all.
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    const QString runner = bin.filePath(QStringLiteral("runner"));
    for (const QString& name : {QStringLiteral("x-terminal-emulator"), QStringLiteral("runner")}) {
        QFile file(bin.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\nexit 0\n");
    }
    QVERIFY(QFile::setPermissions(runner, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()));
    const QString section = QStringLiteral("Settings\\Application");
    const auto restore = qScopeGuard([&] {
        qputenv("PATH", oldPath);
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Orvane"), QStringLiteral("Quillon"))
            .remove(QStringLiteral("Settings/Application"));
        Profile::Reopen();
    });
    const auto name = [](int i, int field) { return QStringLiteral("%1").arg(10 * i + field, 2, 10, QLatin1Char('0')); };
    const QStringList paths{"xdg-open", "x-terminal-emulator", runner};
    Profile::WriteInt(section, QStringLiteral("AppNumber"), 3);
    for (int i = 0; i < 3; ++i) {
        Profile::WriteString(section, name(i, 0), QStringList{"Browser", "Telnet", "Runner"}.at(i));
        Profile::WriteString(section, name(i, 1), paths.at(i));
        Profile::WriteString(section, name(i, 2), QStringLiteral("%addr%"));
    }
    m_frame.reset();
    init();

    m_view->Show(2, 1, QStringLiteral("Network Tools - Ping"));
    FillPage(*m_view, kPagePing, {{"Ping localhost ......"}, {"127.0.0.1", "32 bytes", "0 ms", "64"}});
    m_view->List()->SelectOnly(1);
    QMenu* tools = m_frame->ToolsMenu();
    const QList<QAction*> entries = tools->actions().mid(ViewHost::kToolsMenuFixedEntries + 1);
    QCOMPARE(entries.size(), 3);
    QVERIFY(tools->toolTipsVisible());
    QVERIFY(!entries.at(0)->isEnabled());
    QCOMPARE(entries.at(0)->toolTip(), QStringLiteral("The program xdg-open cannot be started: it was not found."));
    QVERIFY(!entries.at(1)->isEnabled());
    QCOMPARE(entries.at(1)->toolTip(),
             QStringLiteral("The program x-terminal-emulator cannot be started: it is not executable."));
    QVERIFY(entries.at(2)->isEnabled());

    // Gone from under its command: the status bar says so.
    QVERIFY(QFile::setPermissions(runner, QFile::ReadOwner | QFile::WriteOwner));
    entries.at(2)->trigger();
    QCOMPARE(m_frame->StatusBar()->currentMessage(),
             QStringLiteral("The program %1 could not be started: it is not executable.").arg(runner));
    // The menu looks again when it opens.
    Q_EMIT tools->aboutToShow();
    QVERIFY(!entries.at(2)->isEnabled());
    QVERIFY(QFile::setPermissions(runner, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    Q_EMIT tools->aboutToShow();
    QVERIFY(entries.at(2)->isEnabled());
}

void TestView::hidingAPageDuringALargeUpdateReturns()
{
    m_frame.reset();
    GeneralSettings::Set(LargeTablePage::kRows, GeneralSettings::kDefaultRefreshPeriod);
    const auto pages = [](int id) -> PagePtr {
        if (id == kPageHost)
            return MakePage<LargeTablePage>();
        return nullptr;
    };
    m_frame = std::make_unique<FakeFrame>(pages);
    m_view = m_frame->view;
    m_frame->show();
    PageWorker* page = m_view->Page(kPageHost);

    m_view->Show(0, 0, QStringLiteral("General Information - Configuration"));
    // Without serving events: the worker now waits for this thread to take
    // its update.
    QDeadlineTimer deadline(30000);
    while (!page->IsUpdating() && page->IsBusy() && !deadline.hasExpired())
        QThread::msleep(1);
    QVERIFY(page->IsUpdating());

    m_view->Show(0, 1, QStringLiteral("General Information - Statistic"));
    QCOMPARE(m_view->CurrentPageId(), kPageInterfaceStats);
    QTRY_VERIFY(!page->IsBusy());
    QCOMPARE(m_view->List()->model()->columnCount(), 2);
    QCOMPARE(m_view->List()->GetItemCount(), 0);
    GeneralSettings::Set(GeneralSettings::kDefaultMaxItems, GeneralSettings::kDefaultRefreshPeriod);
}

void TestView::busyIndicatorAnimatesAndStops()
{
    BusyIndicator indicator;
    indicator.Start();
    indicator.Start(); // a second start keeps the one thread
    QVERIFY(indicator.IsRunning());
    QTRY_VERIFY(indicator.Frame() >= 2);
    indicator.Stop();
    QVERIFY(!indicator.IsRunning());
    QCOMPARE(indicator.Frame(), 0);
    const int stopped = indicator.Frame();
    QTest::qWait(3 * BusyIndicator::kFramePeriodMs);
    QCOMPARE(indicator.Frame(), stopped);
    indicator.Start(); // destroyed while running: the destructor ends the thread
}

void TestView::addressField_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<quint32>("address");

    QTest::newRow("dotted") << "10.0.0.5" << "10.0.0.5" << 0x0A000005u;
    QTest::newRow("blank octets read 0") << "10..7" << "10..7" << 0x0A000700u;
    QTest::newRow("dots supplied after three digits") << "1921680012" << "192.168.001.2" << 0xC0A80102u;
    QTest::newRow("octet above 255 refused") << "10.0.0.256" << "10.0.0.25" << 0x0A000019u;
    QTest::newRow("letters refused") << "10.a0.1.2" << "10.0.1.2" << 0x0A000102u;
}

void TestView::addressField()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(quint32, address);

    CIpAddressEdit edit;
    QTest::keyClicks(&edit, typed);
    QCOMPARE(edit.text(), shown);
    QCOMPARE(edit.Address(), address);

    quint32 parsed = 0;
    QCOMPARE(CIpAddressEdit::ParseAddress(typed, &parsed), typed == QStringLiteral("10.0.0.5"));
}

QTEST_MAIN(TestView)
#include "tst_view.moc"
