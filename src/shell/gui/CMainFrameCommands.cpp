#include "shell/gui/CMainFrameCommands.h"

#include "pages/CommandIds.h"
#include "util/StringTable.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

namespace {

using namespace CommandId;

// A separator in the command lists below.
constexpr int kSeparator = 0;

// Every command the frame holds. Texts come from the string table, where a
// command's string is its menu text with the shortcut after a tab.
constexpr int kCommands[] = {
    kSave, kExport, kExit, kCopy, kDelete, kSelectAll,
    kGotoTcpIpHeading, kGotoConfiguration, kGotoStatistic, kGotoConnections,
    kGotoLanHeading, kGotoLocalShare, kGotoSessions, kGotoOpenedFiles, kGotoRemoteResource,
    kGotoToolsHeading, kGotoScanner, kGotoPing, kGotoTrace,
    kSendToScanner, kSendToPing, kSendToTrace, kRefresh, kSchedule, kOptions, kHistory, kGoto,
    kDisconnectTcp, kCloseShare, kCloseSession, kCloseFile, kDisconnectResource, kEndProcess,
    kViewToolbar, kViewStatusBar, kSplit, kNextPane, kPrevPane,
    kHelp, kHelpTopics, kHelpSearch, kSendMail, kAbout,
};

struct Accelerator
{
    int id;
    QKeyCombination keys;
};

const Accelerator kAccelerators[] = {
    {kSelectAll, Qt::CTRL | Qt::Key_A},
    {kCopy, Qt::CTRL | Qt::Key_C},
    {kCopy, Qt::CTRL | Qt::Key_Insert},
    {kSave, Qt::CTRL | Qt::Key_S},
    {kExport, Qt::CTRL | Qt::Key_E},
    {kDelete, QKeyCombination(Qt::Key_Delete)},
    {kHelp, QKeyCombination(Qt::Key_F1)},
    {kSchedule, QKeyCombination(Qt::Key_F10)},
    {kRefresh, QKeyCombination(Qt::Key_F5)},
    {kNextPane, QKeyCombination(Qt::Key_F6)},
    {kPrevPane, Qt::SHIFT | Qt::Key_F6},
    {kDisconnectTcp, QKeyCombination(Qt::Key_F7)},
    {kOptions, QKeyCombination(Qt::Key_F9)},
};

struct CommandIcon
{
    int id;
    const char* name;
};

constexpr CommandIcon kIcons[] = {
    {kSave, "save"},
    {kCopy, "copy"},
    {kDelete, "delete"},
    {kRefresh, "refresh"},
    {kDisconnectTcp, "disconnect"},
    {kCloseShare, "close-share"},
    {kCloseSession, "close-session"},
    {kCloseFile, "close-file"},
    {kDisconnectResource, "disconnect-resource"},
    {kEndProcess, "end-process"},
    {kSchedule, "schedule"},
    {kHistory, "history"},
    {kOptions, "options"},
    {kGoto, "goto"},
    {kHelp, "help"},
    {kAbout, "about"},
};

QString PlainText(const QString& menuText)
{
    QString plain = menuText;
    plain.remove(QLatin1Char('&'));
    if (plain.endsWith(QLatin1String("...")))
        plain.chop(3);
    return plain;
}

} // namespace

CMainFrameCommands::CMainFrameCommands(QWidget* window)
    : QObject(window)
    , m_window(window)
    , m_goToGroup(new QActionGroup(this))
{
    for (int id : kCommands)
        Add(id, LoadString(id).section(QLatin1Char('\t'), 0, 0));
    for (const Accelerator& accelerator : kAccelerators) {
        QAction* action = Action(accelerator.id);
        action->setShortcuts(action->shortcuts() << QKeySequence(accelerator.keys));
    }
    for (const CommandIcon& icon : kIcons)
        Action(icon.id)->setIcon(QIcon(QStringLiteral(":/icons/toolbar/%1.svg").arg(QLatin1String(icon.name))));

    for (int heading : {kGotoTcpIpHeading, kGotoLanHeading, kGotoToolsHeading})
        Action(heading)->setEnabled(false);
    for (int item : {kGotoConfiguration, kGotoStatistic, kGotoConnections, kGotoLocalShare, kGotoSessions,
                     kGotoOpenedFiles, kGotoRemoteResource, kGotoScanner, kGotoPing, kGotoTrace}) {
        Action(item)->setCheckable(true);
        m_goToGroup->addAction(Action(item));
    }
    for (int toggle : {kSchedule, kViewToolbar, kViewStatusBar})
        Action(toggle)->setCheckable(true);

    m_file = Menu(QStringLiteral("&File"), {kSave, kExport, kSeparator, kExit});
    m_edit = Menu(QStringLiteral("&Edit"), {kCopy, kDelete, kSeparator, kSelectAll});
    m_goTo = Menu(QStringLiteral("&Go to"),
                  {kGotoTcpIpHeading, kGotoConfiguration, kGotoStatistic, kGotoConnections, kSeparator,
                   kGotoLanHeading, kGotoLocalShare, kGotoSessions, kGotoOpenedFiles, kGotoRemoteResource, kSeparator,
                   kGotoToolsHeading, kGotoScanner, kGotoPing, kGotoTrace});
    m_goTo->setIcon(Action(kGoto)->icon());
    m_sendTo = Menu(QStringLiteral("&Sent to"), {kSendToScanner, kSendToPing, kSendToTrace});
    // Eight entries: the view keeps its page commands after them.
    m_tools = Menu(QStringLiteral("&Tools"), {});
    m_tools->addMenu(m_goTo);
    m_tools->addMenu(m_sendTo);
    m_tools->addSeparator();
    m_tools->addAction(Action(kRefresh));
    m_tools->addSeparator();
    m_tools->addAction(Action(kSchedule));
    m_tools->addAction(Action(kOptions));
    m_tools->addAction(Action(kHistory));
    m_view = Menu(QStringLiteral("&View"), {kViewToolbar, kViewStatusBar, kSeparator, kSplit});
    m_help = Menu(QStringLiteral("&Help"), {kHelp, kSeparator, kSendMail, kAbout});
}

QAction* CMainFrameCommands::Action(int commandId) const
{
    return m_actions.value(commandId);
}

void CMainFrameCommands::FillMenuBar(QMenuBar& bar) const
{
    for (QMenu* menu : {m_file, m_edit, m_tools, m_view, m_help})
        bar.addMenu(menu);
}

void CMainFrameCommands::FillToolBar(QToolBar& bar)
{
    // The view puts the current page's own commands between Refresh and Schedule.
    const std::initializer_list<int> buttons = {kSave, kCopy, kDelete, kSeparator, kRefresh, kSeparator};
    for (int id : buttons) {
        if (id == kSeparator)
            bar.addSeparator();
        else
            bar.addAction(Action(id));
    }
    m_pageToolBarMark = bar.addSeparator();
    for (int id : {kSchedule, kHistory, kOptions})
        bar.addAction(Action(id));
    bar.addSeparator();
    // The Go to button opens its menu below itself, arrow and all.
    auto* goTo = new QToolButton(&bar);
    goTo->setDefaultAction(Action(kGoto));
    goTo->setMenu(m_goTo);
    goTo->setPopupMode(QToolButton::InstantPopup);
    goTo->setObjectName(QStringLiteral("GotoButton"));
    bar.addWidget(goTo);
    bar.addSeparator();
    bar.addAction(Action(kAbout));
}

QAction* CMainFrameCommands::Add(int commandId, const QString& text)
{
    auto* action = new QAction(text, m_window);
    action->setData(commandId);
    action->setToolTip(PlainText(text));
    m_window->addAction(action);
    m_actions.insert(commandId, action);
    return action;
}

QMenu* CMainFrameCommands::Menu(const QString& title, std::initializer_list<int> commands)
{
    auto* menu = new QMenu(title, m_window);
    for (int id : commands) {
        if (id == kSeparator)
            menu->addSeparator();
        else
            menu->addAction(Action(id));
    }
    return menu;
}
