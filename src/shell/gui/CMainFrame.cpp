#include "shell/gui/CMainFrame.h"

#include "apps/gui/OpenLink.h"
#include "core/AppMessages.h"
#include "history/ChangeNotifier.h"
#include "history/RunRecorder.h"
#include "history/RunStore.h"
#include "history/gui/CHistoryView.h"
#include "pages/PageIds.h"
#include "pages/CommandIds.h"
#include "pages/PageNavigation.h"
#include "shell/gui/CMainFrameCommands.h"
#include "shell/gui/CMainFrameState.h"
#include "shell/gui/CExListCtrl.h"
#include "shell/gui/CMainFrameTray.h"
#include "shell/gui/CNavigationBar.h"
#include "shell/gui/CQuillonView.h"
#include "shell/gui/CStatusBar.h"
#include "shell/gui/PageExport.h"
#include "util/ErrorReport.h"
#include "util/FileText.h"
#include "util/StringTable.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTabBar>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QToolBar>

namespace {

constexpr int kProgramNameId = 128;
constexpr int kSupportAddressId = 61244;
constexpr int kMailFormatId = 61246;
constexpr int kSplitterBar = 4;
constexpr int kTrafficIcons = 4;
constexpr int kSplitStep = 8;
constexpr int kKeepInTrayText = 410;
constexpr int kQuitText = 412;
const QString kJsonFilter = QStringLiteral("JSON (*.json)");
const QString kCsvFilter = QStringLiteral("CSV (*.csv)");

QIcon NavigationIcon(int image)
{
    return QIcon(QStringLiteral(":/icons/nav/%1.svg").arg(image));
}

QList<QIcon> TrafficIcons()
{
    QList<QIcon> icons;
    for (int i = 0; i < kTrafficIcons; ++i)
        icons << QIcon(QStringLiteral(":/icons/traffic/%1.svg").arg(i));
    return icons;
}

QSize DefaultSize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize available = screen ? screen->availableSize() : QSize(1024, 768);
    return QSize(qMin(1100, available.width() * 4 / 5), qMin(720, available.height() * 4 / 5));
}

} // namespace

CMainFrame::CMainFrame(const ViewFactory& makeView, DesktopOpener& opener, QWidget* parent)
    : QMainWindow(parent)
    , m_opener(opener)
    , m_commands(new CMainFrameCommands(this))
    , m_toolBar(new QToolBar(QStringLiteral("Toolbar"), this))
    , m_status(new CStatusBar(this))
    , m_splitter(new QSplitter(Qt::Horizontal, this))
    , m_navigation(new CNavigationBar(m_splitter))
{
    SetAppMessageReceiver(this);
    setWindowTitle(LoadString(kProgramNameId));
    RestorePlacement();

    m_commands->FillMenuBar(*menuBar());
    m_toolBar->setObjectName(QStringLiteral("ToolBar"));
    m_toolBar->setMovable(true);
    m_toolBar->setAllowedAreas(Qt::AllToolBarAreas);
    m_toolBar->setIconSize(QSize(16, 16));
    m_commands->FillToolBar(*m_toolBar);
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    m_status->SetTrafficIcons(TrafficIcons());
    setStatusBar(m_status);

    m_splitter->setHandleWidth(kSplitterBar);
    m_splitter->setChildrenCollapsible(true);
    CreateNavigation();
    m_view = makeView(*this, m_splitter);
    m_splitter->addWidget(m_view->Widget());
    // The navigation pane keeps its width; the view takes what is left.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    setCentralWidget(m_splitter);
    ConnectCommands();
    ConnectHistory();

    const CMainFrameState state = CMainFrameState::Load();
    const int left = CMainFrameState::NavigationWidth(state.splitter, width());
    m_splitter->setSizes({left, qMax(0, width() - left - kSplitterBar)});
    m_view->Widget()->setFocus();

    // A stored folder the bar does not have shows the first folder; an item
    // its folder does not have shows the folder's first item.
    const int folder = state.folder < m_navigation->FolderCount() ? state.folder : 0;
    const int item = folder == state.folder && state.item < m_navigation->ItemCount(folder) ? state.item : 0;
    m_navigation->SetSelection(folder, item);
}

CMainFrame::~CMainFrame()
{
    SetAppMessageReceiver(nullptr);
    if (!m_closing) {
        m_closing = true;
        SaveState();
        m_view->Shutdown();
    }
}

void CMainFrame::ShowRestored()
{
    switch (CMainFrameState::Load().showCommand) {
    case CMainFrameState::kShowMaximized:
        showMaximized();
        break;
    case CMainFrameState::kShowMinimized:
    case 6: // minimise
    case 7: // minimised, not active
        showMinimized();
        break;
    default:
        // Hidden (0) included: a frame nobody can see could not be closed.
        showNormal();
        break;
    }
}

QAction* CMainFrame::Action(int commandId) const
{
    return m_commands->Action(commandId);
}

QMenu* CMainFrame::ToolsMenu() const
{
    return m_commands->ToolsMenu();
}

QAction* CMainFrame::PageToolBarMark() const
{
    return m_commands->PageToolBarMark();
}

void CMainFrame::SendCommand(int commandId)
{
    if (QAction* action = Action(commandId))
        action->trigger();
}

void CMainFrame::customEvent(QEvent* event)
{
    auto* message = dynamic_cast<AppMessageEvent*>(event);
    if (!message) {
        QMainWindow::customEvent(event);
        return;
    }
    switch (message->Message()) {
    case WM_NAVIGATION_SELECT:
        if (message->WParam() == 1)
            OnNavigationSelect(static_cast<int>(message->LParam()));
        message->SetResult(message->WParam() >= 2 && message->WParam() <= 4 ? 1 : 0);
        break;
    case WM_SET_STATUS_TEXT:
        m_status->SetPaneText(static_cast<int>(message->WParam()), message->Text());
        break;
    case WM_PAGE_DONE:
        if (m_view)
            m_view->OnPageDone(static_cast<int>(message->WParam()));
        break;
    case WM_SCHEDULE_START:
        if (m_view)
            m_view->StartScheduledTool(static_cast<int>(message->WParam()));
        break;
    case WM_TRAFFIC:
        m_status->SetTraffic(static_cast<int>(message->WParam()));
        break;
    default:
        QMainWindow::customEvent(event);
        break;
    }
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // The view serves events while its workers end; a second close waits.
    if (m_closing) {
        event->ignore();
        return;
    }
    if (OfferTray()) {
        event->ignore();
        return;
    }
    m_closing = true;
    SaveState();
    m_view->Shutdown();
    QMainWindow::closeEvent(event);
}

bool CMainFrame::OfferTray()
{
    QAction* schedule = Action(CommandId::kSchedule);
    if (m_quitting || !schedule->isChecked() || !CMainFrameTray::IsAvailable())
        return false;
    if (QMessageBox::question(this, LoadString(kProgramNameId), LoadString(kKeepInTrayText)) != QMessageBox::Yes)
        return false;
    if (!m_tray) {
        auto* quit = new QAction(LoadString(kQuitText), this);
        connect(quit, &QAction::triggered, this, &CMainFrame::Quit);
        m_tray = new CMainFrameTray(*this, schedule, quit);
    }
    SaveState();
    m_tray->Enter();
    return true;
}

void CMainFrame::Quit()
{
    m_quitting = true;
    if (m_tray)
        m_tray->ShowWindow(); // a hidden window's close would not end the program
    close();
}

void CMainFrame::ConnectHistory()
{
    connect(Action(CommandId::kExport), &QAction::triggered, this, &CMainFrame::ExportPage);
    connect(Action(CommandId::kHistory), &QAction::triggered, this, &CMainFrame::ShowHistory);
    auto* recorder = m_view ? m_view->Widget()->findChild<RunRecorder*>() : nullptr;
    if (!recorder)
        return;
    connect(recorder, &RunRecorder::Problem, this, [this](const QString& text) { m_status->showMessage(text); });
    connect(recorder, &RunRecorder::Changed, this,
            [](const RunRecord&, const RunRecord& after, const QList<RunDiff::Change>& changes) {
                ChangeNotifier::Notify(ChangeNotifier::Summary(after, changes.size()), ChangeNotifier::Body(changes));
            });
}

void CMainFrame::ExportPage()
{
    auto* view = dynamic_cast<CQuillonView*>(m_view);
    PageWorker* page = view ? view->Page(view->CurrentPageId()) : nullptr;
    if (!page)
        return;
    // Named as the snapshot program names the page: item, then the tabs shown.
    QStringList name{m_navigation->ItemText(m_folder, m_item)};
    for (const QTabBar* tabs : {view->UpperTabs(), view->LowerTabs()}) {
        if (tabs->isVisibleTo(view) && tabs->currentIndex() >= 0)
            name << tabs->tabText(tabs->currentIndex()).remove(u'&');
    }
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({kJsonFilter, kCsvFilter});
    dialog.setDefaultSuffix(QStringLiteral("json"));
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        dialog.setDefaultSuffix(filter == kCsvFilter ? QStringLiteral("csv") : QStringLiteral("json"));
    });
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    dialog.setDirectory(QFileInfo(documents).isDir() ? documents : QDir::homePath());
    dialog.selectFile(name.join(u'-').replace(u'/', u'-') + QStringLiteral(".json"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    const bool csv = dialog.selectedNameFilter() == kCsvFilter || path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive);
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    PageExport::Write(*page, *view->List()->Model(), name.join(u'/'), view->Caption(),
                      csv ? PageExport::Format::Csv : PageExport::Format::Json, bytes);
    QString error;
    if (!ReplaceFile(path, bytes.data(), error))
        ShowErrorText(this, error);
}

void CMainFrame::ShowHistory()
{
    RunStore store;
    if (!store.Open()) {
        ShowErrorText(this, store.ErrorText());
        return;
    }
    if (!store.Notice().isEmpty())
        m_status->showMessage(store.Notice());
    const int page = m_view ? m_view->CurrentPageId() : 0;
    const bool tool = page == kPageScan || page == kPagePing || page == kPageTrace;
    CHistoryView history(store, tool ? page : 0, this);
    history.exec();
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Keyboard tracking of the splitter bar (View > Split).
    if (watched != m_splitter->handle(1))
        return QMainWindow::eventFilter(watched, event);
    if (event->type() == QEvent::FocusOut) {
        watched->removeEventFilter(this);
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    QList<int> sizes = m_splitter->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    const int step = key->modifiers() & Qt::ControlModifier ? 1 : kSplitStep;
    int left = sizes.value(0);
    switch (key->key()) {
    case Qt::Key_Left:
        left -= step;
        break;
    case Qt::Key_Right:
        left += step;
        break;
    case Qt::Key_Escape:
        left = m_splitBefore;
        [[fallthrough]];
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_splitter->setSizes({left, total - left});
        m_view->Widget()->setFocus();
        return true;
    default:
        return true;
    }
    left = qBound(0, left, total);
    m_splitter->setSizes({left, total - left});
    return true;
}

void CMainFrame::CreateNavigation()
{
    for (int textId : PageNavigation::kFolderTextIds)
        m_navigation->AddFolder(LoadString(textId));
    for (const PageNavigation::Item& entry : PageNavigation::kItems)
        m_navigation->AddItem(entry.folder, LoadString(entry.textId), NavigationIcon(entry.image));
    m_splitter->addWidget(m_navigation);
    connect(m_navigation, &CNavigationBar::ItemSelected, this, &CMainFrame::OnNavigationSelect);
}

void CMainFrame::ConnectCommands()
{
    using namespace CommandId;
    for (const PageNavigation::Item& entry : PageNavigation::kItems) {
        connect(Action(entry.gotoCommand), &QAction::triggered, this,
                [this, entry] { GoTo(entry.folder, entry.item); });
    }
    connect(Action(kExit), &QAction::triggered, this, &QWidget::close);
    connect(Action(kSendMail), &QAction::triggered, this, &CMainFrame::SendMailToAuthor);
    connect(Action(kNextPane), &QAction::triggered, this, &CMainFrame::SwitchPane);
    connect(Action(kPrevPane), &QAction::triggered, this, &CMainFrame::SwitchPane);
    connect(Action(kSplit), &QAction::triggered, this, &CMainFrame::StartSplitTracking);

    QAction* toolbar = Action(kViewToolbar);
    toolbar->setChecked(true);
    connect(toolbar, &QAction::toggled, m_toolBar, &QWidget::setVisible);
    connect(m_toolBar, &QToolBar::visibilityChanged, toolbar, &QAction::setChecked);
    QAction* status = Action(kViewStatusBar);
    status->setChecked(true);
    connect(status, &QAction::toggled, m_status, &QWidget::setVisible);
}

void CMainFrame::RestorePlacement()
{
    const CMainFrameState state = CMainFrameState::Load();
    if (state.position)
        setGeometry(CMainFrameState::PlacedOnScreen(*state.position));
    else
        resize(DefaultSize());
}

void CMainFrame::OnNavigationSelect(int item)
{
    const int folder = m_navigation->CurrentFolder();
    if (folder == m_folder && item == m_item)
        return;
    m_folder = folder;
    m_item = item;
    for (const PageNavigation::Item& entry : PageNavigation::kItems) {
        if (entry.folder == folder && entry.item == item)
            Action(entry.gotoCommand)->setChecked(true);
    }
    const QString caption = m_navigation->FolderText(folder) + QStringLiteral(" - ") + m_navigation->ItemText(folder, item);
    m_view->Show(folder, item, caption);
}

void CMainFrame::GoTo(int folder, int item)
{
    m_navigation->SetSelection(folder, item);
}

void CMainFrame::SendMailToAuthor()
{
    QString target = LoadString(kMailFormatId);
    target.replace(QLatin1String("%s"), LoadString(kSupportAddressId));
    OpenLink(target, m_opener);
}

void CMainFrame::SwitchPane()
{
    QWidget* view = m_view->Widget();
    if (view->isAncestorOf(QApplication::focusWidget()))
        m_navigation->setFocus();
    else
        view->setFocus();
}

void CMainFrame::StartSplitTracking()
{
    QSplitterHandle* handle = m_splitter->handle(1);
    m_splitBefore = m_splitter->sizes().value(0);
    handle->setFocusPolicy(Qt::StrongFocus);
    handle->installEventFilter(this);
    handle->setFocus();
}

void CMainFrame::SaveState()
{
    if (isVisible() && !isMinimized())
        CMainFrameState::SaveShowCommand(isMaximized() ? CMainFrameState::kShowMaximized : CMainFrameState::kShowNormal);
    CMainFrameState::SavePlacement(normalGeometry(), m_splitter->sizes().value(0));
    if (m_folder >= 0)
        CMainFrameState::SaveSelection(m_folder, m_item);
}
