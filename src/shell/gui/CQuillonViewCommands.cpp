// The view's commands: their enabling rules and handlers.
#include "shell/gui/CQuillonView.h"

#include "apps/gui/AppPopup.h"
#include "apps/gui/CPropApp.h"
#include "apps/gui/DesktopOpener.h"
#include "apps/gui/StartApp.h"
#include "pages/CommandIds.h"
#include "pages/OutputList.h"
#include "pages/PageCatalogue.h"
#include "pages/PageNavigation.h"
#include "pages/PageSet.h"
#include "pages/RowItem.h"
#include "shell/gui/CExListCtrl.h"
#include "shell/gui/COptionsSheet.h"
#include "shell/gui/CStatusBar.h"
#include "tools/gui/AddressField.h"
#include "util/StringTable.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTabBar>

namespace {

const QString kSaveFilter = QStringLiteral("Text File (*.txt)");
constexpr int kFilteredCopyTextId = 355; // "Copied from the rows the filter \"%1\" leaves."

} // namespace

void CQuillonView::ConnectCommands()
{
    const auto on = [this](int id, auto handler) {
        if (QAction* action = m_host.Action(id))
            connect(action, &QAction::triggered, this, handler);
    };
    on(CommandId::kSave, [this] { OnSave(); });
    on(CommandId::kCopy, [this] { OnCopy(); });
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
    QList<int> pageCommands;
    for (const PageEntry& entry : m_catalogue.Entries()) {
        for (const PageCommand& command : entry.commands) {
            if (!pageCommands.contains(command.id))
                pageCommands.append(command.id);
        }
    }
    for (int id : std::as_const(pageCommands))
        on(id, [this, id] { OnPageCommand(id); });
    connect(m_appPopup, &AppPopup::Triggered, this, &CQuillonView::OnApp);
    if (QMenu* tools = m_host.ToolsMenu()) {
        // A disabled App command says why in its tooltip.
        tools->setToolTipsVisible(true);
        // Programs come and go while a page stays shown.
        connect(tools, &QMenu::aboutToShow, this, [this] {
            if (IsToolShown()) {
                m_appPopup->Rebuild();
                UpdateCommands();
            }
        });
    }
    if (QAction* schedule = m_host.Action(CommandId::kSchedule))
        schedule->setCheckable(true);

    // The rules depend on the focus, the selection and the rows: checked
    // once per list update, however many rows it brought.
    connect(qApp, &QApplication::focusChanged, this, [this] { UpdateCommands(); });
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        UpdateCommands();
        HighlightSelectedGroup();
    });
    connect(m_list->Model(), &OutputList::Updated, this, [this] { UpdateCommands(); });
}

bool CQuillonView::IsToolShown() const
{
    const PageEntry* entry = CurrentEntry();
    return entry && entry->target != PageTarget::None;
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

    enable(CommandId::kSave, true);
    enable(CommandId::kCopy, hasSelection && focused);
    enable(CommandId::kDelete, IsToolShown() && hasSelection && focused && !m_list->IsDeleting());
    enable(CommandId::kSelectAll, m_list->GetItemCount() > 0);
    enable(CommandId::kRefresh, m_folder == PageNavigation::kInformation && m_item == 0);
    enable(CommandId::kSchedule, true);
    enable(CommandId::kOptions, true);
    const bool sendTo = IsToolShown() && hasSelection;
    enable(CommandId::kSendToScanner, sendTo && m_currentPage != kPageScan);
    enable(CommandId::kSendToPing, sendTo && m_currentPage != kPagePing);
    enable(CommandId::kSendToTrace, sendTo && m_currentPage != kPageTrace);
    m_appPopup->SetEnabled(m_folder == PageNavigation::kTools && hasSelection);
    if (const PageEntry* entry = CurrentEntry()) {
        const RowItem* row = hasSelection ? m_list->ItemRow(selected) : nullptr;
        for (const PageCommand& command : entry->commands)
            enable(command.id, Page(m_currentPage)->CanRun(command.id, row));
    }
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

void CQuillonView::OnCopy()
{
    if (!m_list->Copy() || m_list->Filter().isEmpty())
        return;
    if (CStatusBar* status = m_host.StatusBar())
        status->showMessage(LoadString(kFilteredCopyTextId).arg(m_list->Filter()));
}

void CQuillonView::OnRefresh()
{
    if (m_folder == PageNavigation::kInformation && m_item == 0)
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

void CQuillonView::OnPageCommand(int commandId)
{
    const int selected = FirstSelectedIndex();
    RowItem* row = selected >= 0 ? m_list->ItemRow(selected) : nullptr;
    PageWorker* page = Page(m_currentPage);
    if (!page || !page->CanRun(commandId, row))
        return;
    if (const QString question = page->ConfirmText(commandId, row); !question.isEmpty()) {
        const QString caption = LoadString(128);
        if (QMessageBox::question(m_host.MainWindow(), caption, question) != QMessageBox::Yes)
            return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString said = page->Run(commandId, row);
    QApplication::restoreOverrideCursor();
    if (CStatusBar* status = m_host.StatusBar(); status && !said.isEmpty())
        status->showMessage(said);
    UpdateCommands();
    // A command may be followed by another that its outcome calls for.
    if (const int next = page->NextCommand(commandId))
        OnPageCommand(next);
}

void CQuillonView::OnOptions()
{
    COptionsSheet sheet(m_host.MainWindow());
    sheet.SetHelpCommand(m_host.Action(CommandId::kHelp));
    for (const auto& [kind, create] : m_catalogue.OptionsPages()) {
        if (COptionsSheetPage* page = create(*m_pages))
            sheet.AddPage(kind, page);
    }
    sheet.AddPage(kOptionsApplications, new CPropApp(m_apps));
    if (const PageEntry* entry = CurrentEntry())
        sheet.SetOpeningPage(entry->optionsPage);
    if (sheet.exec() == QDialog::Accepted)
        m_pages->SetLimits(PageLimits::Current());
}

void CQuillonView::OnSendTo(int toolPage)
{
    const int selected = FirstSelectedIndex();
    if (!IsToolShown() || selected < 0 || toolPage == m_currentPage)
        return;
    const QString text = m_list->CellText(selected, 0);
    switch (toolPage) {
    case kPageScan: {
        const std::optional<ScanAddress> address = ScanAddress::Parse(text);
        if (!address)
            return;
        m_firstAddress->SetValue(*address);
        m_lastAddress->SetValue(*address);
        m_host.SendCommand(CommandId::kGotoScanner);
        break;
    }
    case kPagePing:
        m_hostTexts[kPagePing] = text;
        m_host.SendCommand(CommandId::kGotoPing);
        break;
    default:
        m_hostTexts[kPageTrace] = text;
        m_host.SendCommand(CommandId::kGotoTrace);
        break;
    }
}

void CQuillonView::OnApp(int commandId)
{
    const int selected = FirstSelectedIndex();
    if (m_folder != PageNavigation::kTools || selected < 0)
        return;
    // The program may have gone since its command was offered.
    QString whyNot;
    if (!StartApp(m_apps, commandId - CommandId::kFirstApp, RowAddress(m_list->CellText(selected, 0)),
                  DesktopOpener::System(), &whyNot)
        && !whyNot.isEmpty()) {
        if (CStatusBar* status = m_host.StatusBar())
            status->showMessage(whyNot);
    }
}

void CQuillonView::ShowContextMenu(const QPoint& globalPos)
{
    QMenu menu(m_host.MainWindow());
    menu.setToolTipsVisible(true);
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
