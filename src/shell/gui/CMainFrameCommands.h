#pragma once

#include <QHash>
#include <QObject>

class QAction;
class QActionGroup;
class QMenu;
class QMenuBar;
class QToolBar;
class QToolButton;
class QWidget;

// The frame's commands: one action per command id with its menu text,
// shortcuts, icon and help texts, the menu bar and the toolbar built from
// them. Every action is also added to the window, so its shortcut works
// while the toolbar or a menu entry is hidden.
class CMainFrameCommands : public QObject
{
    Q_OBJECT

public:
    explicit CMainFrameCommands(QWidget* window);

    QAction* Action(int commandId) const;
    QMenu* ToolsMenu() const { return m_tools; }
    QMenu* GoToMenu() const { return m_goTo; }
    // The radio group of the Go to commands.
    QActionGroup* GoToGroup() const { return m_goToGroup; }
    // The separator in the toolbar after the current page's commands.
    QAction* PageToolBarMark() const { return m_pageToolBarMark; }

    void FillMenuBar(QMenuBar& bar) const;
    void FillToolBar(QToolBar& bar);

private:
    QAction* Add(int commandId, const QString& text);
    QMenu* Menu(const QString& title, std::initializer_list<int> commands);

    QWidget* m_window;
    QHash<int, QAction*> m_actions;
    QActionGroup* m_goToGroup;
    QMenu* m_file;
    QMenu* m_edit;
    QMenu* m_goTo;
    QMenu* m_sendTo;
    QMenu* m_tools;
    QMenu* m_view;
    QMenu* m_help;
    QAction* m_pageToolBarMark = nullptr;
};
