#pragma once

#include "pages/TableText.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

class PageWorker;
class RowTree;
class QIODevice;

// One pass of a page, written in the form the window's File > Save writes,
// or as data (JSON, CSV).
class PageSnapshot
{
public:
    enum class Result { Written, NotRead, WriteFailed };
    enum class Format { Text, Json, Csv };

    // What a table is written as, and what it is named by.
    struct Form
    {
        QString page;    // as the command line names it: "Connections/TCP", "Ping"
        QString caption; // "folder - item", as the view's caption
        Format format = Format::Text;
    };
    // "text", "json" or "csv"; nullopt for anything else.
    static std::optional<Format> FormatNamed(const QString& name);

    // What runs between the first pass and the table being written (waiting
    // for what the pass asked for off its thread); true when a second pass
    // is to be read, so that it shows what arrived meanwhile.
    using Settle = std::function<bool()>;

    // Runs one pass of an information page on this thread, without a window
    // (the page must not be shown or started anywhere), and writes the head
    // lines and the table.
    static Result Take(PageWorker& page, const Form& form, QIODevice& out, const Settle& settle = {},
                       const QDateTime& now = QDateTime::currentDateTime());
    // The tree Take wrote the page's rows from.
    static RowTree& PassTree(PageWorker& page);
    // The head lines and the table, or the data form. False at the first
    // failed write.
    static bool Write(const Form& form, const QStringList& headers, const QList<TableText::Row>& rows,
                      QIODevice& out, const QDateTime& now = QDateTime::currentDateTime());
};
