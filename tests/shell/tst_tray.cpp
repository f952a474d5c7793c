// Closing the window while the scheduler is on, as a desktop shows it. The
// test runs twice: without a tray (the offscreen platform), where closing
// asks nothing; and on a virtual X server with a private session bus whose
// status-notifier watcher the test provides, where the desktop has a tray.
#include "apps/gui/DesktopOpener.h"
#include "core/Profile.h"
#include "pages/CommandIds.h"
#include "shell/gui/CMainFrame.h"
#include "shell/gui/CMainFrameTray.h"
#include "shell/gui/ViewHost.h"
#include "util/StringTable.h"

#include <QAction>
#include <QApplication>
#include <QDBusConnection>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSystemTrayIcon>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <memory>

namespace {

constexpr int kKeepInTrayText = 410;
const QString kWatcherConnection = QStringLiteral("watcher");

// The desktop's side of the tray: what tells the program a tray is there.
class StubWatcher : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ IsStatusNotifierHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ ProtocolVersion)

public:
    bool IsStatusNotifierHostRegistered() const { return true; }
    int ProtocolVersion() const { return 0; }

public Q_SLOTS:
    void RegisterStatusNotifierItem(const QString&) {}
    void RegisterStatusNotifierHost(const QString&) {}
};

class NoView : public QWidget, public HostedView
{
public:
    using QWidget::QWidget;
    QWidget* Widget() override { return this; }
    void Show(int, int, const QString&) override {}
    int CurrentPageId() const override { return 0; }
    void OnPageDone(int) override {}
    void StartScheduledTool(int) override {}
    void Shutdown() override { ++shutdowns; }
    int shutdowns = 0;
};

class NoOpener : public DesktopOpener
{
public:
    bool OpenUrl(const QString&) override { return true; }
};

// Answers the question the next close asks, if it asks one, and keeps its text.
class Answer : public QObject
{
public:
    explicit Answer(QMessageBox::StandardButton button)
    {
        connect(&m_poll, &QTimer::timeout, this, [this, button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            asked << box->text();
            box->button(button)->click();
        });
        m_poll.start(10);
    }
    QStringList asked;

private:
    QTimer m_poll;
};

} // namespace

class TestTray : public QObject
{
    Q_OBJECT

private:
    QThread m_watcherThread;
    StubWatcher* m_watcher = nullptr;
    NoOpener m_opener;
    std::unique_ptr<CMainFrame> m_frame;
    NoView* m_view = nullptr;
    bool m_desktopTray = false;

    QAction* Schedule() const { return m_frame->Action(CommandId::kSchedule); }

    // Closes the window as its close button does; the questions it asked.
    QStringList Close(QMessageBox::StandardButton answer)
    {
        Answer box(answer);
        m_frame->close();
        return box.asked;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_desktopTray = QGuiApplication::platformName() == QLatin1String("xcb");
        if (m_desktopTray) {
            // On its own thread: the program asks the watcher with calls that wait.
            QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, kWatcherConnection);
            QVERIFY2(bus.isConnected(), "run under dbus-run-session");
            m_watcher = new StubWatcher;
            m_watcher->moveToThread(&m_watcherThread);
            m_watcherThread.start();
            QVERIFY(bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), m_watcher,
                                       QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties));
            QVERIFY(bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));
        }
        QCOMPARE(CMainFrameTray::IsAvailable(), m_desktopTray);
    }

    void cleanupTestCase()
    {
        if (!m_watcher)
            return;
        QDBusConnection::disconnectFromBus(kWatcherConnection);
        m_watcherThread.quit();
        m_watcherThread.wait();
        delete m_watcher;
    }

    void init()
    {
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QString::fromLatin1(Profile::kOrganization),
                  QString::fromLatin1(Profile::kApplication))
            .clear();
        m_frame = std::make_unique<CMainFrame>(
            [this](ViewHost&, QWidget* parent) { return m_view = new NoView(parent); }, m_opener);
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
    }

    void cleanup() { m_frame.reset(); }

    void withoutTheSchedulerNothingIsAsked()
    {
        QVERIFY(!Schedule()->isChecked());
        QCOMPARE(Close(QMessageBox::Yes), QStringList());
        QVERIFY(!m_frame->isVisible());
        QCOMPARE(m_view->shutdowns, 1);
        QVERIFY(!m_frame->Tray());
    }

    void withoutATrayNothingIsAsked()
    {
        if (m_desktopTray)
            QSKIP("this desktop has a tray");
        Schedule()->setChecked(true);
        QCOMPARE(Close(QMessageBox::Yes), QStringList());
        QVERIFY(!m_frame->isVisible());
        QCOMPARE(m_view->shutdowns, 1);
    }

    void keptInTheTrayAndShownAgain()
    {
        if (!m_desktopTray)
            QSKIP("no tray on this platform");
        Schedule()->setChecked(true);
        QCOMPARE(Close(QMessageBox::Yes), QStringList{LoadString(kKeepInTrayText)});
        QVERIFY(!m_frame->isVisible());
        QCOMPARE(m_view->shutdowns, 0);
        CMainFrameTray* tray = m_frame->Tray();
        QVERIFY(tray && tray->IsShown());

        // Show, the scheduler's own command, then Quit.
        const QList<QAction*> menu = tray->Icon()->contextMenu()->actions();
        QCOMPARE(menu.size(), 4);
        QCOMPARE(menu[0]->text(), QStringLiteral("&Show"));
        QCOMPARE(menu[1], Schedule());
        QVERIFY(menu[2]->isSeparator());
        QCOMPARE(menu[3]->text(), QStringLiteral("&Quit"));
        menu[1]->trigger();
        QVERIFY(!Schedule()->isChecked());
        menu[1]->trigger();
        QVERIFY(Schedule()->isChecked());
        QVERIFY(!m_frame->isVisible());

        menu[0]->trigger();
        QVERIFY(m_frame->isVisible());
        QVERIFY(!tray->IsShown());
        // Asked again; No ends the program as before.
        QCOMPARE(Close(QMessageBox::No), QStringList{LoadString(kKeepInTrayText)});
        QVERIFY(!m_frame->isVisible());
        QCOMPARE(m_view->shutdowns, 1);
    }

    void quitFromTheTrayAsksNothing()
    {
        if (!m_desktopTray)
            QSKIP("no tray on this platform");
        Schedule()->setChecked(true);
        QCOMPARE(Close(QMessageBox::Yes).size(), 1);
        QAction* quit = m_frame->Tray()->Icon()->contextMenu()->actions().constLast();
        Answer box(QMessageBox::Yes);
        quit->trigger();
        QCOMPARE(box.asked, QStringList());
        QVERIFY(!m_frame->isVisible());
        QVERIFY(!m_frame->Tray()->IsShown());
        QCOMPARE(m_view->shutdowns, 1);
    }
};

QTEST_MAIN(TestTray)
#include "tst_tray.moc"
