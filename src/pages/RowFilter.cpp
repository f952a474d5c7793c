#include "pages/RowFilter.h"

#include "pages/RowItem.h"

QList<bool> RowFilter::Shown(const QList<RowItem*>& rows, const QString& text)
{
    QList<bool> shown(rows.size(), text.isEmpty());
    if (text.isEmpty())
        return shown;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (shown[i])
            continue;
        const RowCells& cells = rows[i]->Cells();
        bool match = false;
        for (int col = 0; col < cells.ColumnCount() && !match; ++col)
            match = cells.Text(col).contains(text, Qt::CaseInsensitive);
        if (!match)
            continue;
        shown[i] = true;
        for (const RowItem* parent = rows[i]->Parent(); parent && parent != ROW_ROOT; parent = parent->Parent()) {
            const int at = parent->ListIndex();
            if (at < 0 || at >= rows.size() || rows[at] != parent || shown[at])
                break; // not listed, or kept already with its own parents
            shown[at] = true;
        }
    }
    return shown;
}
