#include "shell/gui/PageExport.h"

#include "history/DataTable.h"
#include "pages/PageWorker.h"

bool PageExport::Write(PageWorker& page, const OutputList& list, const QString& pageName, const QString& caption,
                       Format format, QIODevice& out, const QDateTime& now)
{
    auto lock = page.LockUpdate();
    const DataTable::Listed table = DataTable::ListedRows(page, list);
    return format == Format::Json ? DataTable::WriteJson(out, pageName, caption, now, table.headers, table.rows)
                                  : DataTable::WriteCsv(out, table.headers, table.rows);
}
