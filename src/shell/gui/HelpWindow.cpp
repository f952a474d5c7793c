#include "shell/gui/HelpWindow.h"

#include "shell/gui/HelpWindowBrowser.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QHelpSearchResultWidget>
#include <QLineEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

bool OpenCollection(QHelpEngine& engine, const QString& collectionFile)
{
    // Setting up a collection that does not exist would create an empty one.
    if (!QFileInfo(collectionFile).isFile())
        return false;
    engine.setReadOnly(true);
    engine.setUsesFilterEngine(true);
    return engine.setupData() && !engine.registeredDocumentations().isEmpty();
}

} // namespace

HelpWindow::HelpWindow(const QString& collectionFile, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_engine(new QHelpEngine(collectionFile, this))
    , m_usable(OpenCollection(*m_engine, collectionFile))
    , m_tabs(new QTabWidget(this))
    , m_browser(new HelpWindowBrowser(*m_engine, this))
{
    setWindowTitle(QCoreApplication::applicationName() + QStringLiteral(" Help"));
    // An open manual must not keep the program running once its frame closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(900, 640);

    QHelpContentWidget* contents = m_engine->contentWidget();
    connect(contents, &QHelpContentWidget::linkActivated, m_browser, [this](const QUrl& url) { m_browser->setSource(url); });
    // Follow the page shown in the contents, so the reader sees where they are.
    connect(m_browser, &QTextBrowser::sourceChanged, contents, [contents](const QUrl& url) {
        const QModelIndex index = contents->indexOf(url);
        if (index.isValid())
            contents->setCurrentIndex(index);
    });
    m_tabs->addTab(contents, QStringLiteral("&Contents"));
    m_tabs->addTab(CreateIndexTab(), QStringLiteral("&Index"));
    m_tabs->addTab(CreateSearchTab(), QStringLiteral("&Search"));

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(m_tabs);
    splitter->addWidget(m_browser);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 640});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

    if (m_usable)
        m_engine->searchEngine()->scheduleIndexDocumentation();
}

HelpWindow::~HelpWindow()
{
    // The indexer runs on a thread of its own; it must end before the engine.
    m_engine->searchEngine()->cancelIndexing();
}

void HelpWindow::ShowTab(Tab tab)
{
    m_tabs->setCurrentIndex(static_cast<int>(tab));
    if (m_browser->source().isEmpty())
        ShowFirstPage();
    show();
    raise();
    activateWindow();
    if (tab == Tab::Search && m_query)
        m_query->setFocus();
}

QWidget* HelpWindow::CreateIndexTab()
{
    auto* page = new QWidget;
    auto* filter = new QLineEdit(page);
    filter->setPlaceholderText(QStringLiteral("Type a keyword"));
    filter->setClearButtonEnabled(true);
    QHelpIndexWidget* index = m_engine->indexWidget();
    connect(filter, &QLineEdit::textChanged, index, [index](const QString& text) { index->filterIndices(text); });
    connect(filter, &QLineEdit::returnPressed, index, &QHelpIndexWidget::activateCurrentItem);
    connect(index, &QHelpIndexWidget::documentActivated, m_browser,
            [this](const QHelpLink& document, const QString&) { m_browser->setSource(document.url); });
    connect(index, &QHelpIndexWidget::documentsActivated, m_browser,
            [this](const QList<QHelpLink>& documents, const QString&) {
                if (!documents.isEmpty())
                    m_browser->setSource(documents.first().url);
            });
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(filter);
    layout->addWidget(index);
    return page;
}

QWidget* HelpWindow::CreateSearchTab()
{
    QHelpSearchEngine* search = m_engine->searchEngine();
    auto* page = new QWidget;
    m_query = search->queryWidget();
    m_query->setCompactMode(true);
    connect(m_query, &QHelpSearchQueryWidget::search, search, [this, search] { search->search(m_query->searchInput()); });
    QHelpSearchResultWidget* results = search->resultWidget();
    connect(results, &QHelpSearchResultWidget::requestShowLink, m_browser, [this](const QUrl& url) { m_browser->setSource(url); });
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_query);
    layout->addWidget(results, 1);
    return page;
}

void HelpWindow::ShowFirstPage()
{
    const QString manual = m_engine->registeredDocumentations().value(0);
    if (!manual.isEmpty())
        m_browser->setSource(QUrl(QStringLiteral("qthelp://%1/manual/html/index.html").arg(manual)));
}
