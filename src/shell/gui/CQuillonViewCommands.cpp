// The view's commands: their enabling rules and handlers.
#include "shell/gui/CQuillonView.h"

#include "netstack/TcpConnectionsPage.h"
#include "netstack/gui/CPropConn.h"
#include "pages/OutputList.h"
#include "pages/PageIds.h"
#include "pages/PageWorker.h"
#include "pages/RowItem.h"
#include "shell/gui/CExListCtrl.h"
#include "shell/gui/CIpAddressEdit.h"
#include "shell/gui/COptionsSheet.h"
#include "shell/gui/CQuillonViewPages.h"
#include "shell/gui/CPropNormal.h"
#include "shell/gui/CommandIds.h"
#include "tools/PingPage.h"
#include "tools/ScanPage.h"
#include "tools/TracePage.h"
#include "tools/gui/CPropPingTrace.h"
#include "tools/gui/CPropScan.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QMenu>
#include <QStandardPaths>
#include <QTabBar>

namespace {

constexpr int kFolderTools = 2;
const QString kSaveFilter = QStringLiteral("Text File (*.txt)");

} // namespace

void CQuillonView::ConnectCommands()
{
    const auto on = [this](int id, auto handler) {
        if (QAction* action = m_host.Action(id))
            connect(action, &QAction::triggered, this, handler);
    };
    on(CommandId::kSave, [this] { OnSave(); });
    on(CommandId::kCopy, [this] { m_list->Copy(); });
    on(CommandId::kDelete, [this] {
        m_list->DeleteSelected();
        UpdateCommands();
    });
    on(CommandId::kSelectAll, [this] {
        m_list->SelectAll();
        m_list->setFocus();
    });
    on(CommandId::kRefresh, [this] { OnRefresh(); });
    on(CommandId::kSchedule, [this] { OnSchedule(); });
    on(CommandId::kOptions, [this] { OnOptions(); });
    on(CommandId::kSendToScanner, [this] { OnSendTo(kPageScan); });
    on(CommandId::kSendToPing, [this] { OnSendTo(kPagePing); });
    on(CommandId::kSendToTrace, [this] { OnSendTo(kPageTrace); });
    on(CommandId::kDisconnectTcp, [this] { OnDisconnectTcp(); });
    if (QAction* schedule = m_host.Action(CommandId::kSchedule))
        schedule->setCheckable(true);

    // The rules depend on the focus, the selection and the rows: checked
    // once per list update, however many rows it brought.
    connect(qApp, &QApplication::focusChanged, this, [this] { UpdateCommands(); });
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateCommands(); });
    connect(m_list->Model(), &OutputList::Updated, this, [this] { UpdateCommands(); });
}

bool CQuillonView::IsToolShown() const
{
    return m_folder == kFolderTools;
}

bool CQuillonView::ListHasFocus() const
{
    return m_list->hasFocus();
}

int CQuillonView::FirstSelectedIndex() const
{
    return m_list->FirstSelected();
}

void CQuillonView::UpdateCommands()
{
    // Past Shutdown the pages may be going away under the list's signals.
    if (m_shutDown)
        return;
    const auto enable = [this](int id, bool enabled) {
        if (QAction* action = m_host.Action(id))
            action->setEnabled(enabled);
    };
    const int selected = FirstSelectedIndex();
    const bool hasSelection = selected >= 0;
    const bool focused = ListHasFocus();
    const RowItem* row = hasSelection ? m_list->ItemRow(selected) : nullptr;
    const bool topLevel = row != nullptr && row->Parent() == ROW_ROOT;

    enable(CommandId::kSave, true);
    enable(CommandId::kCopy, hasSelection && focused);
    enable(CommandId::kDelete, IsToolShown() && hasSelection && focused && !m_list->IsDeleting());
    enable(CommandId::kSelectAll, m_list->GetItemCount() > 0);
    enable(CommandId::kRefresh, m_folder == 0 && m_item == 0);
    enable(CommandId::kSchedule, true);
    enable(CommandId::kOptions, true);
    const bool sendTo = IsToolShown() && hasSelection;
    enable(CommandId::kSendToScanner, sendTo && m_currentPage != kPageScan);
    enable(CommandId::kSendToPing, sendTo && m_currentPage != kPagePing);
    enable(CommandId::kSendToTrace, sendTo && m_currentPage != kPageTrace);
    auto* connections = dynamic_cast<TcpConnectionsPage*>(Page(kPageTcpConnections));
    enable(CommandId::kDisconnectTcp, m_currentPage == kPageTcpConnections && row != nullptr && connections != nullptr
                                          && connections->CanDisconnect(m_list->ItemRow(selected)));
    enable(CommandId::kCloseShare, m_currentPage == kPageShares && topLevel);
    enable(CommandId::kCloseSession, m_currentPage == kPageSessions && topLevel);
    enable(CommandId::kCloseFile, m_currentPage == kPageOpenFiles && hasSelection);
    enable(CommandId::kDisconnectResource, m_currentPage == kPageRemoteConnections && hasSelection);
    if (QAction* schedule = m_host.Action(CommandId::kSchedule))
        schedule->setChecked(Page(kPageSchedule)->IsBusy());
}

void CQuillonView::OnSave()
{
    if (m_list->GetItemCount() == 0)
        return;
    QFileDialog dialog(m_host.MainWindow());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(kSaveFilter);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    // The user's documents and the page's own name, not wherever the program
    // happened to be started from.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    dialog.setDirectory(QFileInfo(documents).isDir() ? documents : QDir::homePath());
    QStringList name{Caption()};
    for (const QTabBar* tabs : {m_upperTabs, m_lowerTabs}) {
        if (tabs->isVisibleTo(this) && tabs->currentIndex() >= 0)
            name << tabs->tabText(tabs->currentIndex()).remove(u'&');
    }
    dialog.selectFile(name.join(QStringLiteral(" - ")).replace(u'/', u'-') + QStringLiteral(".txt"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    SaveToTextFile(dialog.selectedFiles().constFirst());
}

void CQuillonView::OnRefresh()
{
    if (m_folder == 0 && m_item == 0 && m_currentPage >= kPageHost && m_currentPage <= kPageTcpConfig)
        Page(m_currentPage)->Start();
}

void CQuillonView::OnSchedule()
{
    PageWorker* scheduler = Page(kPageSchedule);
    if (scheduler->IsBusy())
        scheduler->RequestStop();
    else
        scheduler->Start();
    UpdateCommands();
}

void CQuillonView::OnDisconnectTcp()
{
    auto* connections = dynamic_cast<TcpConnectionsPage*>(Page(kPageTcpConnections));
    const int selected = FirstSelectedIndex();
    if (m_currentPage != kPageTcpConnections || connections == nullptr || selected < 0)
        return;
    connections->Disconnect(m_list->ItemRow(selected));
}

void CQuillonView::OnOptions()
{
    COptionsSheet sheet(m_host.MainWindow());
    sheet.AddPage(COptionsSheet::OptionsPage::Normal, new CPropNormal);
    if (auto* connections = dynamic_cast<ConnectionPage*>(Page(kPageTcpConnections)))
        sheet.AddPage(COptionsSheet::OptionsPage::Connections, new CPropConn(*connections));
    if (auto* scan = dynamic_cast<ScanPage*>(Page(kPageScan)))
        sheet.AddPage(COptionsSheet::OptionsPage::Scanner, new CPropScan(*scan));
    auto* ping = dynamic_cast<PingPage*>(Page(kPagePing));
    auto* trace = dynamic_cast<TracePage*>(Page(kPageTrace));
    if (ping && trace)
        sheet.AddPage(COptionsSheet::OptionsPage::PingTrace, new CPropPingTrace(*ping, *trace));
    sheet.SetOpeningPage(COptionsSheet::OpeningPageFor(m_currentPage));
    if (sheet.exec() == QDialog::Accepted)
        m_pages->ApplyLimits(PageLimits::Current());
}

void CQuillonView::OnSendTo(int toolPage)
{
    const int selected = FirstSelectedIndex();
    if (!IsToolShown() || selected < 0 || toolPage == m_currentPage)
        return;
    const QString text = m_list->CellText(selected, 0);
    switch (toolPage) {
    case kPageScan: {
        quint32 address = 0;
        if (!CIpAddressEdit::ParseAddress(text, &address))
            return;
        m_firstAddress->SetAddress(address);
        m_lastAddress->SetAddress(address);
        m_host.SendCommand(CommandId::kGotoScanner);
        break;
    }
    case kPagePing:
        m_pingHost = text;
        m_host.SendCommand(CommandId::kGotoPing);
        break;
    default:
        m_traceHost = text;
        m_host.SendCommand(CommandId::kGotoTrace);
        break;
    }
}

void CQuillonView::ShowContextMenu(const QPoint& globalPos)
{
    QMenu menu(m_host.MainWindow());
    const auto add = [&](int id) {
        if (QAction* action = m_host.Action(id))
            menu.addAction(action);
    };
    add(CommandId::kCopy);
    add(CommandId::kDelete);
    add(CommandId::kSelectAll);
    menu.addSeparator();
    add(CommandId::kSave);
    if (QMenu* tools = m_host.ToolsMenu()) {
        menu.addSeparator();
        menu.addActions(tools->actions().mid(0, ViewHost::kToolsMenuFixedEntries));
    }
    const QList<QAction*> commands = PageCommands();
    if (!commands.isEmpty()) {
        menu.addSeparator();
        menu.addActions(commands);
    }
    UpdateCommands();
    menu.exec(globalPos);
}
