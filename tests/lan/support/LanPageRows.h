#pragma once

#include "lan/SharedResourcePages.h"
#include "pages/PageCatalogue.h"
#include "pages/RowTree.h"
#include "pages/support/TestList.h"

#include <QStringList>
#include <QTest>

// A LAN page made as the catalogue makes it, with its line's columns.
template <class Page>
PagePtrOf<Page> ListedLanPage(const PlatformModules& modules)
{
    auto page = MakePage<Page>(modules);
    PageCatalogue catalogue;
    AddSharedResourcePages(catalogue, modules);
    page->SetColumns(catalogue.Find(page->PageId())->columns);
    return page;
}

// Every row of `tree`, children after their parent and marked "> ", as
// "image: cell | cell ...", trailing empty cells left out.
inline QStringList TreeRows(RowTree& tree, RowItem* parent = ROW_ROOT, const QString& indent = {})
{
    QStringList rows;
    for (RowItem* row = tree.GetChildItem(parent); row; row = tree.GetNextSiblingItem(row)) {
        QStringList cells;
        for (int col = 0; col < tree.GetColumnCount(); ++col)
            cells << tree.GetItemText(row, col);
        while (!cells.isEmpty() && cells.last().isEmpty())
            cells.removeLast();
        rows << indent + QString::number(tree.GetItemImage(row)) + QStringLiteral(": ") + cells.join(QStringLiteral(" | "));
        rows << TreeRows(tree, row, indent + QStringLiteral("> "));
    }
    return rows;
}

// One pass of `page` into a fresh tree of its columns, on this thread.
template <class Page>
QStringList OnePass(Page& page, bool* passed = nullptr)
{
    RowTree tree;
    page.PrepareTree(tree);
    const bool ok = page.BuildPass(tree);
    if (passed)
        *passed = ok;
    QStringList rows = TreeRows(tree);
    tree.DiscardChanges();
    return rows;
}

// Shows `page` in `list` until its first pass is on display, then hides it.
inline bool ShowFirstPass(PageWorker& page, TestList& list)
{
    page.Attach(&list);
    const bool shown = QTest::qWaitFor([&] {
        auto lock = page.LockUpdate();
        return page.GetDisplayTree().GetCount() > 0;
    });
    page.Detach();
    return QTest::qWaitFor([&] { return !page.IsBusy(); }) && shown;
}
