#pragma once

#include <QWidget>

class HelpWindowBrowser;
class QAction;
class QHelpEngine;
class QHelpSearchQueryWidget;
class QListWidget;
class QTabWidget;
class QUrl;

// The manual: contents, index and full-text search beside the page shown,
// with Back, Forward and Home over the page.
class HelpWindow : public QWidget
{
    Q_OBJECT

public:
    enum class Tab { Contents, Index, Search };

    explicit HelpWindow(const QString& collectionFile, QWidget* parent = nullptr);
    ~HelpWindow() override;

    // The collection opened and holds the manual.
    bool IsUsable() const { return m_usable; }
    // Shows the window on `tab` with `topic` (a file of the manual's html
    // folder); without a topic it keeps the page shown, or shows the
    // manual's start page when there is none yet.
    void ShowTab(Tab tab, const QString& topic = QString());
    // The manual's address of a topic.
    QUrl TopicUrl(const QString& topic) const;

    QHelpEngine& Engine() const { return *m_engine; }
    HelpWindowBrowser* Browser() const { return m_browser; }
    QTabWidget* Tabs() const { return m_tabs; }
    QAction* BackAction() const { return m_back; }
    QAction* ForwardAction() const { return m_forward; }
    QAction* HomeAction() const { return m_home; }
    // One entry per hit of the last search: title, then the text around the
    // hit, both as plain text.
    QListWidget* SearchResults() const { return m_results; }
    // The plain text of a hit's title or excerpt, which the search engine
    // gives as markup.
    static QString HitText(QString markup);

private:
    QWidget* CreateIndexTab();
    QWidget* CreateSearchTab();
    QWidget* CreatePagePane();
    void ShowSearchResults(int count);

    QHelpEngine* m_engine;
    bool m_usable;
    QTabWidget* m_tabs;
    HelpWindowBrowser* m_browser;
    QAction* m_back = nullptr;
    QAction* m_forward = nullptr;
    QAction* m_home = nullptr;
    QHelpSearchQueryWidget* m_query = nullptr;
    QListWidget* m_results = nullptr;
};
