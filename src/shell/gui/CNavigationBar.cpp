#include "shell/gui/CNavigationBar.h"

#include <QEvent>
#include <QListWidget>
#include <QToolBox>
#include <QVBoxLayout>

namespace {

// Room for the icon, two lines of text and the gaps between items.
int ItemHeight(const QWidget& list)
{
    return CNavigationBar::kIconSize + 2 * list.fontMetrics().height() + 16;
}

} // namespace

CNavigationBar::CNavigationBar(QWidget* parent)
    : QWidget(parent)
    , m_folders(new QToolBox(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_folders);
    setMinimumWidth(0);
    // Focus given to the bar goes to the open folder's items.
    connect(m_folders, &QToolBox::currentChanged, this, [this](int folder) { setFocusProxy(List(folder)); });
}

int CNavigationBar::AddFolder(const QString& text)
{
    auto* list = new QListWidget;
    list->setViewMode(QListView::IconMode);
    list->setFlow(QListView::TopToBottom);
    list->setWrapping(false);
    list->setMovement(QListView::Static);
    list->setResizeMode(QListView::Adjust);
    list->setIconSize(QSize(kIconSize, kIconSize));
    list->setWordWrap(true);
    list->setTextElideMode(Qt::ElideNone);
    list->setFrameShape(QFrame::NoFrame);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->viewport()->installEventFilter(this);
    const int folder = m_folders->addItem(list, text);
    if (folder == 0)
        setFocusProxy(list);
    // A click on the item already selected must still be reported: another
    // folder's item may be the one shown.
    connect(list, &QListWidget::itemClicked, this, [this, list](QListWidgetItem* item) {
        if (m_folders->currentWidget() == list)
            Q_EMIT ItemSelected(list->row(item));
    });
    connect(list, &QListWidget::currentRowChanged, this, [this, list](int row) {
        if (row >= 0 && m_folders->currentWidget() == list)
            Q_EMIT ItemSelected(row);
    });
    return folder;
}

void CNavigationBar::AddItem(int folder, const QString& text, const QIcon& icon)
{
    if (QListWidget* list = List(folder)) {
        auto* item = new QListWidgetItem(icon, text, list);
        item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
        item->setSizeHint(QSize(qMax(list->viewport()->width(), kIconSize), ItemHeight(*list)));
        item->setToolTip(text);
    }
}

int CNavigationBar::FolderCount() const
{
    return m_folders->count();
}

int CNavigationBar::ItemCount(int folder) const
{
    const QListWidget* list = List(folder);
    return list ? list->count() : 0;
}

QString CNavigationBar::FolderText(int folder) const
{
    return m_folders->itemText(folder);
}

QString CNavigationBar::ItemText(int folder, int item) const
{
    const QListWidget* list = List(folder);
    const QListWidgetItem* entry = list ? list->item(item) : nullptr;
    return entry ? entry->text() : QString();
}

int CNavigationBar::CurrentFolder() const
{
    return m_folders->currentIndex();
}

void CNavigationBar::SetSelection(int folder, int item)
{
    QListWidget* list = List(folder);
    if (!list || item < 0 || item >= list->count())
        return;
    m_folders->setCurrentIndex(folder);
    const QSignalBlocker quiet(list);
    list->setCurrentRow(item);
    Q_EMIT ItemSelected(item);
}

bool CNavigationBar::eventFilter(QObject* watched, QEvent* event)
{
    // One item per row, as wide as the bar, so icon and text sit centred.
    if (event->type() == QEvent::Resize) {
        auto* viewport = static_cast<QWidget*>(watched);
        if (auto* list = qobject_cast<QListWidget*>(viewport->parentWidget())) {
            const QSize cell(qMax(viewport->width(), kIconSize), ItemHeight(*list));
            for (int row = 0; row < list->count(); ++row)
                list->item(row)->setSizeHint(cell);
        }
    }
    return QWidget::eventFilter(watched, event);
}

QListWidget* CNavigationBar::List(int folder) const
{
    return qobject_cast<QListWidget*>(m_folders->widget(folder));
}
