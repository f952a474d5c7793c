#pragma once

#include "pages/OutputList.h"

#include <vector>

// An output list without a window: the listed rows in list order. It lets a
// page be shown where there is no screen (the snapshot program, benchmarks).
class PlainOutputList : public OutputList
{
public:
    PlainOutputList();
    ~PlainOutputList() override;

    void AdoptTree(RowTree* tree) override;
    RowTree* BoundTree() const override { return m_tree; }
    int GetItemCount() const override { return static_cast<int>(m_items.size()); }
    int AppendItem(RowItem* row) override;
    void DeleteRows(const QList<RowItem*>& rows) override;
    int FindIndex(const RowItem* row) const override;
    void RedrawItem(int) override {}
    void DeleteAllItems() override;

    const std::vector<RowItem*>& Items() const { return m_items; }

private:
    void ClearItems();

    RowTree* m_tree = nullptr;
    std::vector<RowItem*> m_items;
};
