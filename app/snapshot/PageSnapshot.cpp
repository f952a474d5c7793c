#include "PageSnapshot.h"

#include "history/DataTable.h"

#include "pages/InfoPage.h"
#include "pages/RowItem.h"
#include "pages/TableText.h"

#include <QIODevice>
#include <QStringList>

namespace {

bool WriteTree(const PageWorker& page, RowTree& tree, const PageSnapshot::Form& form, QIODevice& out,
               const QDateTime& now)
{
    QStringList headers;
    for (int col = 0; col < tree.GetColumnCount() - page.HiddenColumnCount(); ++col)
        headers << tree.GetColumnHeader(col);
    const QList<RowItem*> listed = tree.ListRows();
    QList<TableText::Row> rows;
    rows.reserve(listed.size());
    for (const RowItem* row : listed)
        rows.append({&row->Cells(), row->Indent()});
    return PageSnapshot::Write(form, headers, rows, out, now);
}

} // namespace

std::optional<PageSnapshot::Format> PageSnapshot::FormatNamed(const QString& name)
{
    if (name == u"text")
        return Format::Text;
    if (name == u"json")
        return Format::Json;
    if (name == u"csv")
        return Format::Csv;
    return std::nullopt;
}

bool PageSnapshot::Write(const Form& form, const QStringList& headers, const QList<TableText::Row>& rows,
                         QIODevice& out, const QDateTime& now)
{
    if (form.format == Format::Json)
        return DataTable::WriteJson(out, form.page, form.caption, now, headers, rows);
    if (form.format == Format::Csv)
        return DataTable::WriteCsv(out, headers, rows);
    for (const QString& part : TableText::FileHead(form.caption, now)) {
        const QByteArray bytes = part.toUtf8();
        if (out.write(bytes) != bytes.size())
            return false;
    }
    return TableText::Write(out, headers, rows);
}

RowTree& PageSnapshot::PassTree(PageWorker& page)
{
    auto* info = dynamic_cast<InfoPage*>(&page);
    return info ? info->GetWorkerTree() : page.GetDisplayTree();
}

PageSnapshot::Result PageSnapshot::Take(PageWorker& page, const Form& form, QIODevice& out, const Settle& settle,
                                        const QDateTime& now)
{
    auto* info = dynamic_cast<InfoPage*>(&page);
    if (!info)
        return Result::NotRead;
    // No list waits for the rows: the pass runs on this thread and the table
    // is written from the tree it filled, without a second copy of every row.
    RowTree& tree = info->GetWorkerTree();
    info->PrepareWorkerTree();
    if (!info->BuildPass(tree))
        return Result::NotRead;
    // A second pass that fails does so on its read, before it touches a
    // row: the first one's rows stand, as in the window.
    if (settle && settle())
        info->BuildPass(tree);
    return WriteTree(page, tree, form, out, now) ? Result::Written : Result::WriteFailed;
}
