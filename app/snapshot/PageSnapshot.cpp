#include "PageSnapshot.h"

#include "history/DataTable.h"

#include "pages/PageWorker.h"
#include "pages/OnePass.h"
#include "pages/OutputList.h"
#include "pages/RowItem.h"
#include "pages/TableText.h"

#include <QIODevice>
#include <QStringList>

namespace {

bool WriteListed(PageWorker& page, const OutputList& list, const PageSnapshot::Form& form, QIODevice& out,
                 const QDateTime& now)
{
    auto lock = page.LockUpdate();
    const DataTable::Listed table = DataTable::ListedRows(page, list);
    return PageSnapshot::Write(form, table.headers, table.rows, out, now);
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

PageSnapshot::Result PageSnapshot::Take(PageWorker& page, const Form& form, QIODevice& out, const Settle& settle,
                                        const QDateTime& now)
{
    OutputList list;
    Result result = Result::NotRead;
    const bool read = OnePass::Run(page, list);
    // A failed second pass keeps the first one's rows, as the window does.
    if (read && settle && settle())
        OnePass::Run(page, list);
    if (read)
        result = WriteListed(page, list, form, out, now) ? Result::Written : Result::WriteFailed;
    page.Detach();
    return result;
}
