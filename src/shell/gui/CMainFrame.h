#pragma once

#include "shell/gui/ViewHost.h"

#include <QMainWindow>

class CMainFrameCommands;
class CMainFrameTray;
class RunRecord;
class CNavigationBar;
class DesktopOpener;
class QSplitter;
class QToolBar;

// The program's only top-level window: menus, toolbar, status bar, and the
// navigation bar beside the page view. It turns navigation into requests to
// the view, routes the program's window messages and remembers its placement.
class CMainFrame : public QMainWindow, public ViewHost
{
    Q_OBJECT

public:
    // Restores the stored placement, splitter and navigation selection; the
    // view shows the restored item before the constructor returns.
    explicit CMainFrame(const ViewFactory& makeView, DesktopOpener& opener, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Shows the frame with the stored show command.
    void ShowRestored();

    // ViewHost
    QAction* Action(int commandId) const override;
    QMenu* ToolsMenu() const override;
    QToolBar* ToolBar() const override { return m_toolBar; }
    QAction* PageToolBarMark() const override;
    CStatusBar* StatusBar() const override { return m_status; }
    void SendCommand(int commandId) override;
    QWidget* MainWindow() override { return this; }

    CNavigationBar* NavigationBar() const { return m_navigation; }
    CMainFrameTray* Tray() const { return m_tray; }
    HostedView* View() const { return m_view; }
    QSplitter* Splitter() const { return m_splitter; }
    int CurrentFolder() const { return m_folder; }
    int CurrentItem() const { return m_item; }

protected:
    void customEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateNavigation();
    void ConnectCommands();
    void RestorePlacement();
    void OnNavigationSelect(int item);
    void GoTo(int folder, int item);
    void SendMailToAuthor();
    void SwitchPane();
    void StartSplitTracking();
    void SaveState();
    void ConnectHistory();
    void ExportPage();
    void ShowHistory();
    bool OfferTray();
    void Quit();

    DesktopOpener& m_opener;
    CMainFrameCommands* m_commands;
    QToolBar* m_toolBar;
    CStatusBar* m_status;
    QSplitter* m_splitter;
    CNavigationBar* m_navigation;
    HostedView* m_view = nullptr;
    // What the view shows; none at first, so the first selection goes through.
    int m_folder = -1;
    int m_item = -1;
    bool m_closing = false;
    bool m_quitting = false; // the tray's Quit: no question on close
    CMainFrameTray* m_tray = nullptr;
    int m_splitBefore = 0;
};
