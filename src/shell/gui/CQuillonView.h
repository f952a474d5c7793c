#pragma once

#include "apps/gui/AppList.h"
#include "shell/gui/ViewHost.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QWidget>

#include <map>
#include <memory>
#include <optional>
#include <utility>

class AddressField;
class AppPopup;
class BusyIndicator;
class CExListCtrl;
class FilterBar;
class HostCombo;
class PageCatalogue;
class PageSet;
class PageWorker;
class QAction;
class QLabel;
class QPushButton;
class QSplitter;
class QTabBar;
class RunRecorder;
class TimeGraph;
struct PageEntry;

// The frame's right pane: the caption, the tab strips that choose among the
// pages of one navigation item, the tools' target inputs with Start/Stop, and
// the output list that shows the current page. Owns one object of every page
// of the catalogue.
class CQuillonView : public QWidget, public HostedView
{
    Q_OBJECT

public:
    CQuillonView(ViewHost& host, const PageCatalogue& catalogue, QWidget* parent = nullptr);
    ~CQuillonView() override;

    // HostedView
    QWidget* Widget() override { return this; }
    void Show(int folder, int item, const QString& caption) override;
    void OnPageDone(int pageId) override;
    void StartScheduledTool(int pageId) override;
    void Shutdown() override;

    int CurrentPageId() const override { return m_currentPage; }
    PageWorker* Page(int pageId) const;
    CExListCtrl* List() const { return m_list; }
    QString Caption() const;

    // The current page's table as a text file (program name, caption, time,
    // caption, table; CR LF). Nothing is written, and false returned, when
    // the list has no rows or the file cannot be created; a failed write
    // leaves the file as far as it got.
    bool SaveToTextFile(const QString& fileName, const QDateTime& now = QDateTime::currentDateTime());

    // The widgets, for the frame's focus handling and for tests.
    QTabBar* UpperTabs() const { return m_upperTabs; }
    QTabBar* LowerTabs() const { return m_lowerTabs; }
    AddressField* FirstAddress() const { return m_firstAddress; }
    AddressField* LastAddress() const { return m_lastAddress; }
    HostCombo* HostBox() const { return m_hostBox; }
    QPushButton* StartButton() const { return m_startButton; }
    QLabel* FirstLabel() const { return m_firstLabel; }
    BusyIndicator* Indicator() const { return m_indicator; }
    FilterBar* Filter() const { return m_filterBar; }
    // The current page's live graph; hidden when the page has none.
    TimeGraph* Graph() const { return m_graph; }

private:
    struct Showing
    {
        int folder;
        int item;
        QString caption;
    };

    void CreateControls();
    void ConnectCommands();
    void ShowNow(const Showing& request);
    QList<const PageEntry*> ItemPages() const;
    void ShowTabbedItem();
    void ShowUpperTab(int tab);
    void OnUpperTabChanged(int index);
    void OnLowerTabChanged(int index);
    void ShowPage(const PageEntry& entry);
    void PrepareTargetInputs(const PageEntry& entry);
    void SelectPage(int pageId);
    void RebuildPageCommands();
    QList<QAction*> PageCommands() const;
    void SetVisibleControls(const PageEntry& entry);
    void AttachCurrent();
    // The graph's lines of the selected row's top-level row stand out.
    void HighlightSelectedGroup();
    // The shown page's filter, sort and hidden columns, as last left on it.
    void ArrangeList();
    void OnCopy();
    const PageEntry* CurrentEntry() const;
    void SetTargetInputsEnabled(bool enabled);
    void SetStartButton(bool running, bool enabled);
    void OnStartStop();
    // Enter in the host box: starts, or adds the host to a run that takes more.
    void OnHostEntered();
    // The current page's graph, or none: when shown, and when a run starts or ends.
    void ShowGraph();
    void StopTool(PageWorker* page);

    // Commands and their enabling rules.
    void UpdateCommands();
    bool IsToolShown() const;
    bool ListHasFocus() const;
    int FirstSelectedIndex() const;
    void OnSave();
    void OnRefresh();
    void OnSchedule();
    void OnOptions();
    void OnPageCommand(int commandId);
    void OnSendTo(int toolPage);
    void OnApp(int commandId);
    void ShowContextMenu(const QPoint& globalPos);

    ViewHost& m_host;
    const PageCatalogue& m_catalogue;
    std::unique_ptr<PageSet> m_pages;
    RunRecorder* m_recorder = nullptr; // every tool run into the history
    AppList m_apps; // the tools' outside programs, loaded at creation
    AppPopup* m_appPopup = nullptr;

    QLabel* m_caption = nullptr;
    BusyIndicator* m_indicator = nullptr;
    QWidget* m_targetRow = nullptr;
    QLabel* m_firstLabel = nullptr;
    AddressField* m_firstAddress = nullptr;
    QLabel* m_lastLabel = nullptr;
    AddressField* m_lastAddress = nullptr;
    HostCombo* m_hostBox = nullptr;
    QPushButton* m_startButton = nullptr;
    QTabBar* m_upperTabs = nullptr;
    QTabBar* m_lowerTabs = nullptr;
    CExListCtrl* m_list = nullptr;
    FilterBar* m_filterBar = nullptr;
    TimeGraph* m_graph = nullptr;
    QSplitter* m_listSplitter = nullptr;
    struct Arrangement
    {
        QString filter;
        int sortColumn = -1;
        bool descending = false;
    };
    std::map<int, Arrangement> m_arrangements; // by page id
    QList<QAction*> m_ownMenuEntries;    // separators the view put into the Tools menu
    QList<QAction*> m_ownToolBarEntries; // the current page's buttons in the frame's toolbar

    int m_folder = -1;
    int m_item = -1;
    int m_currentPage = 0; // none
    // Last chosen upper tab of each tabbed item and of the lower strip;
    // missing or -1: the first.
    std::map<std::pair<int, int>, int> m_upperTab;
    int m_lowerTab = -1;
    bool m_switching = false;
    // A Show that arrives while one runs (whatever serves events meanwhile)
    // waits here, the latest only, and runs after it.
    std::optional<Showing> m_pendingShow;
    bool m_showing = false;
    int m_shownUpperTab = -1;
    // The host box's text as last left on each host tool page.
    std::map<int, QString> m_hostTexts;
    bool m_shutDown = false;
};
