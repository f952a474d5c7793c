#pragma once

#include <QList>

#include <memory>

class RowItem;
class RowTree;

// What a list must offer a RowTree to show it. The list's items carry only
// their RowItem; the list reads texts from the bound tree.
//
// An implementation guarantees:
// - every call is made on the thread that owns the list (the UI thread);
// - AppendItem/DeleteRows/DeleteAllItems keep each listed row's
//   RowItem::ListIndex() current (or -1 once the row is no longer listed),
//   so FindIndex costs O(1) and no call is slower than linear in the items
//   it moves;
// - DeleteRows removes all the given rows in one pass and silently skips
//   rows that are not listed (the tree may pass rows it never listed);
// - AdoptTree(tree) with the bound tree does nothing; with another tree it
//   drops all items and columns and creates the columns from the tree's
//   headers and widths; AdoptTree(nullptr) unbinds and drops everything (a
//   tree calls it when it is destroyed while bound);
// - rows handed to the list stay valid until the tree removes them through
//   DeleteRows/DeleteAllItems or the list adopts another tree.
class OutputList
{
public:
    OutputList();
    virtual ~OutputList();
    OutputList(const OutputList&) = delete;
    OutputList& operator=(const OutputList&) = delete;

    virtual void AdoptTree(RowTree* tree) = 0;
    virtual RowTree* BoundTree() const = 0;
    virtual int GetItemCount() const = 0;
    // Appends one item whose data is `row`; returns its index, -1 if refused.
    virtual int AppendItem(RowItem* row) = 0;
    virtual void DeleteRows(const QList<RowItem*>& rows) = 0;
    // Index of the item whose data is `row`, -1 when none.
    virtual int FindIndex(const RowItem* row) const = 0;
    virtual void RedrawItem(int index) = 0;
    virtual void DeleteAllItems() = 0;

    // A token that turns false when the list is destroyed; trees keep it so
    // that a list that went away before them is never touched.
    std::shared_ptr<const bool> AliveToken() const { return m_alive; }

private:
    std::shared_ptr<bool> m_alive;
};
