#pragma once

#include "core/GeneralSettings.h"
#include "pages/OutputList.h"
#include "pages/RowCells.h"
#include "pages/RowItem.h"
#include "pages/RowQueue.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>

#include <atomic>
#include <mutex>

// The rows of a page with its column headers. It remembers which rows were
// added, changed or deleted since the list was last brought up to date and
// applies exactly those changes on UpdateList.
//
// No lock of its own: the page decides who touches which tree; the list is
// only ever changed on the UI thread. A deleted row is unlinked at once but
// freed only when the deleted queue is flushed (RebuildList, UpdateList,
// Reset, destruction), so a handle stays readable until then.
class RowTree
{
public:
    RowTree();
    ~RowTree();
    RowTree(const RowTree&) = delete;
    RowTree& operator=(const RowTree&) = delete;

    // Columns.
    bool SetColumnCount(int count);
    int GetColumnCount() const { return m_columnCount; }
    void SetColumnHeader(int col, int stringId);
    QString GetColumnHeader(int col) const;
    // SetColumnCount plus one header per string id, in order.
    bool SetColumns(const QList<int>& headerStringIds);
    void SetColumnWidth(int col, int width);
    // -1 while no width was ever stored.
    int GetColumnWidth(int col) const;

    // The most rows the tree keeps ("MaxItems"); may be changed from any
    // thread and applies from the next insertion on.
    void SetMaxItems(int maxItems) { m_maxItems.store(maxItems); }
    int MaxItems() const { return m_maxItems.load(); }
    // Rows (children included) the limit has trimmed since the tree was made.
    int TrimmedCount() const { return m_trimmed; }

    // Rows. A null parent means ROW_ROOT; the new row is the parent's last
    // child. Oldest top-level rows are trimmed first to stay below
    // MaxItems(). Null when the cells cannot be copied.
    RowItem* InsertItem(const RowCells& cells, RowItem* parent = ROW_ROOT);
    // False when the row was already deleted.
    bool DeleteItem(RowItem* item);
    void DeleteAllItems();
    void Reset();

    // Navigation: a row, ROW_ROOT or null. Null or ROW_ROOT in (except for
    // GetChildItem) gives null.
    RowItem* GetChildItem(RowItem* parent) const;
    RowItem* GetNextSiblingItem(RowItem* item) const;
    RowItem* GetPrevSiblingItem(RowItem* item) const;
    RowItem* GetParentItem(RowItem* item) const;
    int GetChildCount(RowItem* parent) const;
    int GetCount() const { return m_count; }

    // Cells. Only SetItemCells queues the row as changed.
    // The cell string itself (writable in place); a scratch string for a
    // missing row or column.
    QString& GetItemText(RowItem* item, int col);
    bool SetItemText(RowItem* item, int col, const QString& text);
    bool LoadItemText(RowItem* item, int col, int stringId);
    bool SetItemInt(RowItem* item, int col, int value);
    int GetItemInt(RowItem* item, int col) const;
    bool SetFlagCell(RowItem* item, int col, int marker);
    bool IsFlagCell(RowItem* item, int col) const;
    int GetItemImage(RowItem* item) const;
    bool SetItemData(RowItem* item, const QByteArray& ownedBlock);
    bool SetItemData(RowItem* item, void* borrowed);
    void* GetItemData(RowItem* item) const;
    const RowCells* GetItemCells(RowItem* item) const;
    // False (nothing copied) when the column counts match, every text is
    // equal and so is the data block; otherwise copies the cells and queues
    // the row as changed. A row that reads the same but carries another
    // record is a change: whatever acts on the row uses the record.
    bool SetItemCells(RowItem* item, const RowCells& cells);
    bool IsExpanded(RowItem* item) const;
    void SetExpanded(RowItem* item, bool expanded);
    int GetIndent(RowItem* item) const;
    void SetIndent(RowItem* item, int level);

    // Binding to the output list (UI thread).
    bool AttachList(OutputList* list);
    OutputList* GetList() const;
    // Re-lists the whole tree; returns the number of listed items.
    int RebuildList();
    // The rows a list shows for this tree (children of expanded rows only),
    // in order, each with the indent it is listed with.
    QList<RowItem*> ListRows();
    // Hands the queued changes to the list in one update. With the abort
    // flag set only the deleted rows leave the list.
    void UpdateList();
    // For a tree no list shows (a worker tree, or a page's tree while the list
    // shows another page): empties the change queues and frees deleted rows.
    // Does nothing while a live list shows this tree.
    void DiscardChanges();
    // Positional merge of source's children of sourceParent into this tree's
    // children of parent (both ROW_ROOT for whole trees).
    void MergeFrom(const RowTree& source, RowItem* parent = ROW_ROOT,
                   RowItem* sourceParent = ROW_ROOT);

    // What identifies a row's record from pass to pass, for a page whose
    // merge moves records between rows (empty: no identity). A list keeps
    // its selection on the records it was put on by it.
    using RowKey = QByteArray (*)(const RowCells& cells);
    void SetRowKey(RowKey key) { m_rowKey = key; }
    RowKey GetRowKey() const { return m_rowKey; }

    // Set from another thread so that a pending list update does nothing
    // but remove deleted rows.
    void SetAbort(bool abort) { m_abort.store(abort); }
    bool IsAborted() const { return m_abort.load(); }

    // The page's update lock (recursive). A page's worker changes its
    // display tree under it, so the list holds it while it reads the tree or
    // deletes rows from it. Without one the returned lock is empty.
    void SetLock(std::recursive_mutex* lock) { m_lock = lock; }
    std::unique_lock<std::recursive_mutex> Lock() const;

private:
    RowItem* CopySubtree(const RowTree& source, RowItem* sourceRow, RowItem* parent);
    void ListSubtree(RowItem* row, int indent, QList<RowItem*>& rows);
    void FreeDeleted();
    void Unlink(RowItem* item);
    bool ListShowsThis() const;
    static QList<RowItem*> QueuedRows(const RowQueue& queue);
    static bool IsRow(const RowItem* item) { return item && item != ROW_ROOT; }

    RowItem* m_first = nullptr;
    RowItem* m_last = nullptr;
    int m_count = 0;
    int m_trimmed = 0;
    int m_columnCount = 0;
    QList<QString> m_headers;
    QList<int> m_widths; // empty until the first SetColumnWidth
    RowQueue m_pending{RowItem::kPending};
    RowQueue m_changed{RowItem::kChanged};
    RowQueue m_deleted{RowItem::kDeleted};
    // Null once the list is gone: a tree may outlive the list it showed in.
    QPointer<OutputList> m_list;
    std::atomic<bool> m_abort{false};
    std::atomic<int> m_maxItems{GeneralSettings::kDefaultMaxItems};
    std::recursive_mutex* m_lock = nullptr;
    RowKey m_rowKey = nullptr;
    QString m_scratch;
};
