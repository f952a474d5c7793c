#include "shell/gui/CNavigationBar.h"

#include <QEvent>
#include <QListWidget>
#include <QPainter>
#include <QStyleOptionToolBox>
#include <QStyledItemDelegate>
#include <QToolBox>
#include <QVBoxLayout>

namespace {

// The style draws a header's text 4 pixels in and leaves 8 at its end.
constexpr int kLabelMargins = 12;

// Room for the icon, two lines of text and the gaps between items.
int ItemHeight(const QWidget& list)
{
    return CNavigationBar::kIconSize + 2 * list.fontMetrics().height() + 16;
}

// Marks the item that has the keyboard focus whatever the style does: some
// styles draw the focus only after Tab, never after F6 or a click.
class FocusMarkingDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        if (!(option.state & QStyle::State_HasFocus))
            return;
        painter->save();
        painter->setPen(QPen(option.palette.color(QPalette::WindowText), 1, Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(option.rect.adjusted(1, 1, -2, -2));
        painter->restore();
    }
};

} // namespace

CNavigationBar::CNavigationBar(QWidget* parent)
    : QWidget(parent)
    , m_folders(new QToolBox(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_folders);
    setMinimumWidth(0);
    connect(m_folders, &QToolBox::currentChanged, this, [this](int folder) {
        // Focus given to the bar goes to the open folder's items.
        setFocusProxy(List(folder));
        // The open folder's header may be drawn in another weight.
        UpdateFolderLabels();
    });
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
    list->setItemDelegate(new FocusMarkingDelegate(list));
    list->viewport()->installEventFilter(this);
    m_folderTexts << text;
    const int folder = m_folders->addItem(list, text);
    if (folder == 0)
        setFocusProxy(list);
    // A choice is a selection, by click or key. Focus alone makes an item
    // current, which marks it but chooses nothing.
    connect(list, &QListWidget::itemSelectionChanged, this, [this, list] {
        const QList<QListWidgetItem*> selected = list->selectedItems();
        if (!selected.isEmpty() && m_folders->currentWidget() == list)
            Report(list, list->row(selected.first()));
    });
    // A click on the item already selected must still be reported: another
    // folder's item may be the one shown.
    connect(list, &QListWidget::itemClicked, this, [this, list](QListWidgetItem* item) {
        if (m_folders->currentWidget() == list)
            Report(list, list->row(item));
    });
    UpdateFolderLabels();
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
    return m_folderTexts.value(folder);
}

QString CNavigationBar::ItemText(int folder, int item) const
{
    const QListWidget* list = List(folder);
    const QListWidgetItem* entry = list ? list->item(item) : nullptr;
    return entry ? entry->text() : QString();
}

QString CNavigationBar::FolderLabel(int folder) const
{
    return m_folders->itemText(folder);
}

QString CNavigationBar::FolderToolTip(int folder) const
{
    return m_folders->itemToolTip(folder);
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
    {
        const QSignalBlocker quiet(list);
        list->setCurrentRow(item);
    }
    Report(list, item);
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

void CNavigationBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    UpdateFolderLabels();
}

QListWidget* CNavigationBar::List(int folder) const
{
    return qobject_cast<QListWidget*>(m_folders->widget(folder));
}

void CNavigationBar::Report(QListWidget* list, int row)
{
    // The item shown is the only one selected: a folder opened later marks
    // nothing of its own.
    for (int folder = 0; folder < m_folders->count(); ++folder) {
        if (QListWidget* other = List(folder); other != list)
            other->clearSelection();
    }
    Q_EMIT ItemSelected(row);
}

void CNavigationBar::UpdateFolderLabels()
{
    QStyleOptionToolBox option;
    option.initFrom(m_folders);
    option.rect = QRect(0, 0, m_folders->width(), m_folders->fontMetrics().height());
    const int room = style()->subElementRect(QStyle::SE_ToolBoxTabContents, &option, m_folders).width() - kLabelMargins;
    const bool boldOpen = style()->styleHint(QStyle::SH_ToolBox_SelectedPageTitleBold, &option, m_folders);
    QFont bold = m_folders->font();
    bold.setBold(true);
    const QFontMetrics boldMetrics(bold);

    const int folders = static_cast<int>(m_folderTexts.size());
    const auto elided = [&](int folder, Qt::TextElideMode mode) {
        const QFontMetrics& metrics = boldOpen && folder == m_folders->currentIndex() ? boldMetrics : m_folders->fontMetrics();
        return metrics.elidedText(m_folderTexts.at(folder), mode, qMax(0, room));
    };
    QStringList cut;
    for (int folder = 0; folder < folders; ++folder)
        cut << elided(folder, Qt::ElideRight);
    for (int folder = 0; folder < folders; ++folder) {
        QString label = cut.at(folder);
        // Folders that begin alike would read the same when cut at the end
        // ("Networ…" twice): those keep their beginning and their end.
        if (label != m_folderTexts.at(folder) && cut.count(label) > 1)
            label = elided(folder, Qt::ElideMiddle);
        if (m_folders->itemText(folder) != label)
            m_folders->setItemText(folder, label);
        m_folders->setItemToolTip(folder, label == m_folderTexts.at(folder) ? QString() : m_folderTexts.at(folder));
    }
}
