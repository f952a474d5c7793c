#include "pages/RowTree.h"

#include "core/GeneralSettings.h"
#include "util/StringTable.h"

#include <new>

namespace {

// Holds a guard for a scope when it could be taken.
class GuardHold
{
public:
    GuardHold(TreeGuard& guard, const std::atomic<bool>* abort)
        : m_guard(guard), m_held(guard.Take(abort))
    {
    }
    ~GuardHold()
    {
        if (m_held)
            m_guard.Release();
    }
    GuardHold(const GuardHold&) = delete;
    GuardHold& operator=(const GuardHold&) = delete;

private:
    TreeGuard& m_guard;
    bool m_held;
};

} // namespace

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

bool RowTree::SetColumns(std::initializer_list<int> headerStringIds)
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
    const int maxItems = GeneralSettings::MaxItems();
    while (m_count >= maxItems && m_first && m_first != keep)
        DeleteItem(m_first);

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

    GuardHold hold(m_treeFree, &m_abort);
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
    if (ListShowsThis() && !m_deleted.IsEmpty()) {
        QList<RowItem*> rows;
        for (RowItem* row = m_deleted.Head(); row; row = m_deleted.Next(row))
            rows.append(row);
        m_list->DeleteRows(rows);
    }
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
    return SetItemText(item, col, LoadString(stringId));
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
    if (!IsRow(item) || item->m_cells.TextsEqual(cells))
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
    m_listAlive = list->AliveToken();
    return true;
}

OutputList* RowTree::GetList() const
{
    return ListUsable() ? m_list : nullptr;
}

bool RowTree::ListUsable() const
{
    return m_list && m_listAlive && *m_listAlive;
}

bool RowTree::ListShowsThis() const
{
    return ListUsable() && m_list->BoundTree() == this;
}

int RowTree::ListRow(RowItem* row, int indent)
{
    if (m_abort.load())
        return -1;
    row->m_indent = indent;
    return m_list->AppendItem(row);
}

int RowTree::ListSubtree(RowItem* row, int indent)
{
    const int index = ListRow(row, indent);
    if (index < 0 || !row->m_expanded)
        return index;
    for (RowItem* child = row->m_firstChild; child; child = child->m_next) {
        if (ListSubtree(child, indent + 1) < 0)
            return -1;
    }
    return index;
}

int RowTree::RebuildList()
{
    GuardHold hold(m_treeFree, &m_abort);
    int listed = 0;
    if (ListUsable()) {
        m_list->AdoptTree(this);
        if (m_list->BoundTree() == this) {
            m_list->DeleteAllItems();
            m_abort.store(false);
            for (RowItem* row = m_first; row; row = row->m_next) {
                if (ListSubtree(row, 0) < 0)
                    break;
            }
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
    m_abort.store(false);
    GuardHold listHold(m_listFree, nullptr);
    GuardHold treeHold(m_treeFree, &m_abort);

    if (ListShowsThis()) {
        // Deleted rows leave the list in one batch and regardless of the
        // abort flag: they are freed below and the list must not keep them.
        if (!m_deleted.IsEmpty()) {
            QList<RowItem*> rows;
            for (RowItem* row = m_deleted.Tail(); row; row = m_deleted.Prev(row))
                rows.append(row);
            m_list->DeleteRows(rows);
        }
        while (!m_abort.load()) {
            RowItem* row = m_pending.PopHead();
            if (!row)
                break;
            const int indent = row->m_parent == ROW_ROOT ? 0 : row->m_parent->m_indent + 1;
            ListRow(row, indent);
        }
        while (!m_abort.load()) {
            RowItem* row = m_changed.PopHead();
            if (!row)
                break;
            const int index = m_list->FindIndex(row);
            if (index >= 0)
                m_list->RedrawItem(index);
        }
    }
    m_pending.Clear();
    m_changed.Clear();
    FreeDeleted();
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
