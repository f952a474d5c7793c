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
    auto lock = page.LockUpdate();
    const RowTree& tree = page.GetDisplayTree();
    QStringList headers;
    for (int col = 0; col < tree.GetColumnCount(); ++col)
        headers << tree.GetColumnHeader(col);
    QList<TableText::Row> rows;
    rows.reserve(list.GetItemCount());
    for (const RowItem* row : list.Items())
        rows.append({&row->Cells(), row->Indent()});
    return PageSnapshot::Write(caption, headers, rows, out, now);
}

} // namespace

bool PageSnapshot::Write(const QString& caption, const QStringList& headers, const QList<TableText::Row>& rows,
                         QIODevice& out, const QDateTime& now)
{
    for (const QString& part : TableText::FileHead(caption, now)) {
        const QByteArray bytes = part.toUtf8();
        if (out.write(bytes) != bytes.size())
            return false;
    }
    return TableText::Write(out, headers, rows);
}

PageSnapshot::Result PageSnapshot::Take(PageWorker& page, const QString& caption, QIODevice& out, const Settle& settle,
                                        const QDateTime& now)
{
    OutputList list;
    Result result = Result::NotRead;
    const bool read = OnePass::Run(page, list);
    // A failed second pass keeps the first one's rows, as the window does.
    if (read && settle && settle())
        OnePass::Run(page, list);
    if (read)
        result = WriteListed(page, list, caption, out, now) ? Result::Written : Result::WriteFailed;
    page.Detach();
    return result;
}
