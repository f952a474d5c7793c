#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class QIODevice;
class RowCells;

// The saved-file form of a page: the lines before the table and the
// fixed-width table itself. The window's Save and the snapshot program both
// write through here, so the two files never drift apart.
namespace TableText {

// One listed row: its cells and the indent level it was listed with.
struct Row
{
    const RowCells* cells;
    int indent;
};

// Program name, caption, time (asctime form), caption again: one string per
// write, CR LF line ends.
QStringList FileHead(const QString& caption, const QDateTime& now);

// Header and "=" rule line in one write, then one write per row. False at the
// first failed write (the file then stays incomplete).
bool Write(QIODevice& file, const QStringList& headers, const QList<Row>& rows);

} // namespace TableText
