#include "history/DataTable.h"

#include "pages/OutputList.h"
#include "pages/PageWorker.h"
#include "pages/RowCells.h"
#include "pages/RowItem.h"

#include <QIODevice>
#include <QRegularExpression>

namespace {

const QString kParent = QStringLiteral("Parent");
// Beyond this a double, and so many JSON readers, loses whole numbers.
constexpr qint64 kLargestExact = qint64(1) << 53;
// Written in pieces of about this size, so that a big table is never held twice.
constexpr qsizetype kFlushBytes = 1 << 16;

QString CellText(const RowCells& cells, int col)
{
    return col < cells.ColumnCount() ? cells.Text(col) : QString();
}

void AppendEscape(QByteArray& out, char16_t unit)
{
    static const char kHex[] = "0123456789ABCDEF";
    const char escape[] = {'\\', 'u', kHex[(unit >> 12) & 0xF], kHex[(unit >> 8) & 0xF], kHex[(unit >> 4) & 0xF],
                           kHex[unit & 0xF]};
    out.append(escape, sizeof escape);
}

// A JSON string. Characters that are not printable (controls, direction
// overrides, DEL) are \u escapes: the same JSON, and nothing a terminal
// acts on. The document has no other text of the cells' own.
void AppendString(QByteArray& out, QStringView text)
{
    // Most cells are plain ASCII: copied in one go.
    const qsizetype start = out.size();
    out.resize(start + text.size() + 2);
    char* bytes = out.data() + start;
    *bytes++ = '"';
    qsizetype plain = 0;
    for (; plain < text.size(); ++plain) {
        const char16_t c = text[plain].unicode();
        if (c < 0x20 || c >= 0x7F || c == u'"' || c == u'\\')
            break;
        bytes[plain] = char(c);
    }
    if (plain == text.size()) {
        bytes[plain] = '"';
        return;
    }
    out.resize(start + 1 + plain);
    for (qsizetype i = plain; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x20 && c < 0x7F) {
            if (c == u'"' || c == u'\\')
                out += '\\';
            out += char(c);
            continue;
        }
        if (c == u'\n') {
            out += "\\n";
            continue;
        }
        if (c < 0x80) {
            AppendEscape(out, c);
            continue;
        }
        char32_t code = c;
        qsizetype units = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c, text[i + 1].unicode());
            units = 2;
        }
        if (QChar::isPrint(code) && !QChar::isSurrogate(code)) {
            out += QStringView(text.data() + i, units).toUtf8();
        } else {
            for (qsizetype u = 0; u < units; ++u)
                AppendEscape(out, text[i + u].unicode());
        }
        i += units - 1;
    }
    out += '"';
}

void AppendCell(QByteArray& out, QStringView text)
{
    if (const std::optional<qint64> number = DataTable::NumberOf(text))
        out += QByteArray::number(*number);
    else
        AppendString(out, text);
}

// The document's text, written out as it grows.
class JsonOut
{
public:
    explicit JsonOut(QIODevice& device) : m_device(device) { m_bytes.reserve(kFlushBytes * 2); }
    QByteArray& Bytes() { return m_bytes; }
    bool Flush(bool always = false)
    {
        if (!m_ok || (!always && m_bytes.size() < kFlushBytes))
            return m_ok;
        m_ok = m_device.write(m_bytes) == m_bytes.size();
        m_bytes.clear();
        return m_ok;
    }

private:
    QIODevice& m_device;
    QByteArray m_bytes;
    bool m_ok = true;
};

// The columns a row object has, each header once: a repeated header names
// its last column, as an object keeps the last value given to a name.
QList<int> MemberColumns(const QStringList& headers)
{
    QList<int> columns;
    for (int col = 0; col < headers.size(); ++col) {
        const qsizetype earlier = headers.indexOf(headers[col]);
        if (earlier < col)
            columns[columns.indexOf(int(earlier))] = col;
        else
            columns << col;
    }
    return columns;
}

// The rows from `at` on that are at `indent` or deeper, one object a line,
// a row's deeper rows nested in its "children".
// Each member's name, quoted, with the ": " after it.
QList<QByteArray> MemberNames(const QStringList& headers, const QList<int>& columns)
{
    QList<QByteArray> names;
    for (int col : columns) {
        QByteArray name;
        AppendString(name, headers[col]);
        names << name + ": ";
    }
    return names;
}

bool WriteRows(JsonOut& json, const QList<TableText::Row>& rows, qsizetype& at, int indent,
               const QList<QByteArray>& names, const QList<int>& columns, int depth)
{
    const QByteArray margin(4 * depth, ' ');
    bool first = true;
    while (at < rows.size() && rows[at].indent >= indent) {
        QByteArray& out = json.Bytes();
        out += first ? "\n" : ",\n";
        first = false;
        out += margin;
        out += '{';
        const RowCells& cells = *rows[at].cells;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            if (i > 0)
                out += ", ";
            out += names[i];
            AppendCell(out, columns[i] < cells.ColumnCount() ? QStringView(cells.Text(columns[i])) : QStringView());
        }
        const int level = rows[at].indent;
        ++at;
        if (at < rows.size() && rows[at].indent > level) {
            out += columns.isEmpty() ? "\"children\": [" : ", \"children\": [";
            if (!WriteRows(json, rows, at, level + 1, names, columns, depth + 1))
                return false;
            json.Bytes() += '\n' + margin + ']';
        }
        json.Bytes() += '}';
        if (!json.Flush())
            return false;
    }
    return true;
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
    for (int col = 0; col < tree.GetColumnCount() - page.HiddenColumnCount(); ++col)
        table.headers << tree.GetColumnHeader(col);
    table.rows.reserve(list.GetItemCount());
    for (const RowItem* row : list.Items())
        table.rows.append({&row->Cells(), row->Indent()});
    return table;
}

std::optional<qint64> NumberOf(QStringView cell)
{
    // "-?(0|[1-9][0-9]{0,15})" or "[1-9][0-9]{0,2}(,[0-9]{3}){1,5}": no
    // leading zeros, since such a cell is a code or a name, not a count.
    const qsizetype size = cell.size();
    if (size == 0 || size > 23)
        return std::nullopt;
    const bool negative = cell[0] == u'-';
    const qsizetype begin = negative ? 1 : 0;
    if (begin == size || cell[begin] < u'0' || cell[begin] > u'9' || (cell[begin] == u'0' && size > begin + 1))
        return std::nullopt;
    qint64 value = 0;
    qsizetype digits = 0;
    qsizetype lastComma = -1;
    for (qsizetype i = begin; i < size; ++i) {
        const QChar c = cell[i];
        if (c == u',') {
            // Groups of three after a first group of one to three, never with a sign.
            if (negative || (lastComma < 0 ? i - begin > 3 : i - lastComma != 4))
                return std::nullopt;
            lastComma = i;
            continue;
        }
        if (c < u'0' || c > u'9' || ++digits > 16)
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    if (lastComma >= 0 && size - lastComma != 4)
        return std::nullopt;
    if (value > kLargestExact)
        return std::nullopt;
    return negative ? -value : value;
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
    JsonOut json(out);
    QByteArray& head = json.Bytes();
    head += "{\n    \"schema\": " + QByteArray::number(kJsonSchema) + ",\n    \"page\": ";
    AppendString(head, page);
    head += ",\n    \"caption\": ";
    AppendString(head, caption);
    head += ",\n    \"time\": ";
    AppendString(head, IsoTime(now));
    head += ",\n    \"columns\": [";
    for (qsizetype col = 0; col < headers.size(); ++col) {
        head += col > 0 ? ", " : "";
        AppendString(head, headers[col]);
    }
    head += "],\n    \"rows\": [";
    const QList<int> columns = MemberColumns(headers);
    const QList<QByteArray> names = MemberNames(headers, columns);
    qsizetype at = 0;
    // A list never starts deeper than its first level, but a caller's rows may.
    while (at < rows.size()) {
        if (at > 0)
            json.Bytes() += ',';
        if (!WriteRows(json, rows, at, rows[at].indent, names, columns, 2))
            return false;
    }
    json.Bytes() += rows.isEmpty() ? "]\n}\n" : "\n    ]\n}\n";
    return json.Flush(true);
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
