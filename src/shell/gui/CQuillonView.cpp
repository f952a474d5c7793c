#include "shell/gui/CQuillonView.h"

#include "apps/gui/AppPopup.h"
#include "graph/gui/TimeGraph.h"
#include "history/RunRecorder.h"
#include "pages/OutputList.h"
#include "pages/PageCatalogue.h"
#include "pages/PageSet.h"
#include "pages/RowItem.h"
#include "pages/TableText.h"
#include "shell/gui/BusyIndicator.h"
#include "shell/gui/CExListCtrl.h"
#include "shell/gui/CStatusBar.h"
#include "shell/gui/FilterBar.h"
#include "shell/gui/HostCombo.h"
#include "tools/HostToolPage.h"
#include "tools/ScheduledRun.h"
#include "tools/gui/AddressField.h"
#include "util/StringTable.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

constexpr int kStartTextId = 132;
constexpr int kStopTextId = 133;
constexpr int kFilteredFileTextId = 354; // "Filter \"%1\": %2 of %3 rows"

const QString kFirstAddressLabel = QStringLiteral("F&irst IP Address:");
const QString kLastAddressLabel = QStringLiteral("&Last IP Address:");
const QString kHostLabel = QStringLiteral("H&ost:");

void RefillTabs(QTabBar* tabs, const QStringList& texts, int current)
{
    const QSignalBlocker blocker(tabs);
    while (tabs->count() > 0)
        tabs->removeTab(0);
    for (const QString& text : texts)
        tabs->addTab(text);
    tabs->setCurrentIndex(current);
}

// The pages of an item one per upper tab (the first page of a tab with a
// lower strip), in tab order.
QList<const PageEntry*> UpperStripPages(const QList<const PageEntry*>& pages)
{
    QList<const PageEntry*> tabs;
    for (const PageEntry* page : pages) {
        if (page->place.tab >= 0 && (tabs.isEmpty() || tabs.last()->place.tab != page->place.tab))
            tabs.append(page);
    }
    return tabs;
}

// The pages of an item's lower strip under upper tab `tab`, in tab order.
QList<const PageEntry*> LowerStripPages(const QList<const PageEntry*>& pages, int tab)
{
    QList<const PageEntry*> tabs;
    for (const PageEntry* page : pages) {
        if (page->place.tab == tab && page->place.lowerTab >= 0)
            tabs.append(page);
    }
    return tabs;
}

QStringList TabTexts(const QList<const PageEntry*>& tabs, bool lower)
{
    QStringList texts;
    for (const PageEntry* page : tabs)
        texts.append(LoadString(lower ? page->place.lowerTabTextId : page->place.tabTextId));
    return texts;
}

int Remembered(int index, qsizetype count)
{
    return index >= 0 && index < count ? index : 0;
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

CQuillonView::CQuillonView(ViewHost& host, const PageCatalogue& catalogue, QWidget* parent)
    : QWidget(parent)
    , m_host(host)
    , m_catalogue(catalogue)
    , m_pages(std::make_unique<PageSet>(catalogue, PageLimits::Current()))
    , m_recorder(new RunRecorder(*m_pages, this))
{
    m_apps.Load();
    m_appPopup = new AppPopup(m_apps, this);
    CreateControls();
    ConnectCommands();
    // Their results feed the status bar whatever page is shown.
    m_pages->StartKeptRunning();
    UpdateCommands();
}

CQuillonView::~CQuillonView()
{
    // Focus changes while the widget goes must not reach its rules.
    disconnect(qApp, nullptr, this, nullptr);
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
    m_firstAddress = new AddressField(m_targetRow, AddressField::Families::Both);
    m_lastLabel = new QLabel(kLastAddressLabel, m_targetRow);
    m_lastAddress = new AddressField(m_targetRow, AddressField::Families::Both);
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

    m_filterBar = new FilterBar(*m_list, this);
    connect(m_filterBar, &FilterBar::Edited, this,
            [this](const QString& text) { m_arrangements[m_currentPage].filter = text; });
    connect(m_list, &CExListCtrl::SortChanged, this, [this](int column, bool descending) {
        m_arrangements[m_currentPage].sortColumn = column;
        m_arrangements[m_currentPage].descending = descending;
    });
    // A setting may hide a column from the next pass on.
    connect(m_list->Model(), &OutputList::Updated, this, [this] {
        if (const PageWorker* page = m_currentPage != 0 ? Page(m_currentPage) : nullptr)
            m_list->SetHiddenColumnCount(page->HiddenColumnCount());
    });

    auto* listPane = new QWidget(this);
    auto* listRow = new QHBoxLayout(listPane);
    listRow->setContentsMargins(0, 0, 0, 0);
    listRow->setSpacing(0);
    listRow->addWidget(m_lowerTabs, 0, Qt::AlignTop);
    listRow->addWidget(m_list, 1);

    // A page's live graph, under its list; hidden for pages without one.
    m_graph = new TimeGraph(this);
    m_graph->hide();
    m_listSplitter = new QSplitter(Qt::Vertical, this);
    m_listSplitter->setChildrenCollapsible(false);
    m_listSplitter->addWidget(listPane);
    m_listSplitter->addWidget(m_graph);
    m_listSplitter->setStretchFactor(0, 3);
    m_listSplitter->setStretchFactor(1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addLayout(captionRow);
    layout->addWidget(m_targetRow);
    layout->addWidget(m_upperTabs);
    layout->addWidget(m_filterBar);
    layout->addWidget(m_listSplitter, 1);

    SetVisibleControls(PageEntry{});

    connect(m_upperTabs, &QTabBar::currentChanged, this, &CQuillonView::OnUpperTabChanged);
    connect(m_lowerTabs, &QTabBar::currentChanged, this, &CQuillonView::OnLowerTabChanged);
    connect(m_startButton, &QPushButton::clicked, this, &CQuillonView::OnStartStop);
    // The button is the view's default button: Enter in a target field presses it.
    connect(m_hostBox->lineEdit(), &QLineEdit::returnPressed, this, &CQuillonView::OnHostEntered);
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
    // Once closing has begun nothing is shown, so nothing starts.
    if (m_shutDown)
        return;
    m_pendingShow = Showing{folder, item, caption};
    if (m_showing)
        return;
    m_showing = true;
    while (m_pendingShow)
        ShowNow(*std::exchange(m_pendingShow, std::nullopt));
    m_showing = false;
}

void CQuillonView::ShowNow(const Showing& request)
{
    const QList<const PageEntry*> pages = m_catalogue.PagesOf(request.folder, request.item);
    if (pages.isEmpty())
        return;
    m_folder = request.folder;
    m_item = request.item;
    if (pages.constFirst()->place.tab >= 0)
        ShowTabbedItem();
    else
        ShowPage(*pages.constFirst());
    m_caption->setText(request.caption);
    UpdateCommands();
}

QList<const PageEntry*> CQuillonView::ItemPages() const
{
    return m_catalogue.PagesOf(m_folder, m_item);
}

void CQuillonView::ShowTabbedItem()
{
    const QList<const PageEntry*> tabs = UpperStripPages(ItemPages());
    const int index = Remembered(m_upperTab[{m_folder, m_item}], tabs.size());
    RefillTabs(m_upperTabs, TabTexts(tabs, false), index);
    m_shownUpperTab = index;
    ShowUpperTab(tabs.at(index)->place.tab);
}

void CQuillonView::ShowUpperTab(int tab)
{
    const QList<const PageEntry*> pages = ItemPages();
    const QList<const PageEntry*> lower = LowerStripPages(pages, tab);
    if (lower.isEmpty()) {
        RefillTabs(m_lowerTabs, {}, -1);
        ShowPage(**std::find_if(pages.begin(), pages.end(), [tab](const PageEntry* page) {
            return page->place.tab == tab;
        }));
        return;
    }
    const int index = Remembered(m_lowerTab, lower.size());
    RefillTabs(m_lowerTabs, TabTexts(lower, true), index);
    ShowPage(*lower.at(index));
}

void CQuillonView::OnUpperTabChanged(int index)
{
    if (m_switching || m_showing) {
        // A click served while a switch waits for its page.
        const QSignalBlocker blocker(m_upperTabs);
        m_upperTabs->setCurrentIndex(m_shownUpperTab);
        return;
    }
    const QList<const PageEntry*> tabs = UpperStripPages(ItemPages());
    if (index < 0 || index >= tabs.size())
        return;
    m_upperTab[{m_folder, m_item}] = index;
    m_shownUpperTab = index;
    ShowUpperTab(tabs.at(index)->place.tab);
    UpdateCommands();
}

void CQuillonView::OnLowerTabChanged(int index)
{
    const QList<const PageEntry*> tabs = UpperStripPages(ItemPages());
    if (m_switching || m_showing || index < 0 || m_shownUpperTab < 0 || m_shownUpperTab >= tabs.size())
        return;
    const QList<const PageEntry*> lower = LowerStripPages(ItemPages(), tabs.at(m_shownUpperTab)->place.tab);
    if (index >= lower.size())
        return;
    m_lowerTab = index;
    ShowPage(*lower.at(index));
    UpdateCommands();
}

void CQuillonView::ShowPage(const PageEntry& entry)
{
    SelectPage(entry.pageId);
    if (entry.target != PageTarget::None)
        PrepareTargetInputs(entry);
    SetVisibleControls(entry);
    AttachCurrent();
}

void CQuillonView::PrepareTargetInputs(const PageEntry& entry)
{
    PageWorker* page = Page(entry.pageId);
    if (entry.target == PageTarget::AddressRange) {
        m_firstLabel->setText(kFirstAddressLabel);
        m_firstLabel->setBuddy(m_firstAddress);
    } else {
        m_firstLabel->setText(kHostLabel);
        m_firstLabel->setBuddy(m_hostBox);
        m_hostBox->SetHistory(page->TargetHistory());
        m_hostBox->setEditText(m_hostTexts[entry.pageId]);
    }
    const bool busy = page->IsBusy();
    SetStartButton(busy, !busy || !page->IsStopRequested());
    SetTargetInputsEnabled(!busy);
}

void CQuillonView::SelectPage(int pageId)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_switching = true;
    if (const PageEntry* current = CurrentEntry()) {
        Page(m_currentPage)->Detach();
        // The host box is shared: each host tool keeps its own text.
        if (current->target == PageTarget::Host)
            m_hostTexts[m_currentPage] = m_hostBox->currentText();
    }
    m_currentPage = pageId;
    RebuildPageCommands();
    m_switching = false;
    QApplication::restoreOverrideCursor();
}

const PageEntry* CQuillonView::CurrentEntry() const
{
    return m_catalogue.Find(m_currentPage);
}

QList<QAction*> CQuillonView::PageCommands() const
{
    QList<QAction*> commands;
    if (const PageEntry* entry = CurrentEntry()) {
        for (const PageCommand& command : entry->commands) {
            if (QAction* action = m_host.Action(command.id))
                commands.append(action);
        }
        // The "App" popup, rebuilt from the list whenever it is shown.
        if (entry->target != PageTarget::None)
            commands.append(m_appPopup->Rebuild());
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
    if (QToolBar* toolBar = m_host.ToolBar()) {
        for (QAction* action : std::as_const(m_ownToolBarEntries))
            toolBar->removeAction(action);
        m_ownToolBarEntries.clear();
        if (const PageEntry* entry = CurrentEntry()) {
            for (const PageCommand& command : entry->commands) {
                QAction* action = m_host.Action(command.id);
                if (command.toolbar && action) {
                    toolBar->insertAction(m_host.PageToolBarMark(), action);
                    m_ownToolBarEntries.append(action);
                }
            }
        }
    }
    // A page command is only there, shortcut included, on its own page.
    const QList<QAction*> current = PageCommands();
    for (const PageEntry& entry : m_catalogue.Entries()) {
        for (const PageCommand& command : entry.commands) {
            if (QAction* action = m_host.Action(command.id))
                action->setVisible(current.contains(action));
        }
    }
}

void CQuillonView::SetVisibleControls(const PageEntry& entry)
{
    const bool addresses = entry.target == PageTarget::AddressRange;
    const bool host = entry.target == PageTarget::Host;
    m_upperTabs->setVisible(entry.place.tab >= 0);
    m_lowerTabs->setVisible(entry.place.lowerTab >= 0);
    m_targetRow->setVisible(addresses || host);
    m_firstAddress->setVisible(addresses);
    m_lastLabel->setVisible(addresses);
    m_lastAddress->setVisible(addresses);
    m_hostBox->setVisible(host);
}

void CQuillonView::AttachCurrent()
{
    Page(m_currentPage)->Attach(m_list->Model());
    ShowGraph();
    ArrangeList();
    UpdateCommands();
}

void CQuillonView::ShowGraph()
{
    GraphModel* graph = Page(m_currentPage)->Graph();
    m_graph->SetModel(graph);
    m_graph->setVisible(graph != nullptr);
    // A graph shown for the first time gets its share of the height; later
    // the user's split stands.
    if (graph && m_listSplitter->sizes().value(1) < m_graph->minimumSizeHint().height()) {
        const int total = m_listSplitter->height();
        m_listSplitter->setSizes({total - total * 2 / 5, total * 2 / 5});
    }
    HighlightSelectedGroup();
}

void CQuillonView::HighlightSelectedGroup()
{
    if (!m_graph->Model())
        return;
    QString group;
    const int selected = m_list->FirstSelected();
    if (RowItem* row = selected >= 0 ? m_list->ItemRow(selected) : nullptr) {
        while (row->Parent() != ROW_ROOT)
            row = row->Parent();
        // The display tree is only changed on this thread.
        if (row->Cells().ColumnCount() > 0)
            group = row->Cells().Text(0);
    }
    m_graph->SetHighlightedGroup(group);
}

void CQuillonView::ArrangeList()
{
    const Arrangement& arrangement = m_arrangements[m_currentPage];
    m_list->SetHiddenColumnCount(Page(m_currentPage)->HiddenColumnCount());
    m_filterBar->SetText(arrangement.filter);
    m_list->SetSort(arrangement.sortColumn, arrangement.descending);
}

void CQuillonView::SetTargetInputsEnabled(bool enabled)
{
    m_firstAddress->setEnabled(enabled);
    m_lastAddress->setEnabled(enabled);
    const auto* tool = dynamic_cast<const HostToolPage*>(Page(m_currentPage));
    m_hostBox->setEnabled(enabled || (tool && tool->TakesMoreTargets()));
}

void CQuillonView::SetStartButton(bool running, bool enabled)
{
    m_startButton->setText(LoadString(running ? kStopTextId : kStartTextId));
    m_startButton->setEnabled(enabled);
}

void CQuillonView::OnStartStop()
{
    const PageEntry* entry = CurrentEntry();
    if (!entry || entry->target == PageTarget::None)
        return;
    PageWorker* page = Page(m_currentPage);
    if (page->IsBusy()) {
        StopTool(page);
        return;
    }
    if (entry->target == PageTarget::AddressRange) {
        AddressField::KeepOrdered(*m_firstAddress, *m_lastAddress);
        SetTargetInputsEnabled(false);
        SetStartButton(true, true);
        m_indicator->Start();
        m_recorder->RunStarted(m_currentPage, RunOrigin::Hand);
        if (page->Start(m_firstAddress->Value(), m_lastAddress->Value()) == PageWorker::kStartFailed)
            OnPageDone(m_currentPage); // no worker: back to Start at once
    } else {
        const QString host = m_hostBox->currentText();
        if (host.isEmpty())
            return;
        SetTargetInputsEnabled(false);
        SetStartButton(true, true);
        m_indicator->Start();
        m_recorder->RunStarted(m_currentPage, RunOrigin::Hand);
        if (page->Start(host, QVariant()) == PageWorker::kStartFailed)
            OnPageDone(m_currentPage);
        m_hostBox->PutOnTop(host);
        // A ping until stopped takes more hosts, and draws, from now on.
        SetTargetInputsEnabled(!page->IsBusy());
        ShowGraph();
    }
    UpdateCommands();
}

void CQuillonView::OnHostEntered()
{
    auto* tool = dynamic_cast<HostToolPage*>(Page(m_currentPage));
    if (!tool || !tool->IsBusy() || !tool->TakesMoreTargets()) {
        m_startButton->animateClick();
        return;
    }
    const QString host = m_hostBox->currentText();
    const QString said = tool->AddTarget(host);
    if (CStatusBar* status = m_host.StatusBar(); status && !said.isEmpty())
        status->showMessage(said);
    if (!host.isEmpty() && tool->TargetHistory().value(0) == host)
        m_hostBox->PutOnTop(host);
}

void CQuillonView::StopTool(PageWorker* page)
{
    ScheduledRun::NoteStop(*m_pages, page->PageId());
    page->RequestStop();
    // As when a busy page is shown: Stop is offered only until it was asked for.
    SetStartButton(true, false);
}

void CQuillonView::OnPageDone(int pageId)
{
    if (m_shutDown)
        return;
    const PageEntry* entry = m_catalogue.Find(pageId);
    const bool tool = entry && entry->target != PageTarget::None;
    if (tool)
        m_recorder->RunEnded(pageId);
    // A scheduled run going on to its next address keeps the inputs as they are.
    if (tool && ScheduledRun::Continue(*m_pages, pageId)) {
        UpdateCommands();
        return;
    }
    if (tool && pageId == m_currentPage) {
        SetTargetInputsEnabled(true);
        SetStartButton(false, true);
        ShowGraph();
    }
    if ((tool || pageId == kPageSchedule) && !m_pages->IsToolBusy())
        m_indicator->Stop();
    UpdateCommands();
}

void CQuillonView::StartScheduledTool(int pageId)
{
    // The scheduler's own page is closing too: nothing starts.
    if (m_shutDown)
        return;
    m_recorder->RunStarted(pageId, RunOrigin::Schedule);
    if (ScheduledRun::Start(*m_pages, pageId) != ScheduledRun::Outcome::Started)
        return;
    if (pageId == m_currentPage) {
        SetTargetInputsEnabled(false);
        SetStartButton(true, true);
    }
    m_indicator->Start();
    UpdateCommands();
}

void CQuillonView::Shutdown()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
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
    QStringList head = TableText::FileHead(Caption(), now);
    // A filtered table says so before its header, or it would pass for the whole page.
    if (!m_list->Filter().isEmpty())
        head << LoadString(kFilteredFileTextId).arg(m_list->Filter()).arg(m_list->ShownCount()).arg(m_list->GetItemCount())
                    + QStringLiteral("\r\n\r\n");
    for (const QString& part : std::as_const(head)) {
        const QByteArray bytes = part.toUtf8();
        if (file.write(bytes) != bytes.size())
            return false;
    }
    return m_list->WriteTable(file);
}
