#include "pages/RowQueue.h"

void RowQueue::Append(RowItem* row)
{
    auto& link = row->m_queues[m_which];
    if (link.queued)
        return;
    link.queued = true;
    link.prev = m_tail;
    link.next = nullptr;
    if (m_tail)
        m_tail->m_queues[m_which].next = row;
    else
        m_head = row;
    m_tail = row;
}

void RowQueue::Remove(RowItem* row)
{
    auto& link = row->m_queues[m_which];
    if (!link.queued)
        return;
    if (link.prev)
        link.prev->m_queues[m_which].next = link.next;
    else
        m_head = link.next;
    if (link.next)
        link.next->m_queues[m_which].prev = link.prev;
    else
        m_tail = link.prev;
    link = {};
}

RowItem* RowQueue::PopHead()
{
    RowItem* row = m_head;
    if (row)
        Remove(row);
    return row;
}

bool RowQueue::Contains(const RowItem* row) const
{
    return row->m_queues[m_which].queued;
}

RowItem* RowQueue::Next(const RowItem* row) const
{
    return row->m_queues[m_which].next;
}

RowItem* RowQueue::Prev(const RowItem* row) const
{
    return row->m_queues[m_which].prev;
}

void RowQueue::Clear()
{
    while (PopHead()) {
    }
}
