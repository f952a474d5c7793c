#pragma once

#include "pages/OutputList.h"
#include "pages/RowTree.h"

#include <QStringList>

#include <algorithm>
#include <functional>
#include <vector>

// An output list without a window: items in a vector, each row's index kept
// in the row, and a count of every operation the tree makes.
class TestList : public OutputList
{
public:
    struct Counters
    {
        int adopted = 0;
        int appended = 0;
        int deleted = 0;
        int redrawn = 0;
        int cleared = 0;
        int Total() const { return adopted + appended + deleted + redrawn + cleared; }
    };

    void AdoptTree(RowTree* tree) override
    {
        if (tree == m_tree || (tree && tree->GetColumnCount() == 0))
            return;
        ++m_counters.adopted;
        ClearItems();
        m_tree = tree;
    }
    RowTree* BoundTree() const override { return m_tree; }
    int GetItemCount() const override { return static_cast<int>(m_items.size()); }

    int AppendItem(RowItem* row) override
    {
        if (m_refuseAppends)
            return -1;
        ++m_counters.appended;
        row->SetListIndex(GetItemCount());
        m_items.push_back(row);
        if (m_onAppend)
            m_onAppend(row);
        return row->ListIndex();
    }

    void DeleteRows(const QList<RowItem*>& rows) override
    {
        size_t firstGap = m_items.size();
        for (RowItem* row : rows) {
            const int index = FindIndex(row);
            if (index < 0)
                continue;
            ++m_counters.deleted;
            m_items[index] = nullptr;
            row->SetListIndex(-1);
            firstGap = std::min(firstGap, static_cast<size_t>(index));
        }
        if (firstGap == m_items.size())
            return;
        auto end = std::remove(m_items.begin() + static_cast<std::ptrdiff_t>(firstGap), m_items.end(), nullptr);
        m_items.erase(end, m_items.end());
        for (size_t i = firstGap; i < m_items.size(); ++i)
            m_items[i]->SetListIndex(static_cast<int>(i));
    }

    int FindIndex(const RowItem* row) const override
    {
        const int index = row->ListIndex();
        return index >= 0 && index < GetItemCount() && m_items[index] == row ? index : -1;
    }

    void RedrawItem(int) override { ++m_counters.redrawn; }

    void DeleteAllItems() override
    {
        ++m_counters.cleared;
        ClearItems();
    }

    const std::vector<RowItem*>& Items() const { return m_items; }
    // Column `col` of every item, prefixed with one '.' per indent level.
    QStringList Texts(int col = 0) const
    {
        QStringList texts;
        for (const RowItem* row : m_items)
            texts << QString(row->Indent(), u'.') + row->Cells().Text(col);
        return texts;
    }

    Counters& Counts() { return m_counters; }
    void ResetCounts() { m_counters = {}; }
    void SetRefuseAppends(bool refuse) { m_refuseAppends = refuse; }
    void SetOnAppend(std::function<void(RowItem*)> onAppend) { m_onAppend = std::move(onAppend); }

private:
    void ClearItems()
    {
        for (RowItem* row : m_items)
            row->SetListIndex(-1);
        m_items.clear();
    }

    RowTree* m_tree = nullptr;
    std::vector<RowItem*> m_items;
    Counters m_counters;
    bool m_refuseAppends = false;
    std::function<void(RowItem*)> m_onAppend;
};
