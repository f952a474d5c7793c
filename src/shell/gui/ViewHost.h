#pragma once

#include <functional>

class CStatusBar;
class QAction;
class QMenu;
class QString;
class QToolBar;
class QWidget;

// What the main frame offers the page view.
class ViewHost
{
public:
    // The frame's own entries at the top of the Tools menu; the view keeps
    // the entries of the current page after them.
    static constexpr int kToolsMenuFixedEntries = 8;

    // The frame's action for a command id (CommandIds.h), null for an id it
    // does not hold. The view connects to it and keeps its enabled state;
    // for the page commands it also sets visibility.
    virtual QAction* Action(int commandId) const = 0;
    virtual QMenu* ToolsMenu() const = 0;
    // The view puts the current page's toolbar commands before the mark.
    virtual QToolBar* ToolBar() const = 0;
    virtual QAction* PageToolBarMark() const = 0;
    virtual CStatusBar* StatusBar() const = 0;
    // Carries out a frame command as if the user chose it (Go to ...).
    virtual void SendCommand(int commandId) = 0;
    // The top-level window: owner of dialogs, message boxes and popups.
    virtual QWidget* MainWindow() = 0;

protected:
    ~ViewHost() = default;
};

// What the frame asks of the page view, its right pane.
class HostedView
{
public:
    virtual ~HostedView() = default;

    virtual QWidget* Widget() = 0;
    // Shows the page of navigation `folder` and `item` under `caption`.
    virtual void Show(int folder, int item, const QString& caption) = 0;
    // The id of the page shown, 0 before the first.
    virtual int CurrentPageId() const = 0;
    // A page's worker has ended (WM_PAGE_DONE).
    virtual void OnPageDone(int pageId) = 0;
    // The scheduler wants tool page 20, 21 or 22 started (WM_SCHEDULE_START);
    // called on the UI thread while the scheduler thread waits.
    virtual void StartScheduledTool(int pageId) = 0;
    // The frame is closing and has saved its state: stop the scheduler,
    // detach the current page and wait, serving events, for every worker.
    virtual void Shutdown() = 0;
};

// How the frame makes its right pane: the returned view is a child of
// `parent`, which owns it. The application passes a factory for the real
// view; tests pass one for a stand-in.
using ViewFactory = std::function<HostedView*(ViewHost& host, QWidget* parent)>;
