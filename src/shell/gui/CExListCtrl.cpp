#include "shell/gui/CExListCtrl.h"

#include "pages/OutputList.h"
#include "pages/RowFilter.h"
#include "pages/RowOrder.h"
#include "pages/RowTree.h"
#include "pages/TableText.h"
#include "shell/gui/CFlatHeaderCtrl.h"
#include "shell/gui/RowDelegate.h"
#include "util/StringTable.h"
#include "util/gui/Clipboard.h"

#include <QApplication>
#include <QFile>
#include <QIODevice>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPainter>
#include <QSet>

#include <algorithm>
#include <mutex>
#include <utility>

namespace {

constexpr int kYesString = 129;
constexpr int kRowImageCount = 16;
constexpr int kFlagImageCount = 2;
constexpr int kNoString = 130;
constexpr int kMinAutoWidth = 10;
constexpr int kFlagImageWidth = 16;

bool HasAncestorIn(const RowItem* row, const QSet<const RowItem*>& rows)
{
    for (const RowItem* p = row->Parent(); p && p != ROW_ROOT; p = p->Parent())
        if (rows.contains(p))
            return true;
    return false;
}

// The program's own images, where the resources are linked in.
QList<QIcon> ResourceIcons(const QString& pattern, int count)
{
    QList<QIcon> icons;
    for (int i = 0; i < count; ++i) {
        const QString path = pattern.arg(i);
        icons.append(QFile::exists(path) ? QIcon(path) : QIcon());
    }
    return icons;
}

std::unique_lock<std::recursive_mutex> LockTree(const RowTree* tree)
{
    return tree ? tree->Lock() : std::unique_lock<std::recursive_mutex>();
}

} // namespace

CExListCtrl::CExListCtrl(QWidget* parent)
    : QTreeView(parent)
    , m_model(new OutputList(this))
    , m_header(new CFlatHeaderCtrl(this))
{
    setHeader(m_header);
    m_delegate = new RowDelegate(m_header, this);
    setItemDelegate(m_delegate);
    setModel(m_model);

    setRootIsDecorated(false);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setIndentation(0);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setFrameShadow(QFrame::Sunken);

    // Our widest-cell rule replaces QTreeView's own sizing to contents.
    disconnect(m_header, &QHeaderView::sectionHandleDoubleClicked, this, &QTreeView::resizeColumnToContents);
    connect(m_header, &QHeaderView::sectionHandleDoubleClicked, this, &CExListCtrl::AutoSizeColumn);
    connect(m_header, &CFlatHeaderCtrl::ResizeFinished, this, &CExListCtrl::StoreWidth);
    connect(m_model, &OutputList::TreeAdopted, this, [this] {
        // A list that is not shown yet has no real width to share out: the
        // columns are shared again once it is.
        m_shareWidthsOnShow = !isVisible();
        ApplyColumnWidths();
        RememberSelection();
    });
    connect(m_model, &OutputList::Updated, this, &CExListCtrl::FollowSelection);
    connect(m_model, &OutputList::Updated, this, &CExListCtrl::Arrange);
    m_header->setSectionsClickable(true);
    connect(m_header, &QHeaderView::sectionClicked, this, &CExListCtrl::OnHeaderClicked);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &CExListCtrl::RememberSelection);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &CExListCtrl::RememberSelection);

    SetImageLists(ResourceIcons(QStringLiteral(":/icons/row/%1.svg"), kRowImageCount),
                  ResourceIcons(QStringLiteral(":/icons/flag/%1.svg"), kFlagImageCount));
}

CExListCtrl::~CExListCtrl() = default;

void CExListCtrl::ApplyColumnWidths()
{
    const RowTree* tree = m_model->BoundTree();
    const int columns = tree->GetColumnCount();
    const bool stored = tree->GetColumnWidth(0) >= 0;
    // Hidden columns take no share of the width.
    const int share = viewport()->width() / std::max(1, ShownColumnCount());
    for (int col = 0; col < columns; ++col) {
        const int width = stored ? tree->GetColumnWidth(col) : share;
        m_header->resizeSection(col, width >= 0 ? width : share);
    }
    HideColumns();
}

void CExListCtrl::SetHiddenColumnCount(int count)
{
    if (count == m_hiddenColumns)
        return;
    m_hiddenColumns = count;
    // Widths the user has not set are shared out among the shown columns.
    const RowTree* tree = m_model->BoundTree();
    if (tree && tree->GetColumnWidth(0) < 0)
        ApplyColumnWidths();
    else
        HideColumns();
}

int CExListCtrl::ShownColumnCount() const
{
    return std::max(0, m_model->columnCount() - m_hiddenColumns);
}

void CExListCtrl::HideColumns()
{
    for (int col = 0; col < m_model->columnCount(); ++col)
        setColumnHidden(col, col >= ShownColumnCount());
}

// --- Filter and sort ------------------------------------------------------------

void CExListCtrl::SetFilter(const QString& text)
{
    if (text == m_filter)
        return;
    m_filter = text;
    ApplyFilter();
    Q_EMIT Arranged();
}

int CExListCtrl::ShownCount() const
{
    return m_anyHidden ? m_shownCount : m_model->GetItemCount();
}

void CExListCtrl::SetSort(int column, bool descending)
{
    if (column == m_sortColumn && (column < 0 || descending == m_descending))
        return;
    const bool wasSorted = m_sortColumn >= 0;
    m_sortColumn = column;
    m_descending = descending;
    m_header->setSortIndicatorShown(column >= 0);
    if (column >= 0)
        m_header->setSortIndicator(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    // The page's own order is the tree's: a rebuild of the list gives it back.
    if (!wasSorted || column >= 0)
        Arrange();
    else if (RowTree* tree = m_model->BoundTree()) {
        const auto lock = tree->Lock();
        tree->RebuildList();
    }
}

void CExListCtrl::OnHeaderClicked(int col)
{
    if (col != m_sortColumn)
        SetSort(col, false);
    else if (!m_descending)
        SetSort(col, true);
    else
        SetSort(-1, false);
    Q_EMIT SortChanged(m_sortColumn, m_descending);
}

void CExListCtrl::Arrange()
{
    if (m_arranging || !m_model->BoundTree())
        return;
    m_arranging = true;
    if (m_sortColumn >= 0 && m_sortColumn < m_model->columnCount()) {
        const auto lock = LockTree(m_model->BoundTree());
        const QList<RowItem*> sorted = RowOrder::Sorted(m_model->Items(), m_sortColumn, m_descending);
        // A model reset forgets the hidden rows: the filter is applied below.
        if (sorted != m_model->Items()) {
            m_anyHidden = false;
            m_model->Replace(sorted);
        }
    }
    ApplyFilter();
    m_arranging = false;
    if (m_sortColumn >= 0 || !m_filter.isEmpty())
        Q_EMIT Arranged();
}

void CExListCtrl::ApplyFilter()
{
    if (m_filter.isEmpty() && !m_anyHidden)
        return;
    const auto lock = LockTree(m_model->BoundTree());
    const QList<bool> shown = RowFilter::Shown(m_model->Items(), m_filter);
    int shownCount = 0;
    for (int index = 0; index < shown.size(); ++index) {
        shownCount += shown[index] ? 1 : 0;
        if (isRowHidden(index, QModelIndex()) == shown[index])
            setRowHidden(index, QModelIndex(), !shown[index]);
    }
    m_shownCount = shownCount;
    m_anyHidden = shownCount < shown.size();
}

void CExListCtrl::showEvent(QShowEvent* event)
{
    QTreeView::showEvent(event);
    if (std::exchange(m_shareWidthsOnShow, false) && m_model->BoundTree())
        ApplyColumnWidths();
}

int CExListCtrl::GetItemCount() const
{
    return m_model->GetItemCount();
}

// --- Items and selection ------------------------------------------------------

void CExListCtrl::SetImageLists(const QList<QIcon>& rowImages, const QList<QIcon>& flagImages)
{
    m_delegate->SetImageLists(rowImages, flagImages);
    viewport()->update();
}

RowItem* CExListCtrl::ItemRow(int index) const
{
    return m_model->ItemRow(index);
}

QString CExListCtrl::CellText(int index, int col) const
{
    const auto lock = LockTree(m_model->BoundTree());
    return m_model->CellText(index, col);
}

QList<int> CExListCtrl::SelectedItems() const
{
    QList<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows()) {
        if (!m_anyHidden || !isRowHidden(index.row(), QModelIndex()))
            rows.append(index.row());
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

int CExListCtrl::FirstSelected() const
{
    const QList<int> rows = SelectedItems();
    return rows.isEmpty() ? -1 : rows.first();
}

void CExListCtrl::SelectAll()
{
    selectAll();
}

void CExListCtrl::SelectOnly(int index)
{
    const QModelIndex item = m_model->index(index, 0);
    if (!item.isValid())
        return;
    selectionModel()->setCurrentIndex(item, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(item);
    viewport()->update();
}

QByteArray CExListCtrl::KeyAt(int index) const
{
    const RowTree* tree = m_model->BoundTree();
    const RowItem* row = m_model->ItemRow(index);
    return tree && tree->GetRowKey() && row ? tree->GetRowKey()(row->Cells()) : QByteArray();
}

void CExListCtrl::RememberSelection()
{
    if (m_following)
        return;
    const auto lock = LockTree(m_model->BoundTree());
    m_selectedKeys.clear();
    for (int index : SelectedItems()) {
        const QByteArray key = KeyAt(index);
        if (!key.isEmpty())
            m_selectedKeys.append(key);
    }
    m_currentKey = KeyAt(currentIndex().row());
}

// The merge is positional: when a record above goes, every row below takes
// its successor's record, and a selection that stayed on its row would now
// name another record.
void CExListCtrl::FollowSelection()
{
    if (m_selectedKeys.isEmpty() && m_currentKey.isEmpty())
        return;
    const auto lock = LockTree(m_model->BoundTree());
    QList<QByteArray> selectedNow;
    for (int index : SelectedItems())
        selectedNow.append(KeyAt(index));
    if (selectedNow == m_selectedKeys && KeyAt(currentIndex().row()) == m_currentKey)
        return;
    const QSet<QByteArray> wanted(m_selectedKeys.begin(), m_selectedKeys.end());
    QItemSelection selection;
    int current = -1;
    const int lastColumn = std::max(0, m_model->columnCount() - 1);
    for (int index = 0; index < m_model->GetItemCount(); ++index) {
        const QByteArray key = KeyAt(index);
        if (key.isEmpty())
            continue;
        if (wanted.contains(key))
            selection.select(m_model->index(index, 0), m_model->index(index, lastColumn));
        if (key == m_currentKey)
            current = index;
    }
    m_following = true;
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    selectionModel()->setCurrentIndex(current >= 0 ? m_model->index(current, 0) : QModelIndex(),
                                      QItemSelectionModel::NoUpdate);
    m_following = false;
    // Records that went are forgotten: one that comes back is not selected.
    RememberSelection();
}

// --- Text forms ---------------------------------------------------------------

QString CExListCtrl::CopyText() const
{
    const auto lock = LockTree(m_model->BoundTree());
    QString text;
    for (int index : SelectedItems()) {
        const RowItem* row = m_model->ItemRow(index);
        const RowCells& cells = row->Cells();
        text += QString(row->Indent(), u'\t');
        for (int col = 0; col < std::min(cells.ColumnCount(), ShownColumnCount()); ++col) {
            if (col > 0)
                text += u'\t';
            if (cells.IsFlagCell(col))
                text += LoadString(RowCells::ToInt(cells.Text(col)) != 0 ? kYesString : kNoString);
            else
                text += cells.Text(col);
        }
        text += QStringLiteral("\r\n");
    }
    return text;
}

bool CExListCtrl::Copy()
{
    return CopyTextToClipboard(CopyText());
}

bool CExListCtrl::WriteTable(QIODevice& file) const
{
    const RowTree* tree = m_model->BoundTree();
    if (!tree)
        return false;
    const auto lock = LockTree(tree);
    QStringList headers;
    for (int col = 0; col < ShownColumnCount(); ++col)
        headers << tree->GetColumnHeader(col);
    QList<TableText::Row> rows;
    rows.reserve(m_model->GetItemCount());
    for (int index = 0; index < m_model->GetItemCount(); ++index) {
        if (m_anyHidden && isRowHidden(index, QModelIndex()))
            continue;
        const RowItem* row = m_model->ItemRow(index);
        rows.append({&row->Cells(), row->Indent()});
    }
    return TableText::Write(file, headers, rows);
}

// --- Tree structure -------------------------------------------------------------

QList<RowItem*> CExListCtrl::VisibleDescendants(RowItem* row, int indent) const
{
    QList<RowItem*> rows;
    RowTree* tree = m_model->BoundTree();
    for (RowItem* child = row->FirstChild(); child; child = child->NextSibling()) {
        tree->SetIndent(child, indent);
        rows.append(child);
        if (child->IsExpanded())
            rows.append(VisibleDescendants(child, indent + 1));
    }
    return rows;
}

QList<RowItem*> CExListCtrl::ListedDescendants(const RowItem* row) const
{
    QList<RowItem*> rows;
    for (RowItem* child = row->FirstChild(); child; child = child->NextSibling()) {
        if (m_model->FindIndex(child) >= 0)
            rows.append(child);
        rows.append(ListedDescendants(child));
    }
    return rows;
}

// Expanding lists the children (and theirs, where expanded) right under the
// row; collapsing unlists every listed descendant, wherever an incremental
// update had put it, so no row is ever listed twice or left orphaned.
void CExListCtrl::Expand(int index, bool expand)
{
    RowTree* tree = m_model->BoundTree();
    RowItem* row = m_model->ItemRow(index);
    if (!tree || !row)
        return;
    const auto lock = tree->Lock();
    tree->SetExpanded(row, expand);

    const QList<RowItem*> listed = ListedDescendants(row);
    bool selectionLost = false;
    for (const RowItem* r : listed) {
        const QModelIndex item = m_model->index(m_model->FindIndex(r), 0);
        selectionLost = selectionLost || selectionModel()->isSelected(item) || currentIndex().row() == item.row();
    }
    m_model->DeleteRows(listed);
    index = m_model->FindIndex(row);
    if (expand)
        m_model->InsertItems(index + 1, VisibleDescendants(row, row->Indent() + 1));
    else if (selectionLost)
        SelectOnly(index);
    if (m_sortColumn >= 0 || m_anyHidden || !m_filter.isEmpty())
        Arrange();
    viewport()->update(RowRect(m_model->FindIndex(row)));
}

void CExListCtrl::DeleteSelected()
{
    RowTree* tree = m_model->BoundTree();
    if (!tree || m_busy)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_busy = true;
    {
        const auto lock = tree->Lock();
        QList<RowItem*> doomed;
        QSet<const RowItem*> doomedSet;
        QList<RowItem*> unlisted;
        for (int index : SelectedItems()) {
            RowItem* row = m_model->ItemRow(index);
            if (row->Cells().Image() < 0)
                continue;
            doomed.append(row);
            doomedSet.insert(row);
            unlisted.append(row);
            unlisted.append(ListedDescendants(row));
        }
        m_model->DeleteRows(unlisted);
        // A row whose parent goes too is deleted with it.
        for (RowItem* row : std::as_const(doomed))
            if (!HasAncestorIn(row, doomedSet))
                tree->DeleteItem(row);
    }
    m_busy = false;
    QApplication::restoreOverrideCursor();
    viewport()->update();
}

// --- Widths -------------------------------------------------------------------------

void CExListCtrl::AutoSizeColumn(int col)
{
    RowTree* tree = m_model->BoundTree();
    if (!tree || col < 0 || col >= m_model->columnCount())
        return;
    const auto lock = tree->Lock();
    const QFontMetrics metrics(font());
    int width = kMinAutoWidth;
    for (int index = 0; index < m_model->GetItemCount(); ++index) {
        const RowItem* row = m_model->ItemRow(index);
        const RowCells& cells = row->Cells();
        if (col >= cells.ColumnCount())
            continue;
        const int text = cells.IsFlagCell(col) ? kFlagImageWidth : metrics.horizontalAdvance(cells.Text(col));
        int needed = text + 8;
        if (col == 0) {
            needed = text + 4 + RowDelegate::kIndentWidth * row->Indent();
            if (cells.Image() >= 0)
                needed += 20;
            // The plus/minus box takes room too, or the text would be cut.
            if (row->HasChildren())
                needed += RowDelegate::kBoxAdvance;
        }
        width = std::max(width, needed);
    }
    tree->SetColumnWidth(col, width);
    m_header->resizeSection(col, width);
    viewport()->update();
}

void CExListCtrl::StoreWidth(int col, int width)
{
    if (RowTree* tree = m_model->BoundTree()) {
        tree->SetColumnWidth(col, width);
        viewport()->update();
    }
}

// --- Drawing --------------------------------------------------------------------------

QRect CExListCtrl::RowRect(int index) const
{
    const QRect item = visualRect(m_model->index(index, 0));
    const int left = -horizontalOffset();
    return QRect(left, item.top(), std::max(m_header->length(), viewport()->width() - left), item.height());
}

void CExListCtrl::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (m_busy || !m_model->BoundTree())
        return;
    QStyleOptionViewItem row = option;
    row.rect = QRect(-horizontalOffset(), option.rect.top(),
                     std::max(m_header->length(), viewport()->width() + horizontalOffset()), option.rect.height());
    row.widget = this;
    row.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    if (selectionModel()->isRowSelected(index.row(), QModelIndex()))
        row.state |= QStyle::State_Selected;
    if (hasFocus() && currentIndex().row() == index.row())
        row.state |= QStyle::State_HasFocus;
    m_delegate->paint(painter, row, m_model->index(index.row(), 0));
}

void CExListCtrl::paintEvent(QPaintEvent* event)
{
    const auto lock = LockTree(m_model->BoundTree());
    QTreeView::paintEvent(event);
    if (m_busy || !m_model->BoundTree() || m_model->GetItemCount() == 0)
        return;
    QPainter painter(viewport());
    DrawGrid(painter);
}

// Lines between rows, and column edges only over rows drawn in their columns:
// a row drawn as one text across the table is not cut by them.
void CExListCtrl::DrawGrid(QPainter& painter) const
{
    const QModelIndex top = indexAt(QPoint(0, 0));
    if (!top.isValid())
        return;
    const QPalette& p = palette();
    QColor line = p.color(QPalette::Base);
    const QColor text = p.color(QPalette::Text);
    line.setRgbF(line.redF() * 0.8f + text.redF() * 0.2f, line.greenF() * 0.8f + text.greenF() * 0.2f,
                 line.blueF() * 0.8f + text.blueF() * 0.2f);
    painter.setPen(line);

    const int columns = m_model->columnCount();
    const int width = viewport()->width();
    const int height = viewport()->height();
    const QRect first = visualRect(top);
    const int rowHeight = first.height();
    int runStart = -1;
    const auto closeRun = [&](int bottom) {
        if (runStart < 0)
            return;
        for (int col = 0; col < columns; ++col) {
            const int x = m_header->sectionViewportPosition(col) + m_header->sectionSize(col) - 1;
            painter.drawLine(x, runStart, x, bottom);
        }
        runStart = -1;
    };
    int y = first.top();
    for (int index = top.row(); index < m_model->GetItemCount() && y < height; ++index, y += rowHeight) {
        const RowItem* row = m_model->ItemRow(index);
        const bool full = !m_delegate->DrawsAcross(*row, columns, fontMetrics());
        if (full && runStart < 0)
            runStart = y;
        else if (!full)
            closeRun(y - 1);
        painter.drawLine(0, y + rowHeight - 1, width, y + rowHeight - 1);
    }
    closeRun(y - 1);
}

// --- Input --------------------------------------------------------------------------------

void CExListCtrl::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::LeftButton) {
        const QModelIndex item = indexAt(event->position().toPoint());
        const RowItem* row = item.isValid() ? m_model->ItemRow(item.row()) : nullptr;
        if (row && row->HasChildren()) {
            const QRect box = RowDelegate::BoxRect(RowRect(item.row()), row->Indent()).adjusted(-1, -1, 1, 1);
            if (box.contains(event->position().toPoint())) {
                Expand(item.row(), !row->IsExpanded());
                return;
            }
        }
    }
    QTreeView::mousePressEvent(event);
}

void CExListCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeView::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex item = indexAt(event->position().toPoint());
    const RowItem* row = item.isValid() ? m_model->ItemRow(item.row()) : nullptr;
    if (row && row->HasChildren())
        Expand(item.row(), !row->IsExpanded());
}

void CExListCtrl::keyPressEvent(QKeyEvent* event)
{
    const int first = FirstSelected();
    const RowItem* row = m_model->ItemRow(first);
    if (row && event->key() == Qt::Key_Left && event->modifiers() == Qt::NoModifier) {
        const int parent = row->Parent() != ROW_ROOT ? m_model->FindIndex(row->Parent()) : -1;
        if (parent >= 0) {
            SelectOnly(parent);
            return;
        }
        if (row->IsExpanded()) {
            Expand(first, false);
            return;
        }
    } else if (row && event->key() == Qt::Key_Right && event->modifiers() == Qt::NoModifier && row->HasChildren()) {
        if (!row->IsExpanded())
            Expand(first, true);
        else
            SelectOnly(first + 1);
        return;
    }
    QTreeView::keyPressEvent(event);
}
