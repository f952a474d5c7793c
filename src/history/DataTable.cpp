#include "history/DataTable.h"

#include "pages/OutputList.h"
#include "pages/PageWorker.h"
#include "pages/RowCells.h"
#include "pages/RowItem.h"

#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

const QString kChildren = QStringLiteral("children");
const QString kParent = QStringLiteral("Parent");
// Beyond this a double, and so many JSON readers, loses whole numbers.
constexpr qint64 kLargestExact = qint64(1) << 53;

QString CellText(const RowCells& cells, int col)
{
    return col < cells.ColumnCount() ? cells.Text(col) : QString();
}

QJsonObject RowObject(const RowCells& cells, const QStringList& headers)
{
    QJsonObject object;
    for (int col = 0; col < headers.size(); ++col) {
        const QString text = CellText(cells, col);
        if (const std::optional<qint64> number = DataTable::NumberOf(text))
            object.insert(headers[col], *number);
        else
            object.insert(headers[col], text);
    }
    return object;
}

// The rows from `at` on that are at `indent` or deeper, each with the deeper
// rows right after it as its children. A row deeper than the one before it
// by more than one level is taken as that row's child all the same.
QJsonArray RowArray(const QList<TableText::Row>& rows, qsizetype& at, int indent, const QStringList& headers)
{
    QJsonArray array;
    while (at < rows.size() && rows[at].indent >= indent) {
        QJsonObject object = RowObject(*rows[at].cells, headers);
        const int level = rows[at].indent;
        ++at;
        if (at < rows.size() && rows[at].indent > level)
            object.insert(kChildren, RowArray(rows, at, level + 1, headers));
        array.append(object);
    }
    return array;
}

// Characters that are not printable (direction overrides, C1 controls, DEL)
// as \u escapes: the same JSON, and nothing a terminal acts on. Outside
// strings the document has only printable ASCII and line ends, and the
// characters a JSON string must escape are escaped already.
QByteArray Printable(const QByteArray& json)
{
    const QList<uint> codes = QString::fromUtf8(json).toUcs4();
    QString out;
    out.reserve(json.size());
    const auto escape = [&out](uint unit) {
        out += QStringLiteral("\\u") + QString::number(unit, 16).toUpper().rightJustified(4, u'0');
    };
    for (const uint c : codes) {
        if (c == u'\n' || QChar::isPrint(c)) {
            const char32_t code = c;
            out += QString::fromUcs4(&code, 1);
        } else if (QChar::requiresSurrogates(c)) {
            escape(QChar::highSurrogate(c));
            escape(QChar::lowSurrogate(c));
        } else {
            escape(c);
        }
    }
    return out.toUtf8();
}

QString CsvField(const QString& text)
{
    static const QRegularExpression kNeedsQuotes(QStringLiteral("[,\"\r\n]"));
    if (!text.contains(kNeedsQuotes))
        return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

bool WriteLine(QIODevice& out, const QStringList& fields)
{
    QStringList quoted;
    quoted.reserve(fields.size());
    for (const QString& field : fields)
        quoted << CsvField(field);
    const QByteArray line = quoted.join(u',').toUtf8() + "\r\n";
    return out.write(line) == line.size();
}

} // namespace

namespace DataTable {

Listed ListedRows(PageWorker& page, const OutputList& list)
{
    const RowTree& tree = page.GetDisplayTree();
    Listed table;
    for (int col = 0; col < tree.GetColumnCount(); ++col)
        table.headers << tree.GetColumnHeader(col);
    table.rows.reserve(list.GetItemCount());
    for (const RowItem* row : list.Items())
        table.rows.append({&row->Cells(), row->Indent()});
    return table;
}

std::optional<qint64> NumberOf(const QString& cell)
{
    // No leading zeros: such a cell is a code or a name, not a count.
    static const QRegularExpression kWhole(QStringLiteral("^(-?(0|[1-9][0-9]{0,15})|[1-9][0-9]{0,2}(,[0-9]{3}){1,5})$"));
    if (!kWhole.match(cell).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = QString(cell).remove(u',').toLongLong(&ok);
    if (!ok || value > kLargestExact || value < -kLargestExact)
        return std::nullopt;
    return value;
}

QString IsoTime(const QDateTime& time)
{
    const int offset = time.offsetFromUtc();
    const int minutes = (offset < 0 ? -offset : offset) / 60;
    return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + (offset < 0 ? u'-' : u'+')
           + QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QChar(u'0')).arg(minutes % 60, 2, 10, QChar(u'0'));
}

bool WriteJson(QIODevice& out, const QString& page, const QString& caption, const QDateTime& now,
               const QStringList& headers, const QList<TableText::Row>& rows)
{
    QJsonObject document;
    document.insert(QStringLiteral("schema"), kJsonSchema);
    document.insert(QStringLiteral("page"), page);
    document.insert(QStringLiteral("caption"), caption);
    document.insert(QStringLiteral("time"), IsoTime(now));
    document.insert(QStringLiteral("columns"), QJsonArray::fromStringList(headers));
    qsizetype at = 0;
    QJsonArray top;
    // A list never starts deeper than its first level, but a caller's rows may.
    while (at < rows.size()) {
        const QJsonArray some = RowArray(rows, at, rows[at].indent, headers);
        for (const QJsonValue& row : some)
            top.append(row);
    }
    document.insert(QStringLiteral("rows"), top);
    const QByteArray bytes = Printable(QJsonDocument(document).toJson(QJsonDocument::Indented));
    return out.write(bytes) == bytes.size();
}

bool WriteCsv(QIODevice& out, const QStringList& headers, const QList<TableText::Row>& rows)
{
    if (!WriteLine(out, QStringList{kParent} + headers))
        return false;
    // The first cell of the last row seen at each level: a child's parent.
    QStringList keys;
    for (const TableText::Row& row : rows) {
        const int indent = qMax(0, row.indent);
        const QString parent = indent > 0 && indent - 1 < keys.size() ? keys[indent - 1] : QString();
        QStringList fields{parent};
        for (int col = 0; col < headers.size(); ++col)
            fields << CellText(*row.cells, col);
        if (!WriteLine(out, fields))
            return false;
        keys.resize(indent + 1);
        keys[indent] = CellText(*row.cells, 0);
    }
    return true;
}

} // namespace DataTable
