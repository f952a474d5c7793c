#include "shell/gui/CQuillonView.h"

#include "pages/PageIds.h"
#include "pages/PageWorker.h"
#include "pages/TableText.h"
#include "shell/gui/BusyIndicator.h"
#include "shell/gui/CExListCtrl.h"
#include "shell/gui/CIpAddressEdit.h"
#include "shell/gui/CQuillonViewPages.h"
#include "shell/gui/CQuillonViewTabs.h"
#include "shell/gui/CommandIds.h"
#include "shell/gui/HostCombo.h"
#include "tools/HostHistory.h"
#include "util/StringTable.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

constexpr int kStartTextId = 132;
constexpr int kStopTextId = 133;
constexpr int kFolderInformation = 0;
constexpr int kFolderResources = 1;
constexpr int kFolderTools = 2;

const QString kFirstAddressLabel = QStringLiteral("F&irst IP Address:");
const QString kLastAddressLabel = QStringLiteral("&Last IP Address:");
const QString kHostLabel = QStringLiteral("H&ost:");

bool IsToolPage(int pageId)
{
    return pageId == kPageScan || pageId == kPagePing || pageId == kPageTrace;
}

bool IsHostToolPage(int pageId)
{
    return pageId == kPagePing || pageId == kPageTrace;
}

// The page whose own toolbar button a page command is, 0 for none.
int PageOfCommand(int commandId)
{
    if (commandId == CommandId::kDisconnectTcp)
        return kPageTcpConnections;
    if (commandId >= CommandId::kCloseShare && commandId <= CommandId::kDisconnectResource)
        return kPageShares + (commandId - CommandId::kCloseShare);
    return 0;
}

constexpr int kPageCommands[] = {CommandId::kDisconnectTcp, CommandId::kCloseShare, CommandId::kCloseSession,
                                 CommandId::kCloseFile, CommandId::kDisconnectResource};

void RefillTabs(QTabBar* tabs, std::span<const CQuillonViewTab> set, int current)
{
    const QSignalBlocker blocker(tabs);
    while (tabs->count() > 0)
        tabs->removeTab(0);
    for (const CQuillonViewTab& tab : set)
        tabs->addTab(LoadString(tab.textId));
    tabs->setCurrentIndex(current);
}

// Icons "0.svg", "1.svg", ... of a resource folder, up to the first gap.
QList<QIcon> LoadImageList(const QString& folder)
{
    QList<QIcon> icons;
    for (int i = 0;; ++i) {
        const QString path = QStringLiteral("%1/%2.svg").arg(folder).arg(i);
        if (!QFile::exists(path))
            return icons;
        icons.append(QIcon(path));
    }
}

} // namespace

CQuillonView::CQuillonView(ViewHost& host, QWidget* parent)
    : CQuillonView(host, &CQuillonViewPages::CreatePage, parent)
{
}

CQuillonView::CQuillonView(ViewHost& host, const std::function<PagePtr(int)>& pages,
                           QWidget* parent)
    : QWidget(parent)
    , m_host(host)
    , m_pages(std::make_unique<CQuillonViewPages>(pages))
{
    CreateControls();
    ConnectCommands();
    // Their results feed the status bar whatever page is shown.
    for (int id : {kPageInterfaceStats, kPageTcpConnections, kPageUdpListeners})
        Page(id)->Start();
    UpdateCommands();
}

CQuillonView::~CQuillonView()
{
    Shutdown();
}

void CQuillonView::CreateControls()
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);

    m_caption = new QLabel(this);
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    m_caption->setTextFormat(Qt::PlainText);
    m_caption->setMinimumHeight(BusyIndicator::kSize + 2);
    QFont captionFont = m_caption->font();
    captionFont.setBold(true);
    m_caption->setFont(captionFont);
    m_indicator = new BusyIndicator(this);
    auto* captionRow = new QHBoxLayout;
    captionRow->setSpacing(2);
    captionRow->addWidget(m_caption, 1);
    captionRow->addWidget(m_indicator);

    m_targetRow = new QWidget(this);
    m_firstLabel = new QLabel(kFirstAddressLabel, m_targetRow);
    m_firstAddress = new CIpAddressEdit(m_targetRow);
    m_lastLabel = new QLabel(kLastAddressLabel, m_targetRow);
    m_lastAddress = new CIpAddressEdit(m_targetRow);
    m_hostBox = new HostCombo(m_targetRow);
    m_startButton = new QPushButton(LoadString(kStartTextId), m_targetRow);
    m_startButton->setAutoDefault(false);
    m_lastLabel->setBuddy(m_lastAddress);
    auto* targetLayout = new QHBoxLayout(m_targetRow);
    targetLayout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : std::initializer_list<QWidget*>{m_firstLabel, m_firstAddress, m_lastLabel, m_lastAddress, m_hostBox})
        targetLayout->addWidget(w);
    targetLayout->addStretch(1);
    targetLayout->addWidget(m_startButton);

    m_upperTabs = new QTabBar(this);
    m_upperTabs->setExpanding(false);
    m_upperTabs->setDrawBase(true);
    m_lowerTabs = new QTabBar(this);
    m_lowerTabs->setShape(QTabBar::RoundedWest);
    m_lowerTabs->setExpanding(false);

    m_list = new CExListCtrl(this);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->SetImageLists(LoadImageList(QStringLiteral(":/icons/row")), LoadImageList(QStringLiteral(":/icons/flag")));

    auto* listRow = new QHBoxLayout;
    listRow->setSpacing(0);
    listRow->addWidget(m_lowerTabs, 0, Qt::AlignTop);
    listRow->addWidget(m_list, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addLayout(captionRow);
    layout->addWidget(m_targetRow);
    layout->addWidget(m_upperTabs);
    layout->addLayout(listRow, 1);

    SetVisibleControls(0);

    connect(m_upperTabs, &QTabBar::currentChanged, this, &CQuillonView::OnUpperTabChanged);
    connect(m_lowerTabs, &QTabBar::currentChanged, this, &CQuillonView::OnLowerTabChanged);
    connect(m_startButton, &QPushButton::clicked, this, &CQuillonView::OnStartStop);
    // The button is the view's default button: Enter in a target field presses it.
    connect(m_hostBox->lineEdit(), &QLineEdit::returnPressed, m_startButton, &QPushButton::animateClick);
    connect(m_firstAddress, &QLineEdit::returnPressed, m_startButton, &QPushButton::animateClick);
    connect(m_lastAddress, &QLineEdit::returnPressed, m_startButton, &QPushButton::animateClick);
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // Posted, so the click has been handled completely before the menu opens.
        const QPoint global = m_list->viewport()->mapToGlobal(pos);
        QMetaObject::invokeMethod(this, [this, global] { ShowContextMenu(global); }, Qt::QueuedConnection);
    });
}

PageWorker* CQuillonView::Page(int pageId) const
{
    return m_pages->Page(pageId);
}

QString CQuillonView::Caption() const
{
    return m_caption->text();
}

void CQuillonView::Show(int folder, int item, const QString& caption)
{
    m_folder = folder;
    m_item = item;
    if (folder == kFolderInformation && item >= 0 && item < CQuillonViewTabs::kTabbedItems)
        ShowTabbedItem(item);
    else if (folder == kFolderResources && item >= 0 && item <= kPageRemoteConnections - kPageShares)
        ShowTabbedPage(kPageShares + item);
    else if (folder == kFolderTools && item >= 0 && item <= kPageTrace - kPageScan)
        ShowToolPage(kPageScan + item);
    m_caption->setText(caption);
    UpdateCommands();
}

void CQuillonView::ShowTabbedItem(int item)
{
    const auto tabs = CQuillonViewTabs::UpperTabs(item);
    const int index = qMax(0, m_upperTab[item]);
    RefillTabs(m_upperTabs, tabs, index);
    m_shownUpperTab = index;
    if (tabs[index].pageId == CQuillonViewTabs::kLowerStripPage) {
        ShowLowerStrip();
    } else {
        RefillTabs(m_lowerTabs, {}, -1);
        ShowTabbedPage(tabs[index].pageId);
    }
}

void CQuillonView::OnUpperTabChanged(int index)
{
    if (m_switching) {
        // A click served while the previous switch waits for its page.
        const QSignalBlocker blocker(m_upperTabs);
        m_upperTabs->setCurrentIndex(m_shownUpperTab);
        return;
    }
    if (m_folder != kFolderInformation || index < 0)
        return;
    m_upperTab[m_item] = index;
    m_shownUpperTab = index;
    const CQuillonViewTab tab = CQuillonViewTabs::UpperTabs(m_item)[index];
    if (tab.pageId == CQuillonViewTabs::kLowerStripPage) {
        ShowLowerStrip();
    } else {
        RefillTabs(m_lowerTabs, {}, -1);
        ShowTabbedPage(tab.pageId);
    }
    UpdateCommands();
}

void CQuillonView::ShowLowerStrip()
{
    const int index = qMax(0, m_lowerTab);
    RefillTabs(m_lowerTabs, CQuillonViewTabs::kIp, index);
    ShowTabbedPage(CQuillonViewTabs::kIp[index].pageId);
}

void CQuillonView::OnLowerTabChanged(int index)
{
    if (m_switching || index < 0)
        return;
    m_lowerTab = index;
    ShowTabbedPage(CQuillonViewTabs::kIp[index].pageId);
    UpdateCommands();
}

void CQuillonView::ShowTabbedPage(int pageId)
{
    SelectPage(pageId);
    SetVisibleControls(pageId);
    AttachCurrent();
}

void CQuillonView::ShowToolPage(int pageId)
{
    SelectPage(pageId);
    if (pageId == kPageScan) {
        m_firstLabel->setText(kFirstAddressLabel);
        m_firstLabel->setBuddy(m_firstAddress);
    } else {
        m_firstLabel->setText(kHostLabel);
        m_firstLabel->setBuddy(m_hostBox);
        const auto* owner = dynamic_cast<const HostHistoryOwner*>(Page(pageId));
        m_hostBox->SetHistory(owner != nullptr ? owner->GetHostHistory().Entries() : QStringList());
    }
    PageWorker* page = Page(pageId);
    const bool busy = page->IsBusy();
    SetStartButton(busy, !busy || !page->IsStopRequested());
    SetTargetInputsEnabled(!busy);
    SetVisibleControls(pageId);
    AttachCurrent();
}

void CQuillonView::SelectPage(int pageId)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_switching = true;
    if (m_currentPage != 0) {
        Page(m_currentPage)->Detach();
        if (m_currentPage == kPagePing)
            m_pingHost = m_hostBox->currentText();
        else if (m_currentPage == kPageTrace)
            m_traceHost = m_hostBox->currentText();
    }
    m_currentPage = pageId;
    if (pageId == kPagePing)
        m_hostBox->setEditText(m_pingHost);
    else if (pageId == kPageTrace)
        m_hostBox->setEditText(m_traceHost);
    RebuildPageCommands();
    m_switching = false;
    QApplication::restoreOverrideCursor();
}

QList<QAction*> CQuillonView::PageCommands() const
{
    QList<QAction*> commands;
    for (int id : kPageCommands) {
        if (PageOfCommand(id) == m_currentPage) {
            if (QAction* action = m_host.Action(id))
                commands.append(action);
        }
    }
    return commands;
}

void CQuillonView::RebuildPageCommands()
{
    if (QMenu* tools = m_host.ToolsMenu()) {
        const QList<QAction*> entries = tools->actions();
        for (qsizetype i = ViewHost::kToolsMenuFixedEntries; i < entries.size(); ++i)
            tools->removeAction(entries.at(i));
        qDeleteAll(m_ownMenuEntries);
        m_ownMenuEntries.clear();
        const QList<QAction*> commands = PageCommands();
        if (!commands.isEmpty()) {
            m_ownMenuEntries.append(tools->addSeparator());
            tools->addActions(commands);
        }
    }
    for (int id : kPageCommands) {
        if (QAction* action = m_host.Action(id))
            action->setVisible(PageOfCommand(id) == m_currentPage);
    }
}

void CQuillonView::SetVisibleControls(int pageId)
{
    const bool scanner = pageId == kPageScan;
    const bool hostTool = IsHostToolPage(pageId);
    m_upperTabs->setVisible(pageId >= kPageHost && pageId <= kPageArpTable);
    m_lowerTabs->setVisible(pageId >= kPageIpConfig && pageId <= kPageRouteTable);
    m_targetRow->setVisible(scanner || hostTool);
    m_firstAddress->setVisible(scanner);
    m_lastLabel->setVisible(scanner);
    m_lastAddress->setVisible(scanner);
    m_hostBox->setVisible(hostTool);
}

void CQuillonView::AttachCurrent()
{
    Page(m_currentPage)->Attach(m_list->Model());
    UpdateCommands();
}

void CQuillonView::SetTargetInputsEnabled(bool enabled)
{
    m_firstAddress->setEnabled(enabled);
    m_lastAddress->setEnabled(enabled);
    m_hostBox->setEnabled(enabled);
}

void CQuillonView::SetStartButton(bool running, bool enabled)
{
    m_startButton->setText(LoadString(running ? kStopTextId : kStartTextId));
    m_startButton->setEnabled(enabled);
}

void CQuillonView::OnStartStop()
{
    if (!IsToolPage(m_currentPage))
        return;
    PageWorker* page = Page(m_currentPage);
    if (page->IsBusy()) {
        StopTool(page);
        return;
    }
    if (m_currentPage == kPageScan) {
        const quint32 first = m_firstAddress->Address();
        quint32 last = m_lastAddress->Address();
        if (last < first) {
            last = first;
            m_lastAddress->SetAddress(last);
        }
        SetTargetInputsEnabled(false);
        SetStartButton(true, true);
        m_indicator->Start();
        if (page->Start(QVariant::fromValue(first), QVariant::fromValue(last)) == PageWorker::kStartFailed)
            OnPageDone(m_currentPage); // no worker: back to Start at once
    } else {
        const QString host = m_hostBox->currentText();
        if (host.isEmpty())
            return;
        SetTargetInputsEnabled(false);
        SetStartButton(true, true);
        m_indicator->Start();
        if (page->Start(host, QVariant()) == PageWorker::kStartFailed)
            OnPageDone(m_currentPage);
        m_hostBox->PutOnTop(host);
    }
    UpdateCommands();
}

void CQuillonView::StopTool(PageWorker* page)
{
    page->RequestStop();
    // As when a busy page is shown: Stop is offered only until it was asked for.
    SetStartButton(true, false);
}

void CQuillonView::OnPageDone(int pageId)
{
    if (m_shutDown)
        return;
    if (IsToolPage(pageId) && pageId == m_currentPage) {
        SetTargetInputsEnabled(true);
        SetStartButton(false, true);
    }
    if ((IsToolPage(pageId) || pageId == kPageSchedule) && !m_pages->IsToolBusy())
        m_indicator->Stop();
    UpdateCommands();
}

void CQuillonView::StartScheduledTool(int pageId)
{
    // Schedules name their targets; without the scheduler's page holding
    // them there is nothing to start.
    Q_UNUSED(pageId);
}

void CQuillonView::Shutdown()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    Page(kPageSchedule)->RequestStop();
    if (m_currentPage != 0)
        Page(m_currentPage)->Detach();
    m_pages->StopAllAndWait();
    m_indicator->Stop();
}

bool CQuillonView::SaveToTextFile(const QString& fileName, const QDateTime& now)
{
    if (m_list->GetItemCount() == 0)
        return false;
    QFile file(fileName);
    // Unbuffered, so that each part is one write and a failed one is seen at once.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return false;
    for (const QString& part : TableText::FileHead(Caption(), now)) {
        const QByteArray bytes = part.toUtf8();
        if (file.write(bytes) != bytes.size())
            return false;
    }
    return m_list->WriteTable(file);
}
