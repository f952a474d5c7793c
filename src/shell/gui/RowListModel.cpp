#include "shell/gui/RowListModel.h"

#include "pages/RowItem.h"
#include "pages/RowTree.h"

#include <algorithm>

namespace {
// Above this many separate runs one reset is cheaper than a removal per run.
constexpr int kMaxRemovalRuns = 32;
} // namespace

RowListModel::RowListModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void RowListModel::SetTree(RowTree* tree)
{
    beginResetModel();
    // The rows of a tree being replaced are still alive; a tree that is
    // going away unbinds itself (tree null) and its rows are not touched.
    if (tree)
        for (RowItem* row : std::as_const(m_items))
            row->SetListIndex(-1);
    m_items.clear();
    m_tree = tree;
    m_columns = tree ? tree->GetColumnCount() : 0;
    endResetModel();
}

RowItem* RowListModel::Row(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

int RowListModel::IndexOf(const RowItem* row) const
{
    if (!row)
        return -1;
    const int index = row->ListIndex();
    // A row that left the list with another tree's items may carry a stale
    // number; trust it only when it points back at the row.
    return index >= 0 && index < m_items.size() && m_items.at(index) == row ? index : -1;
}

int RowListModel::Append(RowItem* row)
{
    if (!row || !m_tree)
        return -1;
    const int index = Count();
    beginInsertRows(QModelIndex(), index, index);
    m_items.append(row);
    row->SetListIndex(index);
    endInsertRows();
    return index;
}

void RowListModel::InsertAt(int index, const QList<RowItem*>& rows)
{
    if (rows.isEmpty())
        return;
    index = std::clamp(index, 0, Count());
    beginInsertRows(QModelIndex(), index, index + static_cast<int>(rows.size()) - 1);
    m_items.insert(index, rows.size(), nullptr);
    std::copy(rows.begin(), rows.end(), m_items.begin() + index);
    Renumber(index);
    endInsertRows();
}

void RowListModel::Remove(const QList<RowItem*>& rows)
{
    QList<int> indexes;
    indexes.reserve(rows.size());
    for (const RowItem* row : rows) {
        const int index = IndexOf(row);
        if (index >= 0)
            indexes.append(index);
    }
    if (indexes.isEmpty())
        return;
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());

    QList<std::pair<int, int>> runs; // first, last
    for (int index : std::as_const(indexes)) {
        if (!runs.isEmpty() && runs.last().second + 1 == index)
            runs.last().second = index;
        else
            runs.append({index, index});
    }
    if (runs.size() > kMaxRemovalRuns) {
        beginResetModel();
        for (int index : std::as_const(indexes))
            Unlist(m_items.at(index));
        m_items.removeIf([](const RowItem* row) { return row == nullptr; });
        Renumber(0);
        endResetModel();
        return;
    }
    for (auto run = runs.crbegin(); run != runs.crend(); ++run) {
        beginRemoveRows(QModelIndex(), run->first, run->second);
        for (int i = run->first; i <= run->second; ++i)
            m_items.at(i)->SetListIndex(-1);
        m_items.remove(run->first, run->second - run->first + 1);
        endRemoveRows();
    }
    Renumber(runs.first().first);
}

// Marks the slot for compaction; the row itself is no longer listed.
void RowListModel::Unlist(RowItem* row)
{
    const int index = row->ListIndex();
    row->SetListIndex(-1);
    m_items[index] = nullptr;
}

void RowListModel::RemoveRange(int first, int count)
{
    if (first < 0 || count <= 0 || first + count > Count())
        return;
    beginRemoveRows(QModelIndex(), first, first + count - 1);
    for (int i = first; i < first + count; ++i)
        m_items.at(i)->SetListIndex(-1);
    m_items.remove(first, count);
    endRemoveRows();
    Renumber(first);
}

void RowListModel::Clear()
{
    if (m_items.isEmpty())
        return;
    beginResetModel();
    for (RowItem* row : std::as_const(m_items))
        row->SetListIndex(-1);
    m_items.clear();
    endResetModel();
}

void RowListModel::RedrawRow(int index)
{
    if (index < 0 || index >= Count() || m_columns == 0)
        return;
    Q_EMIT dataChanged(this->index(index, 0), this->index(index, m_columns - 1));
}

void RowListModel::Renumber(int from)
{
    for (int i = from; i < m_items.size(); ++i)
        m_items.at(i)->SetListIndex(i);
}

QString RowListModel::CellText(int index, int col) const
{
    const RowItem* row = Row(index);
    if (!row || col < 0 || col >= row->Cells().ColumnCount())
        return {};
    return row->Cells().Text(col);
}

int RowListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Count();
}

int RowListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant RowListModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const auto lock = m_tree->Lock();
    return CellText(index.row(), index.column());
}

QVariant RowListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || !m_tree || section < 0 || section >= m_columns)
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_tree->GetColumnHeader(section);
}
