#pragma once

#include <QByteArray>
#include <QDateTime>

#include <optional>

// A point in time as the schedules store it: 12 bytes, little-endian, an
// IEEE 754 double of days since 30 December 1899 00:00 local time (the time
// of day as the fraction), then a 32-bit status, 0 for a valid value.
namespace DateTimeRecord {

inline constexpr int kSize = 12;

// A local date and time of day. One that the clocks skip when they go
// forward is taken as that long after the last time before the change
// (02:30 becomes 03:30), so it stays a time that comes.
QDateTime LocalTime(const QDate& date, const QTime& timeOfDay);

// Local time to days and back, whole seconds (the fraction is rounded to the
// nearest second, so that a stored 10:00:00 does not come back a hair early).
double ToDays(const QDateTime& time);
QDateTime FromDays(double days);

QByteArray Encode(const QDateTime& time);
// Nothing for a block of another size, a status other than 0, or a day
// count that is no date.
std::optional<QDateTime> Decode(const QByteArray& record);

} // namespace DateTimeRecord
