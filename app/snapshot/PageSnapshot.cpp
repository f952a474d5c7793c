#include "PageSnapshot.h"

#include "pages/PageWorker.h"
#include "pages/OnePass.h"
#include "pages/OutputList.h"
#include "pages/RowItem.h"
#include "pages/TableText.h"

#include <QIODevice>
#include <QStringList>

namespace {

bool WriteListed(PageWorker& page, const OutputList& list, const QString& caption, QIODevice& out,
                 const QDateTime& now)
{
    for (const QString& part : TableText::FileHead(caption, now)) {
        const QByteArray bytes = part.toUtf8();
        if (out.write(bytes) != bytes.size())
            return false;
    }
    auto lock = page.LockUpdate();
    const RowTree& tree = page.GetDisplayTree();
    QStringList headers;
    for (int col = 0; col < tree.GetColumnCount(); ++col)
        headers << tree.GetColumnHeader(col);
    QList<TableText::Row> rows;
    rows.reserve(list.GetItemCount());
    for (int i = 0; i < list.GetItemCount(); ++i) {
        const RowItem* row = list.ItemRow(i);
        rows.append({&row->Cells(), row->Indent()});
    }
    return TableText::Write(out, headers, rows);
}

} // namespace

PageSnapshot::Result PageSnapshot::Take(PageWorker& page, const QString& caption, QIODevice& out, const QDateTime& now)
{
    OutputList list;
    Result result = Result::NotRead;
    if (OnePass::Run(page, list))
        result = WriteListed(page, list, caption, out, now) ? Result::Written : Result::WriteFailed;
    page.Detach();
    return result;
}
