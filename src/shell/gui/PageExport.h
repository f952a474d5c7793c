#pragma once

#include <QDateTime>
#include <QString>

class OutputList;
class PageWorker;
class QIODevice;

// File > Export: the shown page's table as data, in the form the snapshot
// program's --format json and csv write it.
namespace PageExport {

enum class Format { Json, Csv };

// The rows as `list` shows them, under `page`'s headers; false at the first
// failed write.
bool Write(PageWorker& page, const OutputList& list, const QString& pageName, const QString& caption, Format format,
           QIODevice& out, const QDateTime& now = QDateTime::currentDateTime());

} // namespace PageExport
