#pragma once

#include <QList>
#include <QString>

class RowItem;

// Which listed rows a filter text leaves: a row with a cell that contains
// the text (case-insensitive), and every listed row above it in the tree, so
// that a child that matches is never shown without its parents.
class RowFilter
{
public:
    // `rows`: the output list's rows in list order, each with its list
    // index. One flag per row, true: shown. An empty text shows every row.
    static QList<bool> Shown(const QList<RowItem*>& rows, const QString& text);
};
