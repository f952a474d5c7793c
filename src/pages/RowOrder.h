#pragma once

#include <QList>
#include <QString>

#include <compare>

class RowItem;

// The listed rows sorted by one column, each row's listed children right
// under it, sorted the same way among themselves. Cells compare by value:
// numbers (with or without thousands separators) as numbers, IPv4 and IPv6
// addresses as addresses, anything else as text; numbers come before
// addresses, addresses before text. Equal cells keep their list order.
class RowOrder
{
public:
    static QList<RowItem*> Sorted(const QList<RowItem*>& rows, int column, bool descending);

    // How two cell texts compare (exposed for tests).
    static std::weak_ordering Compare(const QString& left, const QString& right);
};
