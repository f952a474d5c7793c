#include "pages/RowOrder.h"

#include "pages/RowItem.h"

#include <QHash>

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <variant>

namespace {

using Address = std::array<unsigned char, 17>; // family first, then the bytes

// The value a cell sorts by; the alternatives' order is the kinds' order.
using Value = std::variant<double, Address, QString>;

Value ValueOf(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty() && trimmed.size() < 40) {
        QString digits = trimmed;
        if (digits.contains(u',') && !digits.contains(u'.'))
            digits.remove(u',');
        bool number = false;
        const double value = digits.toDouble(&number);
        if (number)
            return value;
        const QByteArray latin = trimmed.toLatin1();
        Address address{};
        if (inet_pton(AF_INET, latin.constData(), address.data() + 1) == 1) {
            address[0] = 4;
            return address;
        }
        if (inet_pton(AF_INET6, latin.constData(), address.data() + 1) == 1) {
            address[0] = 6;
            return address;
        }
    }
    return text;
}

std::weak_ordering CompareValues(const Value& left, const Value& right)
{
    if (left.index() != right.index())
        return left.index() <=> right.index();
    if (const auto* a = std::get_if<double>(&left)) {
        const double b = std::get<double>(right);
        return *a < b ? std::weak_ordering::less : b < *a ? std::weak_ordering::greater : std::weak_ordering::equivalent;
    }
    if (const auto* a = std::get_if<Address>(&left))
        return *a <=> std::get<Address>(right);
    const int order = QString::compare(std::get<QString>(left), std::get<QString>(right), Qt::CaseInsensitive);
    return order <=> 0;
}

} // namespace

std::weak_ordering RowOrder::Compare(const QString& left, const QString& right)
{
    return CompareValues(ValueOf(left), ValueOf(right));
}

QList<RowItem*> RowOrder::Sorted(const QList<RowItem*>& rows, int column, bool descending)
{
    // Each listed row under its nearest listed parent (the root for none).
    QHash<const RowItem*, bool> listed;
    listed.reserve(rows.size());
    for (const RowItem* row : rows)
        listed.insert(row, true);
    QHash<const RowItem*, QList<RowItem*>> children;
    QHash<const RowItem*, Value> values;
    values.reserve(rows.size());
    for (RowItem* row : rows) {
        const RowItem* parent = row->Parent();
        while (parent && parent != ROW_ROOT && !listed.contains(parent))
            parent = parent->Parent();
        children[parent && parent != ROW_ROOT ? parent : nullptr].append(row);
        values.insert(row, ValueOf(row->Cells().Text(column)));
    }
    for (auto& siblings : children) {
        std::stable_sort(siblings.begin(), siblings.end(), [&values, descending](RowItem* a, RowItem* b) {
            const std::weak_ordering order = CompareValues(values.value(a), values.value(b));
            return descending ? order > 0 : order < 0;
        });
    }
    QList<RowItem*> sorted;
    sorted.reserve(rows.size());
    // Depth first without recursion: a deep tree cannot exhaust the stack.
    QList<std::pair<const QList<RowItem*>*, qsizetype>> stack{{&children[nullptr], 0}};
    while (!stack.isEmpty()) {
        auto& [siblings, next] = stack.last();
        if (next == siblings->size()) {
            stack.removeLast();
            continue;
        }
        RowItem* row = (*siblings)[next++];
        sorted.append(row);
        if (const auto found = children.constFind(row); found != children.constEnd())
            stack.append({&found.value(), 0});
    }
    return sorted;
}
