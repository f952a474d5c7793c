#include "pages/OutputList.h"

#include "pages/RowItem.h"
#include "pages/RowTree.h"

#include <algorithm>
#include <utility>

namespace {

// Above this many separate runs one reset is cheaper than a removal per run.
constexpr int kMaxRemovalRuns = 32;

// Sorted list indexes as runs of consecutive ones: (first, last).
QList<std::pair<int, int>> Runs(QList<int> indexes)
{
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    QList<std::pair<int, int>> runs;
    for (int index : std::as_const(indexes)) {
        if (!runs.isEmpty() && runs.last().second + 1 == index)
            runs.last().second = index;
        else
            runs.append({index, index});
    }
    return runs;
}

} // namespace

OutputList::OutputList(QObject* parent)
    : QAbstractTableModel(parent)
{
}

OutputList::~OutputList()
{
    // A bound tree outlives the list: its rows must not keep our numbers.
    for (RowItem* row : std::as_const(m_items))
        row->SetListIndex(-1);
}

void OutputList::AdoptTree(RowTree* tree)
{
    if (tree == m_tree || (tree && tree->GetColumnCount() <= 0))
        return;
    beginResetModel();
    // The rows of a tree being replaced are still alive; a tree that is
    // going away unbinds itself (tree null) and its rows are not touched.
    if (tree) {
        for (RowItem* row : std::as_const(m_items))
            row->SetListIndex(-1);
    }
    m_items.clear();
    m_tree = tree;
    m_columns = tree ? tree->GetColumnCount() : 0;
    endResetModel();
    if (tree)
        Q_EMIT TreeAdopted();
}

RowItem* OutputList::ItemRow(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

int OutputList::FindIndex(const RowItem* row) const
{
    if (!row)
        return -1;
    const int index = row->ListIndex();
    // A row that left the list with another tree's items may carry a stale
    // number; trust it only when it points back at the row.
    return index >= 0 && index < m_items.size() && m_items.at(index) == row ? index : -1;
}

QString OutputList::CellText(int index, int col) const
{
    const RowItem* row = ItemRow(index);
    if (!row || col < 0 || col >= row->Cells().ColumnCount())
        return {};
    return row->Cells().Text(col);
}

void OutputList::Update(const QList<RowItem*>& deleted, const QList<RowItem*>& appended,
                        const QList<RowItem*>& changed)
{
    DeleteRows(deleted);
    if (m_tree && !appended.isEmpty()) {
        const int first = GetItemCount();
        beginInsertRows(QModelIndex(), first, first + static_cast<int>(appended.size()) - 1);
        m_items.append(appended);
        Renumber(first);
        endInsertRows();
    }
    Redraw(changed);
    Q_EMIT Updated();
}

void OutputList::Replace(const QList<RowItem*>& rows)
{
    beginResetModel();
    for (RowItem* row : std::as_const(m_items))
        row->SetListIndex(-1);
    m_items = m_tree ? rows : QList<RowItem*>();
    Renumber(0);
    endResetModel();
    Q_EMIT Updated();
}

void OutputList::InsertItems(int index, const QList<RowItem*>& rows)
{
    if (rows.isEmpty() || !m_tree)
        return;
    index = std::clamp(index, 0, GetItemCount());
    beginInsertRows(QModelIndex(), index, index + static_cast<int>(rows.size()) - 1);
    m_items.insert(index, rows.size(), nullptr);
    std::copy(rows.begin(), rows.end(), m_items.begin() + index);
    Renumber(index);
    endInsertRows();
}

void OutputList::DeleteRows(const QList<RowItem*>& rows)
{
    QList<int> indexes;
    indexes.reserve(rows.size());
    for (const RowItem* row : rows) {
        const int index = FindIndex(row);
        if (index >= 0)
            indexes.append(index);
    }
    if (indexes.isEmpty())
        return;
    const QList<std::pair<int, int>> runs = Runs(std::move(indexes));
    if (runs.size() > kMaxRemovalRuns) {
        beginResetModel();
        for (const auto& [first, last] : runs) {
            for (int i = first; i <= last; ++i) {
                m_items.at(i)->SetListIndex(-1);
                m_items[i] = nullptr;
            }
        }
        m_items.removeIf([](const RowItem* row) { return row == nullptr; });
        Renumber(runs.first().first);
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

void OutputList::DeleteAllItems()
{
    if (m_items.isEmpty())
        return;
    beginResetModel();
    for (RowItem* row : std::as_const(m_items))
        row->SetListIndex(-1);
    m_items.clear();
    endResetModel();
}

void OutputList::Redraw(const QList<RowItem*>& rows)
{
    if (m_columns == 0)
        return;
    QList<int> indexes;
    indexes.reserve(rows.size());
    for (const RowItem* row : rows) {
        const int index = FindIndex(row);
        if (index >= 0)
            indexes.append(index);
    }
    for (const auto& [first, last] : Runs(std::move(indexes)))
        Q_EMIT dataChanged(index(first, 0), index(last, m_columns - 1));
}

void OutputList::Renumber(int from)
{
    for (int i = from; i < m_items.size(); ++i)
        m_items.at(i)->SetListIndex(i);
}

int OutputList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : GetItemCount();
}

int OutputList::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant OutputList::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const auto lock = m_tree->Lock();
    return CellText(index.row(), index.column());
}

QVariant OutputList::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || !m_tree || section < 0 || section >= m_columns)
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_tree->GetColumnHeader(section);
}
