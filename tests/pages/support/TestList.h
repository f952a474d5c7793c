#pragma once

#include "pages/OutputList.h"
#include "pages/RowItem.h"

#include <QStringList>

#include <vector>

// The output list with a count, taken from its own signals, of the rows a
// tree appends, deletes and redraws, and of the trees it adopts and the
// resets it makes (a rebuild, or a removal of many scattered runs).
class TestList : public OutputList
{
public:
    struct Counters
    {
        int adopted = 0;
        int appended = 0;
        int deleted = 0;
        int redrawn = 0;
        int resets = 0;
        int Total() const { return adopted + appended + deleted + redrawn + resets; }
    };

    TestList()
    {
        connect(this, &OutputList::TreeAdopted, this, [this] { ++m_counters.adopted; });
        connect(this, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex&, int first, int last) { m_counters.appended += last - first + 1; });
        connect(this, &QAbstractItemModel::rowsRemoved, this,
                [this](const QModelIndex&, int first, int last) { m_counters.deleted += last - first + 1; });
        connect(this, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex& first, const QModelIndex& last) {
                    m_counters.redrawn += last.row() - first.row() + 1;
                });
        connect(this, &QAbstractItemModel::modelReset, this, [this] { ++m_counters.resets; });
    }

    std::vector<RowItem*> Items() const
    {
        std::vector<RowItem*> rows;
        for (int i = 0; i < GetItemCount(); ++i)
            rows.push_back(ItemRow(i));
        return rows;
    }
    // Column `col` of every item, prefixed with one '.' per indent level.
    QStringList Texts(int col = 0) const
    {
        QStringList texts;
        for (const RowItem* row : Items())
            texts << QString(row->Indent(), u'.') + row->Cells().Text(col);
        return texts;
    }

    Counters& Counts() { return m_counters; }
    void ResetCounts() { m_counters = {}; }

private:
    Counters m_counters;
};
