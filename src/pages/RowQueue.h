#pragma once

#include "pages/RowItem.h"

// One of a tree's change queues: an intrusive doubly linked list through the
// rows' own links, so queuing and unqueuing a row cost O(1).
class RowQueue
{
public:
    explicit RowQueue(int which) : m_which(which) {}
    RowQueue(const RowQueue&) = delete;
    RowQueue& operator=(const RowQueue&) = delete;

    void Append(RowItem* row);
    void Remove(RowItem* row);
    RowItem* PopHead();
    bool Contains(const RowItem* row) const;
    bool IsEmpty() const { return m_head == nullptr; }
    RowItem* Head() const { return m_head; }
    RowItem* Tail() const { return m_tail; }
    RowItem* Next(const RowItem* row) const;
    RowItem* Prev(const RowItem* row) const;
    // Unlinks every row without freeing any.
    void Clear();

private:
    int m_which;
    RowItem* m_head = nullptr;
    RowItem* m_tail = nullptr;
};
