#pragma once

#include <QWidget>

class HelpWindowBrowser;
class QHelpEngine;
class QHelpSearchQueryWidget;
class QTabWidget;

// The manual: contents, index and full-text search beside the page shown.
class HelpWindow : public QWidget
{
    Q_OBJECT

public:
    enum class Tab { Contents, Index, Search };

    explicit HelpWindow(const QString& collectionFile, QWidget* parent = nullptr);
    ~HelpWindow() override;

    // The collection opened and holds the manual.
    bool IsUsable() const { return m_usable; }
    // Shows the window on `tab`, with the manual's first page when nothing
    // is shown yet.
    void ShowTab(Tab tab);

    QHelpEngine& Engine() const { return *m_engine; }
    HelpWindowBrowser* Browser() const { return m_browser; }
    QTabWidget* Tabs() const { return m_tabs; }

private:
    QWidget* CreateIndexTab();
    QWidget* CreateSearchTab();
    void ShowFirstPage();

    QHelpEngine* m_engine;
    bool m_usable;
    QTabWidget* m_tabs;
    HelpWindowBrowser* m_browser;
    QHelpSearchQueryWidget* m_query = nullptr;
};
