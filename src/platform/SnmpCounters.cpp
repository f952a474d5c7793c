#include "platform/SnmpCounters.h"

#include <QList>

SnmpCounters SnmpCounters::Parse(QByteArrayView text)
{
    // Each section is a pair of lines: "Ip: Forwarding DefaultTTL ..." and
    // "Ip: 1 64 ...".
    SnmpCounters counters;
    const QList<QByteArray> lines = text.toByteArray().split('\n');
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const QList<QByteArray> names = lines[i].simplified().split(' ');
        const QList<QByteArray> values = lines[i + 1].simplified().split(' ');
        if (names.size() < 2 || names.size() != values.size() || names[0] != values[0] || !names[0].endsWith(':'))
            continue;
        bool numeric = true;
        QHash<QByteArray, std::int64_t> section;
        for (qsizetype column = 1; column < names.size() && numeric; ++column)
            section.insert(names[column], values[column].toLongLong(&numeric));
        if (!numeric)
            continue;
        counters.m_values.insert(names[0].chopped(1), section);
        ++i;
    }
    return counters;
}

SnmpCounters SnmpCounters::ParseSnmp6(QByteArrayView text)
{
    SnmpCounters counters;
    for (const QByteArray& line : text.toByteArray().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        const qsizetype six = fields.size() == 2 ? fields[0].indexOf('6') : -1;
        bool numeric = false;
        const std::int64_t value = six > 0 ? fields[1].toLongLong(&numeric) : 0;
        if (numeric && six + 1 < fields[0].size())
            counters.m_values[fields[0].first(six + 1)].insert(fields[0].sliced(six + 1), value);
    }
    return counters;
}

std::int64_t SnmpCounters::Value(const QByteArray& section, const QByteArray& column) const
{
    return m_values.value(section).value(column, 0);
}
