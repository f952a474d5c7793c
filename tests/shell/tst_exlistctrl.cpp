#include "pages/OutputList.h"
#include "pages/RowTree.h"
#include "shell/gui/CExListCtrl.h"
#include "shell/gui/CFlatHeaderCtrl.h"
#include "shell/gui/RowDelegate.h"

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Scanner columns: "IP Address", "Host Name" (9 characters), "Ports Status".
constexpr int kScanColumns[] = {62601, 62602, 62603};

RowCells Cells(const QStringList& texts, int image = -1)
{
    RowCells cells(static_cast<int>(texts.size()));
    for (int col = 0; col < texts.size(); ++col)
        cells.SetText(col, texts[col]);
    cells.SetImage(image);
    return cells;
}

// A shown list bound to a three-column tree.
struct Fixture
{
    Fixture()
    {
        tree.SetColumns({kScanColumns[0], kScanColumns[1], kScanColumns[2]});
        list.resize(600, 400);
        list.show();
        tester = std::make_unique<QAbstractItemModelTester>(list.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        tree.AttachList(list.Model());
    }

    QList<const RowItem*> Listed() const
    {
        QList<const RowItem*> rows;
        for (int i = 0; i < list.GetItemCount(); ++i)
            rows.append(list.ItemRow(i));
        return rows;
    }

    RowTree tree;
    CExListCtrl list;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

} // namespace

class TestExListCtrl : public QObject
{
    Q_OBJECT

    // Shown rows' first cells, in list order, indented by level.
    static QStringList Shown(const CExListCtrl& list)
    {
        QStringList rows;
        for (int i = 0; i < list.GetItemCount(); ++i) {
            if (!list.isRowHidden(i, QModelIndex()))
                rows << QString(list.ItemRow(i)->Indent(), u'>') + list.CellText(i, 0);
        }
        return rows;
    }

    // Hosts with their ports as children, addresses and numbers chosen so
    // that their text order differs from their value order.
    static void FillHosts(Fixture& f)
    {
        RowItem* a = f.tree.InsertItem(Cells({QStringLiteral("10.0.0.10"), QStringLiteral("alpha"), QStringLiteral("9")}));
        f.tree.InsertItem(Cells({QStringLiteral("80"), QStringLiteral("http"), QStringLiteral("open")}), a);
        f.tree.InsertItem(Cells({QStringLiteral("443"), QStringLiteral("https"), QStringLiteral("open")}), a);
        f.tree.InsertItem(Cells({QStringLiteral("10.0.0.9"), QStringLiteral("Beta"), QStringLiteral("1,000")}));
        RowItem* c = f.tree.InsertItem(Cells({QStringLiteral("10.0.0.2"), QStringLiteral("gamma"), QStringLiteral("10")}));
        f.tree.InsertItem(Cells({QStringLiteral("22"), QStringLiteral("SSH"), QStringLiteral("open")}), c);
        f.tree.InsertItem(Cells({QStringLiteral("::1"), QStringLiteral("delta"), QStringLiteral("-")}));
        f.tree.RebuildList();
    }

private Q_SLOTS:
    // A row stays when a cell contains the text, whatever the case, with its
    // parents; the filter holds across updates, and Save and Copy take only
    // what is shown.
    void filterKeepsMatchesAndTheirParents()
    {
        Fixture f;
        FillHosts(f);
        f.list.SetFilter(QStringLiteral("ssh"));
        QCOMPARE(Shown(f.list), (QStringList{"10.0.0.2", ">22"}));
        QCOMPARE(f.list.ShownCount(), 2);
        f.list.SetFilter(QStringLiteral("OPEN"));
        QCOMPARE(Shown(f.list), (QStringList{"10.0.0.10", ">80", ">443", "10.0.0.2", ">22"}));

        // A new row that matches shows at the next update, one that does not stays hidden.
        f.tree.InsertItem(Cells({QStringLiteral("10.0.0.3"), QStringLiteral("e"), QStringLiteral("open")}));
        f.tree.InsertItem(Cells({QStringLiteral("10.0.0.4"), QStringLiteral("f"), QStringLiteral("closed")}));
        f.tree.UpdateList();
        QCOMPARE(Shown(f.list).last(), QStringLiteral("10.0.0.3"));
        QCOMPARE(f.list.ShownCount(), 6);

        f.list.SelectAll();
        const QString copied = f.list.CopyText();
        QVERIFY(!copied.contains(QStringLiteral("Beta")) && !copied.contains(QStringLiteral("10.0.0.4")));
        QCOMPARE(copied.count(QStringLiteral("\r\n")), 6);
        QBuffer file;
        file.open(QIODevice::WriteOnly);
        QVERIFY(f.list.WriteTable(file));
        QVERIFY(!file.data().contains("Beta") && file.data().contains("10.0.0.3"));

        f.list.SetFilter(QString());
        QCOMPARE(f.list.ShownCount(), f.list.GetItemCount());
        QCOMPARE(Shown(f.list).size(), 9);
    }

    // Numbers and addresses sort by value; children stay under their parent,
    // sorted among themselves; a header click sorts, a second reverses, a
    // third gives the tree's order back; the sort holds across updates.
    void sortByValueKeepsChildren()
    {
        Fixture f;
        FillHosts(f);
        f.list.SetSort(0, false);
        QCOMPARE(Shown(f.list), (QStringList{"10.0.0.2", ">22", "10.0.0.9", "10.0.0.10", ">80", ">443", "::1"}));
        f.list.SetSort(2, true); // 1,000 > 10 > 9 > text
        QCOMPARE(Shown(f.list).first(), QStringLiteral("::1"));
        QCOMPARE(Shown(f.list).mid(1, 3), (QStringList{"10.0.0.9", "10.0.0.2", ">22"}));
        f.list.SetSort(1, false); // text, whatever the case
        QCOMPARE(Shown(f.list), (QStringList{"10.0.0.10", ">80", ">443", "10.0.0.9", "::1", "10.0.0.2", ">22"}));

        f.list.SetSort(-1, false);
        QSignalSpy changed(&f.list, &CExListCtrl::SortChanged);
        const auto click = [&f](int col) {
            const QRect section(f.list.header()->sectionViewportPosition(col), 0, f.list.header()->sectionSize(col),
                                f.list.header()->height());
            QTest::mouseClick(f.list.header()->viewport(), Qt::LeftButton, {}, section.center());
        };
        click(0);
        QCOMPARE(Shown(f.list).first(), QStringLiteral("10.0.0.2"));
        click(0);
        QCOMPARE(Shown(f.list).first(), QStringLiteral("::1"));
        f.tree.InsertItem(Cells({QStringLiteral("10.0.0.1"), QStringLiteral("z"), QStringLiteral("1")}));
        f.tree.UpdateList();
        QCOMPARE(Shown(f.list).last(), QStringLiteral("10.0.0.1"));
        click(0);
        QCOMPARE(changed.size(), 3);
        QCOMPARE(changed.last().at(0).toInt(), -1);
        QCOMPARE(Shown(f.list), (QStringList{"10.0.0.10", ">80", ">443", "10.0.0.9", "10.0.0.2", ">22", "::1", "10.0.0.1"}));

        // Sorted and filtered at once.
        f.list.SetSort(0, false);
        f.list.SetFilter(QStringLiteral("http"));
        QCOMPARE(Shown(f.list), (QStringList{"10.0.0.10", ">80", ">443"}));
    }

    // A hidden last column is not shown, copied or saved.
    void hiddenLastColumn()
    {
        Fixture f;
        FillHosts(f);
        f.list.SetHiddenColumnCount(1);
        QVERIFY(f.list.isColumnHidden(2));
        QCOMPARE(f.list.ShownColumnCount(), 2);
        f.list.SelectOnly(0);
        QCOMPARE(f.list.CopyText(), QStringLiteral("10.0.0.10\talpha\r\n"));
        f.list.SetHiddenColumnCount(0);
        QVERIFY(!f.list.isColumnHidden(2));
    }

    // Hidden columns take no share of the width.
    void hiddenColumnsTakeNoShare()
    {
        Fixture f;
        f.tree.RebuildList();
        f.list.SetHiddenColumnCount(1);
        QCOMPARE(f.list.header()->sectionSize(0), f.list.viewport()->width() / 2);
        f.list.SetHiddenColumnCount(0);
        QCOMPARE(f.list.header()->sectionSize(0), f.list.viewport()->width() / 3);
    }

    // The list follows the tree through rebuilds and incremental updates, and
    // every listed row knows its own index, also after scattered removals.
    void listFollowsTheTree()
    {
        Fixture f;
        QList<RowItem*> top;
        for (int i = 0; i < 100; ++i)
            top.append(f.tree.InsertItem(Cells({QString::number(i), QStringLiteral("h"), QStringLiteral("p")})));
        RowItem* child = f.tree.InsertItem(Cells({QStringLiteral("only one cell")}), top[1]);
        QCOMPARE(f.tree.RebuildList(), 101);
        QCOMPARE(f.list.ItemRow(2), child);
        QCOMPARE(f.list.CellText(2, 0), QStringLiteral("only one cell"));
        QCOMPARE(f.list.CellText(2, 2), QString());
        QCOMPARE(child->Indent(), 1);

        for (int i = 0; i < 100; i += 2) // fifty separate runs
            f.tree.DeleteItem(top[i]);
        f.tree.UpdateList();
        QCOMPARE(f.list.GetItemCount(), 51);
        for (int i = 0; i < f.list.GetItemCount(); ++i)
            QCOMPARE(f.list.Model()->FindIndex(f.list.ItemRow(i)), i);
        QCOMPARE(f.list.CellText(0, 0), QStringLiteral("1"));

        RowItem* late = f.tree.InsertItem(Cells({QStringLiteral("late")}), top[1]);
        f.tree.UpdateList();
        QCOMPARE(f.list.Model()->FindIndex(late), f.list.GetItemCount() - 1);
    }

    void adoptTakesStoredWidthsOrSharesTheWidth()
    {
        Fixture f;
        f.tree.RebuildList();
        const int share = f.list.viewport()->width() / 3;
        QCOMPARE(f.list.header()->sectionSize(0), share);
        QCOMPARE(f.list.header()->sectionSize(2), share);
        QCOMPARE(f.tree.GetColumnWidth(0), -1);

        RowTree other;
        other.SetColumns({kScanColumns[0], kScanColumns[1]});
        other.SetColumnWidth(0, 40);
        other.SetColumnWidth(1, 90);
        QVERIFY(other.AttachList(f.list.Model()));
        other.RebuildList();
        QCOMPARE(f.list.model()->columnCount(), 2);
        QCOMPARE(f.list.header()->sectionSize(0), 40);
        QCOMPARE(f.list.header()->sectionSize(1), 90);
        QCOMPARE(f.list.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Host Name"));

        // Bound before it is shown (as at start-up), the list shares out the
        // width it has once shown.
        CExListCtrl hidden;
        RowTree third;
        third.SetColumns({kScanColumns[0], kScanColumns[1]});
        third.AttachList(hidden.Model());
        third.RebuildList();
        hidden.resize(800, 300);
        hidden.show();
        QVERIFY(QTest::qWaitForWindowExposed(&hidden));
        QCOMPARE(hidden.header()->sectionSize(1), hidden.viewport()->width() / 2);
        QCOMPARE(third.GetColumnWidth(0), -1);
    }

    void copyText()
    {
        Fixture f;
        RowItem* top = f.tree.InsertItem(Cells({QStringLiteral("top"), QStringLiteral("1"), QStringLiteral("0")}));
        RowItem* mid = f.tree.InsertItem(Cells({QStringLiteral("mid")}), top);
        RowCells deep = Cells({QStringLiteral("a"), QStringLiteral("b")});
        f.tree.InsertItem(deep, mid);
        f.tree.SetFlagCell(top, 1, 1);
        f.tree.SetFlagCell(top, 2, 1);
        f.tree.RebuildList();

        f.list.SelectOnly(2);
        QCOMPARE(f.list.CopyText(), QStringLiteral("\t\ta\tb\r\n"));
        f.list.SelectAll();
        QCOMPARE(f.list.CopyText(), QStringLiteral("top\tYes\tNo\r\n\tmid\r\n\t\ta\tb\r\n"));
        QVERIFY(f.list.Copy());
        QCOMPARE(QGuiApplication::clipboard()->text(), f.list.CopyText());
    }

    void writeTable()
    {
        Fixture f;
        RowItem* host = f.tree.InsertItem(Cells({QStringLiteral("10.0.0.1"), QStringLiteral("host1"), QStringLiteral("80")}));
        f.tree.InsertItem(Cells({QStringLiteral("open")}), host);
        RowItem* closed = f.tree.InsertItem(Cells({QStringLiteral("10.0.0.2"), QString(), QString()}));
        f.tree.InsertItem(Cells({QStringLiteral("hidden child")}), closed);
        f.tree.SetExpanded(closed, false);
        f.tree.RebuildList();

        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QVERIFY(f.list.WriteTable(out));
        // Column 0 is 20 wide (4 + 16 per indent level of the child), "Host
        // Name" keeps its 9 over a widest text of 5; the collapsed child is
        // not written.
        const QByteArray expected =
            "IP Address              Host Name    Ports Status\r\n"
            "=================================================\r\n"
            "10.0.0.1                host1        80\r\n"
            "    open                \r\n"
            "10.0.0.2                             \r\n";
        QCOMPARE(out.data(), expected);

        QFile full(QStringLiteral("/dev/full"));
        QVERIFY(full.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        QVERIFY(!f.list.WriteTable(full));
    }

    void expandAndCollapse()
    {
        Fixture f;
        RowItem* a = f.tree.InsertItem(Cells({QStringLiteral("a"), QString(), QString()}, 0));
        RowItem* a1 = f.tree.InsertItem(Cells({QStringLiteral("a1")}), a);
        RowItem* a2 = f.tree.InsertItem(Cells({QStringLiteral("a2")}), a);
        RowItem* b = f.tree.InsertItem(Cells({QStringLiteral("b"), QString(), QString()}));
        f.tree.RebuildList();
        QCOMPARE(f.Listed(), (QList<const RowItem*>{a, a1, a2, b}));

        // Collapsing by the box while a child is selected selects the row.
        f.list.setFocus();
        f.list.SelectOnly(2);
        const QRect rowRect = f.list.visualRect(f.list.model()->index(0, 0));
        const QPoint box = RowDelegate::BoxRect(QRect(0, rowRect.top(), 600, rowRect.height()), 0).center();
        QTest::mouseClick(f.list.viewport(), Qt::LeftButton, {}, box);
        QCOMPARE(f.Listed(), (QList<const RowItem*>{a, b}));
        QVERIFY(!a->IsExpanded());
        QCOMPARE(f.list.SelectedItems(), QList<int>{0});

        // Right expands, Right again steps to the first child, Left back up.
        QTest::keyClick(&f.list, Qt::Key_Right);
        QCOMPARE(f.Listed(), (QList<const RowItem*>{a, a1, a2, b}));
        QCOMPARE(a1->Indent(), 1);
        QTest::keyClick(&f.list, Qt::Key_Right);
        QCOMPARE(f.list.SelectedItems(), QList<int>{1});
        QTest::keyClick(&f.list, Qt::Key_Left);
        QCOMPARE(f.list.SelectedItems(), QList<int>{0});
        QTest::keyClick(&f.list, Qt::Key_Left);
        QCOMPARE(f.Listed(), (QList<const RowItem*>{a, b}));

        // A double click toggles; a child that an update appended at the end
        // moves under its row instead of being listed twice.
        QTest::mouseDClick(f.list.viewport(), Qt::LeftButton, {}, QPoint(200, rowRect.center().y()));
        QCOMPARE(f.Listed(), (QList<const RowItem*>{a, a1, a2, b}));
        RowItem* a3 = f.tree.InsertItem(Cells({QStringLiteral("a3")}), a);
        f.tree.UpdateList();
        QCOMPARE(f.Listed(), (QList<const RowItem*>{a, a1, a2, b, a3}));
        f.list.Expand(0, false);
        f.list.Expand(0, true);
        QCOMPARE(f.Listed(), (QList<const RowItem*>{a, a1, a2, a3, b}));
    }

    // Rows with an icon go with all their listed children, wherever an update
    // put them; rows without an icon stay.
    void deleteSelected()
    {
        Fixture f;
        RowItem* ping = f.tree.InsertItem(Cells({QStringLiteral("host1")}, 0));
        f.tree.InsertItem(Cells({QStringLiteral("10.0.0.1"), QStringLiteral("32 bytes"), QStringLiteral("1 ms")}, 4), ping);
        RowItem* scan = f.tree.InsertItem(Cells({QStringLiteral("Scan 10.0.0.1 ......")}));
        f.tree.RebuildList();
        f.tree.InsertItem(Cells({QStringLiteral("late reply")}, 5), ping);
        f.tree.UpdateList();
        QCOMPARE(f.list.GetItemCount(), 4);

        f.list.SelectAll();
        f.list.DeleteSelected();
        QVERIFY(!f.list.IsDeleting());
        QCOMPARE(f.Listed(), QList<const RowItem*>{scan});
        QCOMPARE(f.tree.GetCount(), 1);
        f.tree.UpdateList();
        QCOMPARE(f.Listed(), QList<const RowItem*>{scan});
    }

    void dividerDoubleClickAndDragStoreWidths()
    {
        Fixture f;
        RowItem* top = f.tree.InsertItem(Cells({QStringLiteral("x"), QStringLiteral("a rather long host name"), QString()}, 3));
        f.tree.InsertItem(Cells({QStringLiteral("child text"), QStringLiteral("b"), QString()}), top);
        f.tree.RebuildList();
        const QFontMetrics metrics(f.list.font());
        QHeaderView* header = f.list.header();

        const int edge1 = header->sectionViewportPosition(1) + header->sectionSize(1) - 1;
        QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, QPoint(edge1, header->height() / 2));
        const int widest1 = metrics.horizontalAdvance(QStringLiteral("a rather long host name")) + 8;
        QCOMPARE(f.tree.GetColumnWidth(1), widest1);
        QCOMPARE(header->sectionSize(1), widest1);

        // Column 0: the child's indent against the top row's box and icon.
        f.list.AutoSizeColumn(0);
        const int child = metrics.horizontalAdvance(QStringLiteral("child text")) + 4 + 18;
        const int parent = metrics.horizontalAdvance(QStringLiteral("x")) + 4 + 20 + 14;
        QCOMPARE(f.tree.GetColumnWidth(0), std::max(child, parent));

        const int edge2 = header->sectionViewportPosition(2) + header->sectionSize(2) - 1;
        const int before = header->sectionSize(2);
        const int storedBefore = f.tree.GetColumnWidth(2);
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(edge2, 5));
        QTest::mouseMove(header->viewport(), QPoint(edge2 + 30, 5));
        QCOMPARE(f.tree.GetColumnWidth(2), storedBefore); // nothing stored mid-drag
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(edge2 + 30, 5));
        QCOMPARE(header->sectionSize(2), before + 30);
        QCOMPARE(f.tree.GetColumnWidth(2), before + 30);
    }

    // A row with fewer cells than columns is one text across the row, with
    // no column edges drawn through it.
    void oneTextRowHasNoVerticalLines()
    {
        Fixture f;
        f.tree.InsertItem(Cells({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
        f.tree.InsertItem(Cells({QStringLiteral("A long text running across every column of this table.")}));
        f.tree.InsertItem(Cells({QString(), QString(), QString()}));
        f.tree.InsertItem(Cells({QString()}));
        f.tree.RebuildList();
        f.list.header()->resizeSection(0, 60);
        QVERIFY(QTest::qWaitForWindowExposed(&f.list));

        const QImage image = f.list.viewport()->grab().toImage();
        const int edge = f.list.header()->sectionViewportPosition(0) + 59;
        const auto rowMid = [&](int row) { return f.list.visualRect(f.list.model()->index(row, 0)).center().y(); };
        const QColor base = f.list.palette().color(QPalette::Base);
        QVERIFY(image.pixelColor(edge, rowMid(2)) != base);  // full empty row: edge drawn
        QCOMPARE(image.pixelColor(edge, rowMid(3)), base);   // one-text empty row: none
        // The long text runs on past column 0.
        bool inked = false;
        for (int x = edge + 2; x < edge + 120 && !inked; ++x)
            for (int y = rowMid(1) - 3; y <= rowMid(1) + 3 && !inked; ++y)
                inked = image.pixelColor(x, y) != base;
        QVERIFY(inked);
    }

    // A row of a full table whose only text is a message too wide for the
    // first column runs across the table, uncut and with no edges through it;
    // one that fits, or that has other cells, keeps its columns.
    void messageRowRunsAcrossWhenItDoesNotFit()
    {
        Fixture f;
        f.tree.InsertItem(Cells({QStringLiteral("The Server service is not started."), QString(), QString()}));
        f.tree.InsertItem(Cells({QStringLiteral("ab"), QString(), QString()}));
        f.tree.InsertItem(Cells({QStringLiteral("The Server service is not started."), QStringLiteral("x"), QString()}));
        f.tree.RebuildList();
        f.list.header()->resizeSection(0, 60);
        f.list.header()->resizeSection(1, 200);
        QVERIFY(QTest::qWaitForWindowExposed(&f.list));

        const QImage image = f.list.viewport()->grab().toImage();
        const int edge = f.list.header()->sectionViewportPosition(0) + 59;
        const auto rowMid = [&](int row) { return f.list.visualRect(f.list.model()->index(row, 0)).center().y(); };
        const QColor base = f.list.palette().color(QPalette::Base);
        const auto inkedPast = [&](int row) {
            for (int x = edge + 2; x < edge + 150; ++x)
                for (int y = rowMid(row) - 3; y <= rowMid(row) + 3; ++y)
                    if (image.pixelColor(x, y) != base)
                        return true;
            return false;
        };
        QVERIFY(inkedPast(0));
        QCOMPARE(image.pixelColor(edge, rowMid(0) + 5), base);
        QVERIFY(!inkedPast(1));
        QVERIFY(image.pixelColor(edge, rowMid(1) + 5) != base);
        QVERIFY(image.pixelColor(edge, rowMid(2) + 5) != base);

        // Wide enough, the message stays in its column, edge and all.
        f.list.header()->resizeSection(0, 400);
        const QImage wide = f.list.viewport()->grab().toImage();
        QVERIFY(wide.pixelColor(f.list.header()->sectionViewportPosition(0) + 399, rowMid(0) + 5) != base);
    }
};

QTEST_MAIN(TestExListCtrl)
#include "tst_exlistctrl.moc"
