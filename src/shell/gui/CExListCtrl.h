#pragma once

#include <QByteArray>
#include <QIcon>
#include <QList>
#include <QTreeView>

class CFlatHeaderCtrl;
class OutputList;
class QIODevice;
class RowDelegate;
class RowItem;

// The page table: a view of its output list, whose items hold only their
// RowItem; every cell is drawn from the bound RowTree, with indentation,
// plus/minus boxes, icons, flag images and grid lines. Produces the
// clipboard and text-file forms of the table. A tree binds itself to
// Model() through RowTree::AttachList/RebuildList.
class CExListCtrl : public QTreeView
{
    Q_OBJECT

public:
    explicit CExListCtrl(QWidget* parent = nullptr);
    ~CExListCtrl() override;

    // The list the pages are shown in.
    OutputList* Model() const { return m_model; }
    int GetItemCount() const;

    // Row icons (index = the row's image) and flag-cell images (index = the
    // cell's value). The program's own sets are loaded at construction.
    void SetImageLists(const QList<QIcon>& rowImages, const QList<QIcon>& flagImages);

    RowItem* ItemRow(int index) const;
    QString CellText(int index, int col) const;
    // Selected item indexes, top first.
    QList<int> SelectedItems() const;
    // The first selected item from the top, -1 when none.
    int FirstSelected() const;

    // The selected rows as clipboard text: a tab per indent level, cells
    // separated by tabs, flag cells as "Yes"/"No", CR LF per row.
    QString CopyText() const;
    bool Copy();
    // The listed rows as a fixed-width text table; false when a write fails.
    bool WriteTable(QIODevice& file) const;
    void SelectAll();
    void SelectOnly(int index);
    void Expand(int index, bool expand);
    // Removes the selected rows that have an icon, with their children, from
    // the list and the tree (tool pages).
    void DeleteSelected();
    bool IsDeleting() const { return m_busy; }
    // Sizes a column to its widest cell and stores the width in the tree.
    void AutoSizeColumn(int col);

    // The last `count` columns are hidden: not shown, copied or saved.
    void SetHiddenColumnCount(int count);
    int ShownColumnCount() const;

    // Only the rows with a cell that contains `text`, and their parents, are
    // shown (and copied and saved); empty shows every row. Holds across
    // updates until changed.
    void SetFilter(const QString& text);
    const QString& Filter() const { return m_filter; }
    // The listed rows the filter leaves.
    int ShownCount() const;

    // The rows sorted by `column` (by value; children stay under their
    // parents), -1 for the page's own order. Holds across updates. A click
    // on a header sorts by its column, a second one reverses, a third one
    // gives the page's order back.
    void SetSort(int column, bool descending);
    int SortColumn() const { return m_sortColumn; }
    bool SortDescending() const { return m_descending; }

Q_SIGNALS:
    // The filter or the sort was applied: after each update while either is on.
    void Arranged();
    // The user changed the sort with a header click.
    void SortChanged(int column, bool descending);

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ApplyColumnWidths();
    QRect RowRect(int index) const;
    void DrawGrid(QPainter& painter) const;
    // Rows shown under `row` while it is expanded, in list order.
    QList<RowItem*> VisibleDescendants(RowItem* row, int indent) const;
    QList<RowItem*> ListedDescendants(const RowItem* row) const;
    void StoreWidth(int col, int width);
    void HideColumns();
    void OnHeaderClicked(int col);
    // Brings the list into the sort's order, then applies the filter.
    void Arrange();
    void ApplyFilter();
    // Rows of a tree with a row key: the keys of the selected and current
    // rows when the user (or a call) changed them, and after an update that
    // moved records between rows, the selection put back on those records.
    QByteArray KeyAt(int index) const;
    void RememberSelection();
    void FollowSelection();

    OutputList* m_model;
    RowDelegate* m_delegate;
    CFlatHeaderCtrl* m_header;
    bool m_busy = false;
    bool m_shareWidthsOnShow = false;
    QList<QByteArray> m_selectedKeys;
    QByteArray m_currentKey;
    bool m_following = false;
    int m_hiddenColumns = 0;
    QString m_filter;
    bool m_anyHidden = false; // some row is hidden by the filter
    int m_shownCount = 0;     // while one is
    int m_sortColumn = -1;
    bool m_descending = false;
    bool m_arranging = false;
};
