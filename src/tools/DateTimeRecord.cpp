#include "tools/DateTimeRecord.h"

#include <QtEndian>

#include <cmath>
#include <cstring>

namespace {

const QDate kEpoch(1899, 12, 30);
constexpr qint64 kSecondsPerDay = 86400;
// Far beyond any date a schedule can hold, well inside what QDate counts.
constexpr double kMaxDays = 3.0e6;

} // namespace

namespace DateTimeRecord {

QDateTime LocalTime(const QDate& date, const QTime& timeOfDay)
{
    QDateTime time(date, timeOfDay, Qt::LocalTime);
    // Gaps are at most a few hours: step back out of it and forward again.
    for (int hours = 1; !time.isValid() && 3600 * 1000 * hours <= timeOfDay.msecsSinceStartOfDay(); ++hours) {
        const QDateTime before(date, timeOfDay.addSecs(-3600 * hours), Qt::LocalTime);
        if (before.isValid())
            time = before.addSecs(3600 * hours);
    }
    return time;
}

double ToDays(const QDateTime& time)
{
    const QDateTime local = time.toLocalTime();
    const double day = double(kEpoch.daysTo(local.date()));
    const double fraction = double(local.time().msecsSinceStartOfDay()) / (kSecondsPerDay * 1000.0);
    // Before the epoch the integer part counts back while the fraction
    // still runs forward from midnight: -1.25 is 29 December 1899, 06:00.
    return day >= 0 ? day + fraction : day - fraction;
}

QDateTime FromDays(double days)
{
    if (!std::isfinite(days) || std::fabs(days) > kMaxDays)
        return {};
    const double whole = std::trunc(days);
    qint64 seconds = std::llround(std::fabs(days - whole) * kSecondsPerDay);
    qint64 day = qint64(whole);
    if (seconds == kSecondsPerDay) { // rounded up into the next day
        seconds = 0;
        ++day;
    }
    const QTime timeOfDay = QTime::fromMSecsSinceStartOfDay(int(seconds * 1000));
    return LocalTime(kEpoch.addDays(day), timeOfDay);
}

QByteArray Encode(const QDateTime& time)
{
    QByteArray record(kSize, '\0');
    quint64 bits = 0;
    const double days = ToDays(time);
    std::memcpy(&bits, &days, sizeof bits);
    qToLittleEndian(bits, record.data());
    qToLittleEndian(quint32(0), record.data() + 8);
    return record;
}

std::optional<QDateTime> Decode(const QByteArray& record)
{
    if (record.size() != kSize || qFromLittleEndian<quint32>(record.constData() + 8) != 0)
        return std::nullopt;
    const quint64 bits = qFromLittleEndian<quint64>(record.constData());
    double days = 0;
    std::memcpy(&days, &bits, sizeof days);
    QDateTime time = FromDays(days);
    if (!time.isValid())
        return std::nullopt;
    return time;
}

} // namespace DateTimeRecord
