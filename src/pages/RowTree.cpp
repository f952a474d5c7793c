#include "pages/RowTree.h"

#include "util/StringTable.h"

#include <new>
#include <unordered_map>

RowTree::RowTree() = default;

RowTree::~RowTree()
{
    if (ListShowsThis())
        m_list->AdoptTree(nullptr);
    DeleteAllItems();
    FreeDeleted();
}

// ---- columns

bool RowTree::SetColumnCount(int count)
{
    if (count < 0)
        count = 0;
    if (count == m_columnCount)
        return true;
    try {
        QList<QString> headers(count);
        m_headers.swap(headers);
        if (!m_widths.isEmpty())
            m_widths.resize(count, -1);
        m_columnCount = count;
        return true;
    } catch (const std::bad_alloc&) {
        m_headers.clear();
        m_widths.clear();
        m_columnCount = 0;
        return false;
    }
}

void RowTree::SetColumnHeader(int col, int stringId)
{
    if (col >= 0 && col < m_columnCount)
        m_headers[col] = LoadString(stringId);
}

QString RowTree::GetColumnHeader(int col) const
{
    return col >= 0 && col < m_columnCount ? m_headers.at(col) : QString();
}

bool RowTree::SetColumns(const QList<int>& headerStringIds)
{
    if (!SetColumnCount(static_cast<int>(headerStringIds.size())))
        return false;
    int col = 0;
    for (int id : headerStringIds)
        SetColumnHeader(col++, id);
    return true;
}

void RowTree::SetColumnWidth(int col, int width)
{
    if (col < 0 || col >= m_columnCount)
        return;
    if (m_widths.isEmpty())
        m_widths.resize(m_columnCount, -1);
    m_widths[col] = width < 0 ? 0 : width;
}

int RowTree::GetColumnWidth(int col) const
{
    return col >= 0 && col < m_widths.size() ? m_widths.at(col) : -1;
}

// ---- rows

RowItem* RowTree::InsertItem(const RowCells& cells, RowItem* parent)
{
    if (!parent)
        parent = ROW_ROOT;
    if (parent != ROW_ROOT && m_deleted.Contains(parent))
        return nullptr;

    // The new row's own top-level ancestor is never trimmed: that would
    // unlink the parent under the caller's hands.
    RowItem* keep = parent;
    while (keep != ROW_ROOT && keep->m_parent != ROW_ROOT)
        keep = keep->m_parent;
    const int maxItems = m_maxItems.load();
    const int countBefore = m_count;
    while (m_count >= maxItems && m_first && m_first != keep)
        DeleteItem(m_first);
    m_trimmed += countBefore - m_count;

    RowItem* row = nullptr;
    try {
        row = new RowItem;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    if (!row->m_cells.CopyFrom(cells)) {
        delete row;
        return nullptr;
    }
    row->m_parent = parent;
    RowItem*& first = parent == ROW_ROOT ? m_first : parent->m_firstChild;
    RowItem*& last = parent == ROW_ROOT ? m_last : parent->m_lastChild;
    row->m_prev = last;
    if (last)
        last->m_next = row;
    else
        first = row;
    last = row;

    m_pending.Append(row);
    ++m_count;
    return row;
}

bool RowTree::DeleteItem(RowItem* item)
{
    if (!IsRow(item) || m_deleted.Contains(item))
        return false;
    while (item->m_firstChild)
        DeleteItem(item->m_firstChild);

    Unlink(item);
    m_pending.Remove(item);
    m_changed.Remove(item);
    m_deleted.Append(item);
    --m_count;
    return true;
}

void RowTree::Unlink(RowItem* item)
{
    RowItem*& first = item->m_parent == ROW_ROOT ? m_first : item->m_parent->m_firstChild;
    RowItem*& last = item->m_parent == ROW_ROOT ? m_last : item->m_parent->m_lastChild;
    if (item->m_prev)
        item->m_prev->m_next = item->m_next;
    else
        first = item->m_next;
    if (item->m_next)
        item->m_next->m_prev = item->m_prev;
    else
        last = item->m_prev;
    item->m_prev = nullptr;
    item->m_next = nullptr;
}

void RowTree::DeleteAllItems()
{
    while (m_first)
        DeleteItem(m_first);
}

void RowTree::Reset()
{
    DeleteAllItems();
    if (ListShowsThis() && !m_deleted.IsEmpty())
        m_list->DeleteRows(QueuedRows(m_deleted));
    m_pending.Clear();
    m_changed.Clear();
    FreeDeleted();
    m_headers.clear();
    m_widths.clear();
    m_columnCount = 0;
}

void RowTree::FreeDeleted()
{
    while (RowItem* row = m_deleted.PopHead())
        delete row;
}

// ---- navigation

RowItem* RowTree::GetChildItem(RowItem* parent) const
{
    if (!parent)
        return nullptr;
    return parent == ROW_ROOT ? m_first : parent->m_firstChild;
}

RowItem* RowTree::GetNextSiblingItem(RowItem* item) const
{
    return IsRow(item) ? item->m_next : nullptr;
}

RowItem* RowTree::GetPrevSiblingItem(RowItem* item) const
{
    return IsRow(item) ? item->m_prev : nullptr;
}

RowItem* RowTree::GetParentItem(RowItem* item) const
{
    return IsRow(item) ? item->m_parent : nullptr;
}

int RowTree::GetChildCount(RowItem* parent) const
{
    int count = 0;
    for (RowItem* child = GetChildItem(parent); child; child = child->m_next)
        ++count;
    return count;
}

// ---- cells

QString& RowTree::GetItemText(RowItem* item, int col)
{
    if (IsRow(item)) {
        if (QString* text = item->m_cells.TextPtr(col))
            return *text;
    }
    m_scratch.clear();
    return m_scratch;
}

bool RowTree::SetItemText(RowItem* item, int col, const QString& text)
{
    if (!IsRow(item) || !item->m_cells.TextPtr(col))
        return false;
    item->m_cells.SetText(col, text);
    return true;
}

bool RowTree::LoadItemText(RowItem* item, int col, int stringId)
{
    // The table decodes a text anew on every call; a page loads the same few
    // into thousands of rows, which then share one copy of each.
    thread_local std::unordered_map<int, QString> loaded;
    auto it = loaded.find(stringId);
    if (it == loaded.end())
        it = loaded.emplace(stringId, LoadString(stringId)).first;
    return SetItemText(item, col, it->second);
}

bool RowTree::SetItemInt(RowItem* item, int col, int value)
{
    return SetItemText(item, col, QString::number(value));
}

int RowTree::GetItemInt(RowItem* item, int col) const
{
    return IsRow(item) ? RowCells::ToInt(item->m_cells.Text(col)) : 0;
}

bool RowTree::SetFlagCell(RowItem* item, int col, int marker)
{
    if (!IsRow(item) || !item->m_cells.TextPtr(col))
        return false;
    item->m_cells.SetFlagMarker(col, marker);
    return true;
}

bool RowTree::IsFlagCell(RowItem* item, int col) const
{
    return IsRow(item) && item->m_cells.IsFlagCell(col);
}

int RowTree::GetItemImage(RowItem* item) const
{
    return IsRow(item) ? item->m_cells.Image() : -1;
}

bool RowTree::SetItemData(RowItem* item, const QByteArray& ownedBlock)
{
    if (!IsRow(item))
        return false;
    item->m_cells.SetOwnedData(ownedBlock);
    return true;
}

bool RowTree::SetItemData(RowItem* item, void* borrowed)
{
    if (!IsRow(item))
        return false;
    item->m_cells.SetBorrowedData(borrowed);
    return true;
}

void* RowTree::GetItemData(RowItem* item) const
{
    return IsRow(item) ? item->m_cells.Data() : nullptr;
}

const RowCells* RowTree::GetItemCells(RowItem* item) const
{
    return IsRow(item) ? &item->m_cells : nullptr;
}

bool RowTree::SetItemCells(RowItem* item, const RowCells& cells)
{
    if (!IsRow(item) || (item->m_cells.TextsEqual(cells) && item->m_cells.DataEqual(cells)))
        return false;
    if (!item->m_cells.CopyFrom(cells))
        return false;
    if (!m_deleted.Contains(item))
        m_changed.Append(item);
    return true;
}

bool RowTree::IsExpanded(RowItem* item) const
{
    return IsRow(item) && item->m_expanded;
}

void RowTree::SetExpanded(RowItem* item, bool expanded)
{
    if (IsRow(item))
        item->m_expanded = expanded;
}

int RowTree::GetIndent(RowItem* item) const
{
    return IsRow(item) ? item->m_indent : 0;
}

void RowTree::SetIndent(RowItem* item, int level)
{
    if (IsRow(item))
        item->m_indent = level;
}

// ---- list binding

bool RowTree::AttachList(OutputList* list)
{
    if (!list)
        return false;
    m_list = list;
    return true;
}

OutputList* RowTree::GetList() const
{
    return m_list.data();
}

bool RowTree::ListShowsThis() const
{
    return m_list && m_list->BoundTree() == this;
}

void RowTree::ListSubtree(RowItem* row, int indent, QList<RowItem*>& rows)
{
    row->m_indent = indent;
    rows.append(row);
    if (!row->m_expanded)
        return;
    for (RowItem* child = row->m_firstChild; child; child = child->m_next)
        ListSubtree(child, indent + 1, rows);
}

QList<RowItem*> RowTree::ListRows()
{
    QList<RowItem*> rows;
    rows.reserve(m_count);
    for (RowItem* row = m_first; row; row = row->m_next)
        ListSubtree(row, 0, rows);
    return rows;
}

int RowTree::RebuildList()
{
    int listed = 0;
    if (m_list) {
        m_list->AdoptTree(this);
        if (m_list->BoundTree() == this) {
            m_abort.store(false);
            m_list->Replace(ListRows());
            listed = m_list->GetItemCount();
        }
    }
    m_pending.Clear();
    m_changed.Clear();
    // Rows a live list still shows are never freed: the list was emptied
    // above unless it shows another tree, which holds none of these.
    FreeDeleted();
    return listed;
}

void RowTree::UpdateList()
{
    const bool aborted = m_abort.exchange(false);
    if (ListShowsThis()) {
        // Deleted rows leave the list regardless of the abort flag: they are
        // freed below and the list must not keep them.
        QList<RowItem*> appended;
        QList<RowItem*> changed;
        if (!aborted) {
            appended.reserve(m_pending.IsEmpty() ? 0 : m_count);
            while (RowItem* row = m_pending.PopHead()) {
                // A child that arrives after other rows were listed goes to
                // the end, one level below its parent; the next rebuild puts
                // it in place.
                row->m_indent = row->m_parent == ROW_ROOT ? 0 : row->m_parent->m_indent + 1;
                appended.append(row);
            }
            changed = QueuedRows(m_changed);
        }
        m_list->Update(QueuedRows(m_deleted), appended, changed);
    }
    m_pending.Clear();
    m_changed.Clear();
    FreeDeleted();
}

QList<RowItem*> RowTree::QueuedRows(const RowQueue& queue)
{
    QList<RowItem*> rows;
    for (RowItem* row = queue.Head(); row; row = queue.Next(row))
        rows.append(row);
    return rows;
}

void RowTree::DiscardChanges()
{
    if (ListShowsThis())
        return;
    m_pending.Clear();
    m_changed.Clear();
    FreeDeleted();
}

// ---- merge

void RowTree::MergeFrom(const RowTree& source, RowItem* parent, RowItem* sourceParent)
{
    if (&source == this || !parent || !sourceParent)
        return;
    RowItem* d = GetChildItem(parent);
    RowItem* s = source.GetChildItem(sourceParent);
    while (d) {
        if (!s) {
            while (d) {
                RowItem* next = d->m_next;
                DeleteItem(d);
                d = next;
            }
            return;
        }
        SetItemCells(d, s->m_cells);
        MergeFrom(source, d, s);
        d = d->m_next;
        s = s->m_next;
    }
    for (; s; s = s->m_next)
        CopySubtree(source, s, parent);
}

RowItem* RowTree::CopySubtree(const RowTree& source, RowItem* sourceRow, RowItem* parent)
{
    RowItem* copy = InsertItem(sourceRow->m_cells, parent);
    if (!copy)
        return nullptr;
    for (RowItem* child = source.GetChildItem(sourceRow); child; child = child->m_next)
        CopySubtree(source, child, copy);
    return copy;
}

std::unique_lock<std::recursive_mutex> RowTree::Lock() const
{
    return m_lock ? std::unique_lock<std::recursive_mutex>(*m_lock)
                  : std::unique_lock<std::recursive_mutex>();
}
