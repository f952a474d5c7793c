#pragma once

#include "pages/TableText.h"

#include <QDateTime>
#include <QString>

class PageWorker;
class QIODevice;

// One pass of a page, written in the form the window's File > Save writes.
class PageSnapshot
{
public:
    enum class Result { Written, NotRead, WriteFailed };

    // Runs the page's worker for one pass without a window (the page must
    // not be shown anywhere) and writes the head lines and the table.
    static Result Take(PageWorker& page, const QString& caption, QIODevice& out,
                       const QDateTime& now = QDateTime::currentDateTime());
    // The head lines and the table. False at the first failed write.
    static bool Write(const QString& caption, const QStringList& headers, const QList<TableText::Row>& rows,
                      QIODevice& out, const QDateTime& now = QDateTime::currentDateTime());
};
