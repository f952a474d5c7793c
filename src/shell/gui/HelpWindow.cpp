#include "shell/gui/HelpWindow.h"

#include "shell/gui/HelpTopics.h"
#include "shell/gui/HelpWindowBrowser.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QSplitter>
#include <QTabWidget>
#include <QTextDocumentFragment>
#include <QToolBar>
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

QAction* NavigationAction(QToolBar& bar, const QString& icon, const QString& text, const QKeySequence& key)
{
    QAction* action = bar.addAction(QIcon(QStringLiteral(":/icons/help/%1.svg").arg(icon)), text);
    action->setShortcut(key);
    action->setToolTip(QStringLiteral("%1 (%2)").arg(QString(text).remove(u'&'), key.toString(QKeySequence::NativeText)));
    return action;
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
    splitter->addWidget(CreatePagePane());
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

void HelpWindow::ShowTab(Tab tab, const QString& topic)
{
    m_tabs->setCurrentIndex(static_cast<int>(tab));
    if (!topic.isEmpty())
        m_browser->setSource(TopicUrl(topic));
    else if (m_browser->source().isEmpty())
        m_browser->setSource(TopicUrl(QString::fromLatin1(HelpTopics::kStartPage)));
    show();
    raise();
    activateWindow();
    if (tab == Tab::Search && m_query)
        m_query->setFocus();
}

QUrl HelpWindow::TopicUrl(const QString& topic) const
{
    const QString manual = m_engine->registeredDocumentations().value(0);
    return QUrl(QStringLiteral("qthelp://%1/manual/html/%2").arg(manual, topic));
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
    m_results = new QListWidget(page);
    m_results->setWordWrap(true);
    m_results->setTextElideMode(Qt::ElideNone);
    m_results->setSpacing(2);
    connect(search, &QHelpSearchEngine::searchingFinished, this, &HelpWindow::ShowSearchResults);
    const auto open = [this](QListWidgetItem* item) { m_browser->setSource(item->data(Qt::UserRole).toUrl()); };
    connect(m_results, &QListWidget::itemClicked, m_browser, open);
    connect(m_results, &QListWidget::itemActivated, m_browser, open);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_query);
    layout->addWidget(m_results, 1);
    return page;
}

QWidget* HelpWindow::CreatePagePane()
{
    auto* pane = new QWidget;
    auto* bar = new QToolBar(pane);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->setIconSize(QSize(16, 16));
    m_back = NavigationAction(*bar, QStringLiteral("back"), QStringLiteral("&Back"), QKeySequence::Back);
    m_forward = NavigationAction(*bar, QStringLiteral("forward"), QStringLiteral("&Forward"), QKeySequence::Forward);
    m_home = NavigationAction(*bar, QStringLiteral("home"), QStringLiteral("&Home"), QKeySequence(Qt::ALT | Qt::Key_Home));
    m_back->setEnabled(false);
    m_forward->setEnabled(false);
    connect(m_back, &QAction::triggered, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QAction::triggered, m_browser, &QTextBrowser::forward);
    connect(m_home, &QAction::triggered, m_browser,
            [this] { m_browser->setSource(TopicUrl(QString::fromLatin1(HelpTopics::kStartPage))); });
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QAction::setEnabled);

    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_browser, 1);
    return pane;
}

QString HelpWindow::HitText(QString markup)
{
    // A hit is cut from the page's markup at word boundaries, which can fall
    // inside an entity: "&quot" at the end, "quot;" at the start. Such a
    // piece is dropped before the markup is read, or it would show as is.
    static const QRegularExpression cutAtEnd(QStringLiteral("&#?\\w*(?=(\\.\\.\\.)?$)"));
    static const QRegularExpression cutAtStart(
        QStringLiteral("^(\\.\\.\\.)?(?:quot|amp|lt|gt|apos|nbsp|#[0-9]+|#x[0-9a-fA-F]+);"));
    markup.remove(cutAtEnd);
    markup.replace(cutAtStart, QStringLiteral("\\1"));
    return QTextDocumentFragment::fromHtml(markup).toPlainText().simplified();
}

void HelpWindow::ShowSearchResults(int count)
{
    m_results->clear();
    for (const QHelpSearchResult& hit : m_engine->searchEngine()->searchResults(0, count)) {
        const QString title = HitText(hit.title());
        auto* item = new QListWidgetItem(title + u'\n' + HitText(hit.snippet()), m_results);
        item->setData(Qt::UserRole, hit.url());
        item->setToolTip(title);
    }
}
