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

std::int64_t SnmpCounters::Value(const QByteArray& section, const QByteArray& column) const
{
    return m_values.value(section).value(column, 0);
}
