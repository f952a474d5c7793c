#include "pages/TableText.h"

#include "pages/RowCells.h"
#include "util/StringTable.h"

#include <QIODevice>
#include <QLocale>

#include <algorithm>

namespace {

constexpr int kProgramNameId = 128;
// Column 0 is measured with the list's pixel indent per level but written
// with four blanks per level: the extra width is part of the file form.
constexpr int kMeasureIndent = 16;
constexpr int kWriteIndent = 4;
const QString kGap = QStringLiteral("    ");
const QString kLineEnd = QStringLiteral("\r\n");

QString Padded(const QString& text, int width)
{
    return text.leftJustified(width, u' ', false);
}

bool WriteText(QIODevice& file, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return file.write(bytes) == bytes.size();
}

// The standard asctime form with a two-digit day, in English whatever the
// user's locale. Without asctime's own line feed: a bare LF before the CR LF
// pair would be the file's only line end of another kind.
QString AscTime(const QDateTime& time)
{
    return QLocale::c().toString(time, QStringLiteral("ddd MMM dd HH:mm:ss yyyy"));
}

} // namespace

QStringList TableText::FileHead(const QString& caption, const QDateTime& now)
{
    return {LoadString(kProgramNameId) + kLineEnd + kLineEnd, caption + kLineEnd,
            AscTime(now) + kLineEnd + kLineEnd, caption + kLineEnd + kLineEnd};
}

bool TableText::Write(QIODevice& file, const QStringList& headers, const QList<Row>& rows)
{
    const int columns = static_cast<int>(headers.size());
    QList<int> widths(columns);
    for (int col = 0; col < columns; ++col)
        widths[col] = static_cast<int>(headers[col].size());
    for (const Row& row : rows) {
        const int cells = std::min(row.cells->ColumnCount(), columns);
        for (int col = 0; col < cells; ++col) {
            int needed = static_cast<int>(row.cells->Text(col).size());
            if (col == 0)
                needed += kMeasureIndent * row.indent;
            widths[col] = std::max(widths[col], needed);
        }
    }

    QString head;
    QString rule;
    for (int col = 0; col < columns; ++col) {
        const bool last = col + 1 == columns;
        head += last ? headers[col] : Padded(headers[col], widths[col]) + kGap;
        rule += QString(widths[col], u'=') + (last ? QString() : QStringLiteral("===="));
    }
    if (!WriteText(file, head + kLineEnd + rule + kLineEnd))
        return false;

    for (const Row& row : rows) {
        const RowCells& cells = *row.cells;
        QString line = kGap.repeated(row.indent);
        const int count = std::min(cells.ColumnCount(), columns);
        for (int col = 0; col < count; ++col) {
            if (col == 0)
                line += Padded(cells.Text(0), widths[0] - kWriteIndent * row.indent) + kGap;
            else if (col + 1 == count)
                line += cells.Text(col);
            else
                line += Padded(cells.Text(col), widths[col]) + kGap;
        }
        if (!WriteText(file, line + kLineEnd))
            return false;
    }
    return true;
}
