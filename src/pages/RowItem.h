#pragma once

#include "pages/RowCells.h"

#include <array>

class RowTree;

// One node of a RowTree. Created and freed only by its tree; readers get
// const access to the links, the tree changes them.
class RowItem
{
public:
    RowItem(const RowItem&) = delete;
    RowItem& operator=(const RowItem&) = delete;

    // The parent handle of top-level rows (ROW_ROOT). A fixed address that
    // no real row can have; it is never dereferenced.
    static RowItem* Root();

    const RowCells& Cells() const { return m_cells; }
    RowItem* Parent() const { return m_parent; }
    RowItem* FirstChild() const { return m_firstChild; }
    RowItem* PrevSibling() const { return m_prev; }
    RowItem* NextSibling() const { return m_next; }
    bool HasChildren() const { return m_firstChild != nullptr; }
    bool IsExpanded() const { return m_expanded; }
    // Level recorded when the row was last put into the output list.
    int Indent() const { return m_indent; }

    // Slot for the output list's own index of this row (the list keeps it
    // current so that finding a row costs nothing); -1 when not listed.
    int ListIndex() const { return m_listIndex; }
    void SetListIndex(int index) { m_listIndex = index; }

private:
    friend class RowTree;
    friend class RowQueue;

    enum Queue { kPending, kChanged, kDeleted, kQueueCount };
    struct QueueLink
    {
        RowItem* prev = nullptr;
        RowItem* next = nullptr;
        bool queued = false;
    };

    RowItem() = default;

    RowCells m_cells;
    RowItem* m_parent = nullptr;
    RowItem* m_firstChild = nullptr;
    RowItem* m_lastChild = nullptr; // appending stays O(1) for long lists
    RowItem* m_prev = nullptr;
    RowItem* m_next = nullptr;
    bool m_expanded = true;
    int m_indent = 0;
    int m_listIndex = -1;
    std::array<QueueLink, kQueueCount> m_queues;
};

// Parent of every top-level row; also accepted wherever a parent is asked.
inline RowItem* const ROW_ROOT = RowItem::Root();
