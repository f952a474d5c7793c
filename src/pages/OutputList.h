#pragma once

#include <QAbstractTableModel>
#include <QList>

class RowItem;
class RowTree;

// The output list: the rows a page shows, in list order, each item holding
// only its RowItem; every text is read from the bound tree. A tree binds
// itself (RowTree::AttachList/RebuildList) and hands over each update's
// changes in one call, so a view sees one reset, one insertion range and a
// few removal ranges per update rather than one signal per row.
//
// UI thread only. Keeps each listed row's RowItem::ListIndex() current, so
// finding a row costs nothing. Rows handed to the list stay valid until the
// tree removes them (DeleteRows/Replace) or the list adopts another tree.
class OutputList : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit OutputList(QObject* parent = nullptr);
    ~OutputList() override;

    // With the bound tree: nothing. With another tree (one with columns):
    // drops every item and takes the tree's columns. Null unbinds (a tree
    // being destroyed calls it) without touching the rows.
    void AdoptTree(RowTree* tree);
    RowTree* BoundTree() const { return m_tree; }

    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    // Null when out of range.
    RowItem* ItemRow(int index) const;
    // The listed rows in list order.
    const QList<RowItem*>& Items() const { return m_items; }
    // -1 when the row is not listed.
    int FindIndex(const RowItem* row) const;
    // Empty when the row has no such cell.
    QString CellText(int index, int col) const;

    // One tree update: the deleted rows leave (unlisted ones are skipped),
    // then `appended` go to the end as one range and the `changed` rows are
    // redrawn. Ends with Updated().
    void Update(const QList<RowItem*>& deleted, const QList<RowItem*>& appended, const QList<RowItem*>& changed);
    // The whole list at once (a rebuild); ends with Updated().
    void Replace(const QList<RowItem*>& rows);
    // Inserts rows as consecutive items from `index` (expanding a row).
    void InsertItems(int index, const QList<RowItem*>& rows);
    // Removes the given listed rows, contiguous runs as one range each.
    void DeleteRows(const QList<RowItem*>& rows);
    void DeleteAllItems();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    // A tree took the list over (its columns and widths apply now).
    void TreeAdopted();
    // A tree's update or rebuild has reached the list: once per update.
    void Updated();

private:
    void Renumber(int from);
    void Redraw(const QList<RowItem*>& rows);

    RowTree* m_tree = nullptr;
    int m_columns = 0;
    QList<RowItem*> m_items;
};
