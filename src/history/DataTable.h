#pragma once

#include "pages/TableText.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class OutputList;
class PageWorker;
class QIODevice;

// A page's table as data for other programs, beside the text form of
// File > Save: JSON and CSV. Rows come as the list shows them, each child
// row right after its parent with one more indent level.
namespace DataTable {

// Raised when the JSON form changes in a way a reader would notice.
inline constexpr int kJsonSchema = 1;

// One object: schema, page, caption, time (ISO 8601 with its offset),
// columns, and rows as objects keyed by column, a row's children nested in
// its "children". Whole numbers are JSON numbers, every other cell (addresses
// too) a string. Characters a terminal would act on are written as \u
// escapes, so the text is safe to show and still the same JSON.
bool WriteJson(QIODevice& out, const QString& page, const QString& caption, const QDateTime& now,
               const QStringList& headers, const QList<TableText::Row>& rows);

// RFC 4180: CR LF line ends, one header line, fields quoted where they hold a
// comma, a quote or a line end. A first column "Parent" holds the first cell
// of a child row's parent, empty for a top-level row.
bool WriteCsv(QIODevice& out, const QStringList& headers, const QList<TableText::Row>& rows);

// A page's table as its list shows it: the page's headers and the listed
// rows. The caller holds the page's update lock while it uses the rows.
struct Listed
{
    QStringList headers;
    QList<TableText::Row> rows;
};
Listed ListedRows(PageWorker& page, const OutputList& list);

// The value of a cell that is a whole number ("80", "-1", "65,535"), which
// JSON can carry exactly; nullopt for any other text.
std::optional<qint64> NumberOf(QStringView cell);

// "2026-12-13T14:05:09+01:00".
QString IsoTime(const QDateTime& time);

} // namespace DataTable
