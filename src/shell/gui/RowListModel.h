#pragma once

#include <QAbstractTableModel>
#include <QList>

class RowItem;
class RowTree;

// The output list's items: each holds only its RowItem, in list order; every
// text is read from the bound tree. Keeps each listed row's ListIndex()
// current so that finding a row costs nothing.
class RowListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit RowListModel(QObject* parent = nullptr);

    RowTree* Tree() const { return m_tree; }
    // Drops every item and binds `tree` (null unbinds); columns come from it.
    void SetTree(RowTree* tree);

    int Count() const { return static_cast<int>(m_items.size()); }
    RowItem* Row(int index) const;
    // -1 when the row is not listed.
    int IndexOf(const RowItem* row) const;

    int Append(RowItem* row);
    // Inserts rows as consecutive items starting at `index`.
    void InsertAt(int index, const QList<RowItem*>& rows);
    // Removes the given listed rows in one pass; unlisted ones are skipped.
    void Remove(const QList<RowItem*>& rows);
    void RemoveRange(int first, int count);
    void Clear();
    void RedrawRow(int index);

    // Cell text, empty when the row has no such cell.
    QString CellText(int index, int col) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void Renumber(int from);
    void Unlist(RowItem* row);

    RowTree* m_tree = nullptr;
    int m_columns = 0;
    QList<RowItem*> m_items;
};
