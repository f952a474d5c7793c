#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>

#include <cstdint>

// The counters of /proc/net/snmp by section and column name ("Ip",
// "InReceives"). Columns come and go between kernel versions, so nothing is
// read by position; a column that is missing reads 0.
class SnmpCounters
{
public:
    static SnmpCounters Parse(QByteArrayView text);
    // /proc/net/snmp6: one "Ip6InReceives 12" per line, the section being
    // the name up to its first '6' ("Ip6", "Icmp6", "Udp6", "UdpLite6").
    static SnmpCounters ParseSnmp6(QByteArrayView text);

    bool HasSection(const QByteArray& section) const { return m_values.contains(section); }
    std::int64_t Value(const QByteArray& section, const QByteArray& column) const;
    // The low 32 bits, so that counters wrap the way 32-bit counters do
    // (and -1, "no limit", stays 0xFFFFFFFF).
    std::uint32_t Counter32(const QByteArray& section, const QByteArray& column) const
    {
        return std::uint32_t(Value(section, column));
    }

private:
    QHash<QByteArray, QHash<QByteArray, std::int64_t>> m_values;
};
