#pragma once

#include "pages/TableText.h"

#include <QDateTime>
#include <QString>

#include <functional>

class PageWorker;
class QIODevice;

// One pass of a page, written in the form the window's File > Save writes.
class PageSnapshot
{
public:
    enum class Result { Written, NotRead, WriteFailed };

    // What runs between the first pass and the table being written (waiting
    // for what the pass asked for off its thread); true when a second pass
    // is to be read, so that it shows what arrived meanwhile.
    using Settle = std::function<bool()>;

    // Runs the page's worker for one pass without a window (the page must
    // not be shown anywhere) and writes the head lines and the table.
    static Result Take(PageWorker& page, const QString& caption, QIODevice& out, const Settle& settle = {},
                       const QDateTime& now = QDateTime::currentDateTime());
    // The head lines and the table. False at the first failed write.
    static bool Write(const QString& caption, const QStringList& headers, const QList<TableText::Row>& rows,
                      QIODevice& out, const QDateTime& now = QDateTime::currentDateTime());
};
