#include "MakeCells.h"
#include "TestList.h"

#include "pages/RowTree.h"
#include "util/StringTable.h"

#include <QtTest>

#include <memory>

namespace {

// Top-level rows "r1".."rN", each with `children` child rows "rI.J".
void Fill(RowTree& tree, int rows, int children, const QString& suffix = {})
{
    for (int i = 1; i <= rows; ++i) {
        RowItem* row = tree.InsertItem(MakeCells({QStringLiteral("r%1").arg(i), suffix}));
        for (int j = 1; j <= children; ++j)
            tree.InsertItem(MakeCells({QStringLiteral("r%1.%2").arg(i).arg(j), suffix}), row);
    }
}

QStringList TopLevelTexts(RowTree& tree)
{
    QStringList texts;
    for (RowItem* row = tree.GetChildItem(ROW_ROOT); row; row = tree.GetNextSiblingItem(row))
        texts << tree.GetItemText(row, 0);
    return texts;
}

// Depth-first texts with one '.' per level, as TestList::Texts shows them.
void TreeTexts(RowTree& tree, RowItem* parent, int level, QStringList& out)
{
    for (RowItem* row = tree.GetChildItem(parent); row; row = tree.GetNextSiblingItem(row)) {
        out << QString(level, u'.') + tree.GetItemText(row, 0);
        TreeTexts(tree, row, level + 1, out);
    }
}

QStringList TreeTexts(RowTree& tree)
{
    QStringList out;
    TreeTexts(tree, ROW_ROOT, 0, out);
    return out;
}

} // namespace

class TestRowTree : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void columns()
    {
        RowTree tree;
        QVERIFY(tree.SetColumns({51400, 51401}));
        QCOMPARE(tree.GetColumnCount(), 2);
        QCOMPARE(tree.GetColumnHeader(0), LoadString(51400));
        QCOMPARE(tree.GetColumnHeader(1), LoadString(51401));
        QVERIFY(!tree.GetColumnHeader(0).isEmpty());

        // Same count keeps the headers; a new count drops them.
        QVERIFY(tree.SetColumnCount(2));
        QCOMPARE(tree.GetColumnHeader(0), LoadString(51400));
        QCOMPARE(tree.GetColumnWidth(0), -1);
        tree.SetColumnWidth(1, -20);
        QCOMPARE(tree.GetColumnWidth(1), 0);
        QCOMPARE(tree.GetColumnWidth(0), -1);
        tree.SetColumnWidth(0, 120);
        QCOMPARE(tree.GetColumnWidth(0), 120);
        QVERIFY(tree.SetColumnCount(3));
        QCOMPARE(tree.GetColumnHeader(0), QString());

        tree.Reset();
        QCOMPARE(tree.GetColumnCount(), 0);
        QCOMPARE(tree.GetColumnWidth(0), -1);
    }

    void navigation()
    {
        RowTree tree;
        QCOMPARE(tree.GetChildItem(ROW_ROOT), nullptr);
        QCOMPARE(tree.GetChildItem(nullptr), nullptr);

        Fill(tree, 2, 2);
        RowItem* r1 = tree.GetChildItem(ROW_ROOT);
        RowItem* r2 = tree.GetNextSiblingItem(r1);
        RowItem* c1 = tree.GetChildItem(r1);
        QCOMPARE(tree.GetItemText(r2, 0), QStringLiteral("r2"));
        QCOMPARE(tree.GetParentItem(r1), ROW_ROOT);
        QCOMPARE(tree.GetParentItem(c1), r1);
        QCOMPARE(tree.GetPrevSiblingItem(r2), r1);
        QCOMPARE(tree.GetPrevSiblingItem(r1), nullptr);
        QCOMPARE(tree.GetNextSiblingItem(r2), nullptr);
        for (RowItem* bad : {static_cast<RowItem*>(nullptr), ROW_ROOT}) {
            QCOMPARE(tree.GetNextSiblingItem(bad), nullptr);
            QCOMPARE(tree.GetPrevSiblingItem(bad), nullptr);
            QCOMPARE(tree.GetParentItem(bad), nullptr);
        }
        QCOMPARE(tree.GetChildCount(ROW_ROOT), 2);
        QCOMPARE(tree.GetChildCount(r1), 2);
        QCOMPARE(tree.GetChildCount(c1), 0);
        QCOMPARE(tree.GetCount(), 6);
        // A null parent means the root.
        RowItem* r3 = tree.InsertItem(MakeCells({"r3"}), nullptr);
        QCOMPARE(tree.GetParentItem(r3), ROW_ROOT);
        QCOMPARE(TopLevelTexts(tree), QStringList({"r1", "r2", "r3"}));
    }

    void deleteRows()
    {
        RowTree tree;
        Fill(tree, 3, 2);
        RowItem* r2 = tree.GetNextSiblingItem(tree.GetChildItem(ROW_ROOT));
        QVERIFY(tree.DeleteItem(r2));
        QCOMPARE(tree.GetCount(), 6);
        QCOMPARE(TreeTexts(tree), QStringList({"r1", ".r1.1", ".r1.2", "r3", ".r3.1", ".r3.2"}));
        // Unlinked but still readable until the deleted queue is flushed.
        QCOMPARE(tree.GetItemText(r2, 0), QStringLiteral("r2"));
        QVERIFY(!tree.DeleteItem(r2));
        QVERIFY(!tree.DeleteItem(ROW_ROOT));
        QVERIFY(!tree.DeleteItem(nullptr));
        // No insertion below a deleted row.
        QCOMPARE(tree.InsertItem(MakeCells({"x"}), r2), nullptr);

        // Deleting the last children keeps appending in order.
        RowItem* r3 = tree.GetNextSiblingItem(tree.GetChildItem(ROW_ROOT));
        tree.DeleteItem(tree.GetChildItem(r3));
        tree.DeleteItem(tree.GetChildItem(r3));
        tree.InsertItem(MakeCells({"r3.new"}), r3);
        tree.DeleteItem(r3);
        tree.InsertItem(MakeCells({"r4"}));
        QCOMPARE(TreeTexts(tree), QStringList({"r1", ".r1.1", ".r1.2", "r4"}));

        tree.DeleteAllItems();
        QCOMPARE(tree.GetCount(), 0);
        QCOMPARE(tree.GetChildItem(ROW_ROOT), nullptr);
        tree.InsertItem(MakeCells({"again"}));
        QCOMPARE(TopLevelTexts(tree), QStringList({"again"}));
    }

    void maxItemsFlat()
    {
        RowTree tree;
        QCOMPARE(tree.MaxItems(), 5000);
        for (int i = 1; i <= 5000; ++i)
            tree.InsertItem(MakeCells({QString::number(i)}));
        QCOMPARE(tree.GetCount(), 5000);
        tree.InsertItem(MakeCells({"5001"}));
        QCOMPARE(tree.GetCount(), 5000);
        QCOMPARE(tree.GetItemText(tree.GetChildItem(ROW_ROOT), 0), QStringLiteral("2"));
    }

    void maxItemsTrimsWholeSubtrees_data()
    {
        QTest::addColumn<int>("maxItems");
        QTest::addColumn<int>("groups");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("first");
        // Groups of 11 rows (a top-level row with 10 children); a full
        // limit drops the oldest group whole.
        // 455 groups: group 455's 6th child finds 5000 rows, drops group 1.
        QTest::newRow("default 5000") << 5000 << 455 << 455 * 11 - 11 << "r2";
        // Limit 25: group 3's 4th child finds 25 rows, drops group 1.
        QTest::newRow("small limit") << 25 << 3 << 22 << "r2";
        // Limit 20: each new group's 9th child drops the group before it.
        QTest::newRow("limit below two groups") << 20 << 3 << 11 << "r3";
    }

    void maxItemsTrimsWholeSubtrees()
    {
        QFETCH(int, maxItems);
        QFETCH(int, groups);
        QFETCH(int, count);
        QFETCH(QString, first);
        RowTree tree;
        tree.SetMaxItems(maxItems);
        Fill(tree, groups, 10);
        QCOMPARE(tree.GetCount(), count);
        QCOMPARE(tree.GetItemText(tree.GetChildItem(ROW_ROOT), 0), first);
        // Whole groups only: every remaining top-level row has its 10 children.
        for (RowItem* row = tree.GetChildItem(ROW_ROOT); row; row = tree.GetNextSiblingItem(row))
            QCOMPARE(tree.GetChildCount(row), 10);
    }

    void maxItemsKeepsTheParentOfTheNewRow()
    {
        // One host row gathering many replies must not delete itself.
        RowTree tree;
        tree.SetMaxItems(3);
        RowItem* host = tree.InsertItem(MakeCells({"host"}));
        for (int i = 0; i < 5; ++i)
            QVERIFY(tree.InsertItem(MakeCells({QString::number(i)}), host));
        QCOMPARE(tree.GetChildItem(ROW_ROOT), host);
        QCOMPARE(tree.GetChildCount(host), 5);
        // The next top-level row trims the host with its replies.
        tree.InsertItem(MakeCells({"next"}));
        QCOMPARE(TreeTexts(tree), QStringList({"next"}));
    }

    void copyingCells()
    {
        RowCells source = MakeCells({"007", "abc", " -12x", "007"}, 3);
        source.SetFlagMarker(0, 1);
        source.SetFlagMarker(1, 1);
        source.SetFlagMarker(2, 1);
        source.SetOwnedData(QByteArray("block", 5));

        RowTree tree;
        RowItem* row = tree.InsertItem(source);
        const RowCells* cells = tree.GetItemCells(row);
        QCOMPARE(cells->Text(0), QStringLiteral("7"));
        QCOMPARE(cells->Text(1), QStringLiteral("0"));
        QCOMPARE(cells->Text(2), QStringLiteral("-12"));
        QCOMPARE(cells->Text(3), QStringLiteral("007")); // not a flag cell
        QVERIFY(tree.IsFlagCell(row, 0));
        QVERIFY(!tree.IsFlagCell(row, 3));
        QCOMPARE(tree.GetItemImage(row), 3);

        // An owned block is duplicated: a write through one copy stays there.
        QCOMPARE(cells->DataSize(), 5);
        QVERIFY(tree.GetItemData(row) != source.Data());
        static_cast<char*>(tree.GetItemData(row))[0] = 'X';
        QCOMPARE(QByteArray(static_cast<const char*>(source.Data()), 5), QByteArray("block"));

        // A borrowed pointer is shared.
        int borrowed = 0;
        RowCells withPointer = MakeCells({"a"});
        withPointer.SetBorrowedData(&borrowed);
        RowItem* other = tree.InsertItem(withPointer);
        QCOMPARE(tree.GetItemData(other), static_cast<void*>(&borrowed));
        QCOMPARE(tree.GetItemCells(other)->DataSize(), 0);
        QVERIFY(tree.SetItemData(other, QByteArray("xy")));
        QCOMPARE(tree.GetItemCells(other)->DataSize(), 2);

        // A copy into cells of another width takes the source's width.
        RowCells wide = MakeCells({"1", "2", "3", "4", "5"});
        wide.CopyFrom(MakeCells({"only"}));
        QCOMPARE(wide.ColumnCount(), 1);
        QCOMPARE(wide.Text(0), QStringLiteral("only"));

        // Texts a copy shares with its source part when either is written,
        // in place too: a worker rewriting its row leaves the merged one.
        RowTree worker;
        RowItem* written = worker.InsertItem(MakeCells({"a", "b"}));
        RowTree display;
        display.MergeFrom(worker);
        RowItem* merged = display.GetChildItem(ROW_ROOT);
        worker.SetItemText(written, 0, QStringLiteral("new"));
        worker.GetItemText(written, 1) = QStringLiteral("in place");
        QCOMPARE(display.GetItemText(merged, 0), QStringLiteral("a"));
        QCOMPARE(display.GetItemText(merged, 1), QStringLiteral("b"));
        display.GetItemText(merged, 0) = QStringLiteral("shown");
        QCOMPARE(worker.GetItemText(written, 0), QStringLiteral("new"));

        // Cells moved away from can take a copy again.
        RowCells moved = std::move(wide);
        QCOMPARE(wide.ColumnCount(), -1);
        wide.CopyFrom(moved);
        QCOMPARE(wide.Text(0), QStringLiteral("only"));
    }

    void itemInt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("number") << "42" << 42;
        QTest::newRow("leading blanks, sign, trailing junk") << "  -7ms" << -7;
        QTest::newRow("not a number") << "abc" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("too large") << "99999999999" << 2147483647;
    }

    void itemInt()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        RowTree tree;
        RowItem* row = tree.InsertItem(MakeCells({text}));
        QCOMPARE(tree.GetItemInt(row, 0), value);
        QVERIFY(tree.SetItemInt(row, 0, value));
        QCOMPARE(tree.GetItemText(row, 0), QString::number(value));
    }

    void setItemCellsAndChangeQueue()
    {
        RowTree tree;
        tree.SetColumns({51400, 51401});
        TestList list;
        tree.AttachList(&list);
        RowCells cells = MakeCells({"a", "b"}, 1);
        RowItem* row = tree.InsertItem(cells);
        tree.RebuildList();
        list.ResetCounts();

        // Equal texts: nothing copied, even a new image or flag marker.
        RowCells imageOnly = cells;
        imageOnly.SetImage(7);
        imageOnly.SetFlagMarker(1, 1);
        QVERIFY(!tree.SetItemCells(row, imageOnly));
        QCOMPARE(tree.GetItemImage(row), 1);
        QVERIFY(!tree.IsFlagCell(row, 1));

        // Single-cell setters and in-place writes never queue the row.
        tree.SetItemText(row, 0, "a2");
        tree.GetItemText(row, 1) = "b2";
        tree.SetItemInt(row, 0, 5);
        tree.SetFlagCell(row, 0, 1);
        tree.LoadItemText(row, 1, 51400);
        QCOMPARE(tree.GetItemText(row, 1), LoadString(51400));
        tree.UpdateList();
        QCOMPARE(list.Counts().Total(), 0);

        // A text change takes image and markers along and queues a redraw.
        RowCells changed = MakeCells({"a", "c"}, 9);
        QVERIFY(tree.SetItemCells(row, changed));
        QCOMPARE(tree.GetItemImage(row), 9);
        QVERIFY(!tree.IsFlagCell(row, 0));
        tree.UpdateList();
        QCOMPARE(list.Counts().redrawn, 1);
        QCOMPARE(list.Counts().Total(), 1);

        // The same texts over another record: the record is taken over.
        RowCells otherRecord = changed;
        otherRecord.SetOwnedData(QByteArray("another"));
        list.ResetCounts();
        QVERIFY(tree.SetItemCells(row, otherRecord));
        QCOMPARE(QByteArray(static_cast<const char*>(tree.GetItemData(row)), 7), QByteArray("another"));
        QVERIFY(!tree.SetItemCells(row, otherRecord));
        tree.UpdateList();
        QCOMPARE(list.Counts().redrawn, 1);

        // Out-of-range cells read empty and refuse writes.
        QCOMPARE(tree.GetItemText(row, 5), QString());
        QVERIFY(!tree.SetItemText(row, 5, "x"));
        QCOMPARE(tree.GetItemText(nullptr, 0), QString());
    }

    void merge_data()
    {
        QTest::addColumn<int>("displayRows");
        QTest::addColumn<int>("sourceRows");
        QTest::newRow("3 into 5") << 5 << 3;
        QTest::newRow("5 into 3") << 3 << 5;
        QTest::newRow("5 into empty") << 0 << 5;
        QTest::newRow("empty into 5") << 5 << 0;
    }

    void merge()
    {
        QFETCH(int, displayRows);
        QFETCH(int, sourceRows);
        RowTree display;
        display.SetColumns({51400, 51401});
        Fill(display, displayRows, 2, "old");
        TestList list;
        display.AttachList(&list);
        display.RebuildList();
        list.ResetCounts();

        RowTree source;
        Fill(source, sourceRows, 2, "new");
        display.MergeFrom(source, ROW_ROOT, ROW_ROOT);
        QCOMPARE(TreeTexts(display), TreeTexts(source));
        QCOMPARE(display.GetCount(), source.GetCount());
        for (RowItem* row = display.GetChildItem(ROW_ROOT); row; row = display.GetNextSiblingItem(row))
            QCOMPARE(display.GetItemText(row, 1), QStringLiteral("new"));

        display.UpdateList();
        const int common = std::min(displayRows, sourceRows);
        QCOMPARE(list.Counts().redrawn, common * 3);
        QCOMPARE(list.Counts().deleted, std::max(0, displayRows - sourceRows) * 3);
        QCOMPARE(list.Counts().appended, std::max(0, sourceRows - displayRows) * 3);
        // Appended copies arrive as whole subtrees, so the list is in tree
        // order here.
        QCOMPARE(list.Texts(), TreeTexts(display));
    }

    void mergeIdenticalChangesNothing()
    {
        RowTree display;
        display.SetColumns({51400, 51401});
        Fill(display, 50, 3, "same");
        TestList list;
        display.AttachList(&list);
        display.RebuildList();
        list.ResetCounts();

        RowTree source;
        Fill(source, 50, 3, "same");
        display.MergeFrom(source);
        display.UpdateList();
        QCOMPARE(list.Counts().Total(), 0);
    }

    void mergeIsPositional()
    {
        // A row new in the middle rewrites every following row and appends one.
        RowTree display;
        display.SetColumns({51400});
        for (const char* text : {"a", "b", "c"})
            display.InsertItem(MakeCells({text}));
        TestList list;
        display.AttachList(&list);
        display.RebuildList();
        list.ResetCounts();

        RowTree source;
        for (const char* text : {"a", "x", "b", "c"})
            source.InsertItem(MakeCells({text}));
        display.MergeFrom(source);
        display.UpdateList();
        QCOMPARE(list.Texts(), QStringList({"a", "x", "b", "c"}));
        QCOMPARE(list.Counts().redrawn, 2);
        QCOMPARE(list.Counts().appended, 1);
    }

    void rebuildList()
    {
        TestList list;
        RowTree tree;
        QVERIFY(!tree.AttachList(nullptr));
        QVERIFY(tree.AttachList(&list));
        // A tree without columns is never adopted, so nothing is listed.
        Fill(tree, 1, 1);
        QCOMPARE(tree.RebuildList(), 0);
        QCOMPARE(list.BoundTree(), nullptr);

        tree.Reset();
        tree.SetColumns({51400, 51401});
        Fill(tree, 3, 2);
        RowItem* r2 = tree.GetNextSiblingItem(tree.GetChildItem(ROW_ROOT));
        tree.SetExpanded(r2, false);
        QCOMPARE(tree.RebuildList(), 7);
        QCOMPARE(list.BoundTree(), &tree);
        QCOMPARE(list.Texts(), QStringList({"r1", ".r1.1", ".r1.2", "r2", "r3", ".r3.1", ".r3.2"}));
        // Nothing queued survives a rebuild.
        list.ResetCounts();
        tree.UpdateList();
        QCOMPARE(list.Counts().Total(), 0);
    }

    void updateList()
    {
        RowTree tree;
        tree.SetColumns({51400, 51401});
        Fill(tree, 4, 2);
        TestList list;
        tree.AttachList(&list);
        tree.RebuildList();
        list.ResetCounts();

        // Deletions in the middle, a new child of an early row, a new row and
        // a changed row in one pass.
        RowItem* r1 = tree.GetChildItem(ROW_ROOT);
        RowItem* r2 = tree.GetNextSiblingItem(r1);
        RowItem* r3 = tree.GetNextSiblingItem(r2);
        RowItem* r4 = tree.GetNextSiblingItem(r3);
        tree.DeleteItem(r2);
        tree.DeleteItem(tree.GetChildItem(r3));
        tree.InsertItem(MakeCells({"r1.3"}), r1);
        tree.InsertItem(MakeCells({"r5"}));
        tree.SetItemCells(r4, MakeCells({"r4*"}));
        // Inserted and deleted before the list saw it: never listed.
        tree.DeleteItem(tree.InsertItem(MakeCells({"ghost"})));
        tree.UpdateList();

        // The pending child lands at the end, one level below its parent.
        QCOMPARE(list.Texts(),
                 QStringList({"r1", ".r1.1", ".r1.2", "r3", ".r3.2", "r4*", ".r4.1", ".r4.2", ".r1.3", "r5"}));
        QCOMPARE(list.Counts().deleted, 4);
        QCOMPARE(list.Counts().appended, 2);
        QCOMPARE(list.Counts().redrawn, 1);
        for (int i = 0; i < list.GetItemCount(); ++i)
            QCOMPARE(list.FindIndex(list.Items()[i]), i);

        // The next rebuild puts the child in place.
        tree.RebuildList();
        QCOMPARE(list.Texts(),
                 QStringList({"r1", ".r1.1", ".r1.2", ".r1.3", "r3", ".r3.2", "r4*", ".r4.1", ".r4.2", "r5"}));
    }

    void eachUpdateReachesTheListInRanges()
    {
        RowTree tree;
        tree.SetColumns({51400});
        TestList list;
        tree.AttachList(&list);
        tree.RebuildList();
        QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&list, &QAbstractItemModel::rowsRemoved);
        QSignalSpy updated(&list, &OutputList::Updated);

        // 5,000 new rows: one insertion, one update for the view's rules.
        Fill(tree, 1000, 4);
        tree.UpdateList();
        QCOMPARE(list.GetItemCount(), 5000);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(updated.count(), 1);

        // Three whole groups apart: three removals, still one update.
        RowItem* r1 = tree.GetChildItem(ROW_ROOT);
        RowItem* r3 = tree.GetNextSiblingItem(tree.GetNextSiblingItem(r1));
        RowItem* r5 = tree.GetNextSiblingItem(tree.GetNextSiblingItem(r3));
        for (RowItem* row : {r1, r3, r5})
            tree.DeleteItem(row);
        tree.UpdateList();
        QCOMPARE(list.GetItemCount(), 5000 - 15);
        QCOMPARE(removed.count(), 3);
        QCOMPARE(updated.count(), 2);
        for (int i = 0; i < list.GetItemCount(); ++i)
            QCOMPARE(list.FindIndex(list.ItemRow(i)), i);
    }

    void abortCutsUpdateShortButDeletedRowsLeaveTheList()
    {
        RowTree tree;
        tree.SetColumns({51400});
        Fill(tree, 3, 0);
        TestList list;
        tree.AttachList(&list);
        tree.RebuildList();

        tree.DeleteItem(tree.GetChildItem(ROW_ROOT));
        Fill(tree, 10, 0, "new");
        tree.SetItemCells(tree.GetChildItem(ROW_ROOT), MakeCells({"changed"}));
        list.ResetCounts();
        // The page was hidden while this update waited: only the deleted
        // row leaves the list, which must not keep a row about to be freed.
        tree.SetAbort(true);
        tree.UpdateList();
        QCOMPARE(list.Counts().deleted, 1);
        QCOMPARE(list.Counts().appended, 0);
        QCOMPARE(list.Counts().redrawn, 0);
        // Every listed row is alive (ASan watches) and the queues are empty.
        QCOMPARE(list.GetItemCount(), 2);
        for (RowItem* row : list.Items())
            QVERIFY(!row->Cells().Text(0).isEmpty());
        list.ResetCounts();
        tree.UpdateList();
        QCOMPARE(list.Counts().Total(), 0);
        QVERIFY(!tree.IsAborted());
    }

    void listAndTreeLifetimes()
    {
        // A list that goes first is never touched again.
        auto list = std::make_unique<TestList>();
        {
            RowTree tree;
            tree.SetColumns({51400});
            Fill(tree, 3, 1);
            tree.AttachList(list.get());
            tree.RebuildList();
            list.reset();
            QCOMPARE(tree.GetList(), nullptr);
            tree.DeleteItem(tree.GetChildItem(ROW_ROOT));
            tree.UpdateList();
            QCOMPARE(tree.RebuildList(), 0);
        }

        // A tree that goes first unbinds itself.
        TestList list2;
        {
            RowTree tree;
            tree.SetColumns({51400});
            Fill(tree, 3, 1);
            tree.AttachList(&list2);
            tree.RebuildList();
            QCOMPARE(list2.GetItemCount(), 6);
        }
        QCOMPARE(list2.BoundTree(), nullptr);
        QCOMPARE(list2.GetItemCount(), 0);

        // A tree the list no longer shows frees its deleted rows without
        // touching the other tree's items.
        RowTree shown;
        RowTree hidden;
        shown.SetColumns({51400});
        hidden.SetColumns({51400});
        Fill(shown, 2, 0);
        Fill(hidden, 2, 0);
        hidden.AttachList(&list2);
        hidden.RebuildList();
        shown.AttachList(&list2);
        shown.RebuildList();
        hidden.DeleteItem(hidden.GetChildItem(ROW_ROOT));
        list2.ResetCounts();
        hidden.UpdateList();
        QCOMPARE(list2.Counts().Total(), 0);
        QCOMPARE(list2.Texts(), QStringList({"r1", "r2"}));

        // Reset of a shown tree removes its rows from the list first.
        shown.Reset();
        QCOMPARE(list2.GetItemCount(), 0);
    }

    void discardChangesKeepsRowsAListShows()
    {
        RowTree tree;
        tree.SetColumns({51400});
        Fill(tree, 2, 0);
        TestList list;
        tree.AttachList(&list);
        tree.RebuildList();
        tree.DeleteItem(tree.GetChildItem(ROW_ROOT));
        tree.DiscardChanges();
        // Still queued: the next update removes it from the list.
        list.ResetCounts();
        tree.UpdateList();
        QCOMPARE(list.Counts().deleted, 1);
        QCOMPARE(list.Texts(), QStringList({"r2"}));
    }
};

QTEST_GUILESS_MAIN(TestRowTree)
#include "tst_rowtree.moc"
