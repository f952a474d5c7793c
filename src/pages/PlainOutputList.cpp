#include "pages/PlainOutputList.h"

#include "pages/RowTree.h"

#include <algorithm>

PlainOutputList::PlainOutputList() = default;

PlainOutputList::~PlainOutputList() = default;

void PlainOutputList::AdoptTree(RowTree* tree)
{
    if (tree == m_tree || (tree && tree->GetColumnCount() == 0))
        return;
    ClearItems();
    m_tree = tree;
}

int PlainOutputList::AppendItem(RowItem* row)
{
    row->SetListIndex(GetItemCount());
    m_items.push_back(row);
    return row->ListIndex();
}

void PlainOutputList::DeleteRows(const QList<RowItem*>& rows)
{
    size_t firstGap = m_items.size();
    for (RowItem* row : rows) {
        const int index = FindIndex(row);
        if (index < 0)
            continue;
        m_items[size_t(index)] = nullptr;
        row->SetListIndex(-1);
        firstGap = std::min(firstGap, size_t(index));
    }
    if (firstGap == m_items.size())
        return;
    m_items.erase(std::remove(m_items.begin() + std::ptrdiff_t(firstGap), m_items.end(), nullptr), m_items.end());
    for (size_t i = firstGap; i < m_items.size(); ++i)
        m_items[i]->SetListIndex(int(i));
}

int PlainOutputList::FindIndex(const RowItem* row) const
{
    const int index = row->ListIndex();
    return index >= 0 && index < GetItemCount() && m_items[size_t(index)] == row ? index : -1;
}

void PlainOutputList::DeleteAllItems()
{
    ClearItems();
}

void PlainOutputList::ClearItems()
{
    for (RowItem* row : m_items)
        row->SetListIndex(-1);
    m_items.clear();
}
