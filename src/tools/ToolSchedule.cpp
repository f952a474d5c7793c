#include "tools/ToolSchedule.h"

#include "core/Profile.h"
#include "tools/DateTimeRecord.h"

#include <algorithm>

namespace {

const QString kSection = QStringLiteral("Settings\\Schedule");
// A damaged count cannot keep start-up reading for long.
constexpr int kMaxHosts = 65535;

QString Name(const QString& toolWord, const char* suffix)
{
    return toolWord + u' ' + QLatin1String(suffix);
}

QDateTime ReadTime(const QString& name, const QDateTime& now)
{
    return DateTimeRecord::Decode(Profile::GetBinary(kSection, name)).value_or(now);
}

// An IPv4-only store stays as it always was: an IPv6 text is written only
// when it is set or clears one that was.
void WriteIfUsed(const QString& name, const QString& text)
{
    if (!text.isEmpty() || !Profile::GetString(kSection, name).isEmpty())
        Profile::WriteString(kSection, name, text);
}

QVariant RangeEnd(quint32 number, const QString& text)
{
    return text.isEmpty() ? QVariant::fromValue(number) : QVariant(text);
}

void SetRangeEnd(const QVariant& value, quint32& number, QString& text)
{
    const bool isText = value.typeId() == QMetaType::QString;
    number = isText ? 0 : value.toUInt();
    text = isText ? value.toString() : QString();
}

qint64 UnitSeconds(int unit)
{
    switch (unit) {
    case ToolSchedule::kHours:
        return 3600;
    case ToolSchedule::kMinutes:
        return 60;
    default:
        return 1;
    }
}

} // namespace

void ToolSchedule::Load(const QString& w, const QDateTime& now)
{
    enabled = Profile::GetInt(kSection, Name(w, "Schedule"), 0) != 0;
    addressSource = Profile::GetInt(kSection, Name(w, "Address Type"), kSingleHost);
    if (addressSource < kSingleHost || addressSource > kHostList)
        addressSource = kSingleHost;
    singleAddress = Profile::GetString(kSection, Name(w, "Single Address"));
    rangeStart = Profile::GetUInt(kSection, Name(w, "Start Address"), 0);
    rangeEnd = Profile::GetUInt(kSection, Name(w, "End Address"), 0);
    rangeStartV6 = Profile::GetString(kSection, Name(w, "Start IPv6 Address"));
    rangeEndV6 = Profile::GetString(kSection, Name(w, "End IPv6 Address"));
    const int count = std::clamp(Profile::GetInt(kSection, Name(w, "Address Count"), 0), 0, kMaxHosts);
    hosts.clear();
    for (int i = 0; i < count; ++i)
        hosts << Profile::GetString(kSection, Name(w, "Address List %1").arg(i));
    startTime = ReadTime(Name(w, "Start Time"), now);
    stopTime = ReadTime(Name(w, "End Time"), now);
    nextTime = ReadTime(Name(w, "Next Time"), now);
    repeat = Profile::GetInt(kSection, Name(w, "Loop"), 0) != 0;
    interval = std::clamp(Profile::GetInt(kSection, Name(w, "Loop Inteval"), kMinInterval), kMinInterval, kMaxInterval);
    intervalUnit = Profile::GetInt(kSection, Name(w, "Loop Inteval Type"), kDays);
    if (intervalUnit < kDays || intervalUnit > kSeconds)
        intervalUnit = kDays;
    hasStopTime = Profile::GetInt(kSection, Name(w, "Loop Has Stop Time"), 0) != 0;
}

void ToolSchedule::Save(const QString& w) const
{
    Profile::WriteInt(kSection, Name(w, "Schedule"), enabled ? 1 : 0);
    Profile::WriteInt(kSection, Name(w, "Address Type"), addressSource);
    Profile::WriteString(kSection, Name(w, "Single Address"), singleAddress);
    Profile::WriteUInt(kSection, Name(w, "Start Address"), rangeStart);
    Profile::WriteUInt(kSection, Name(w, "End Address"), rangeEnd);
    WriteIfUsed(Name(w, "Start IPv6 Address"), rangeStartV6);
    WriteIfUsed(Name(w, "End IPv6 Address"), rangeEndV6);
    Profile::WriteInt(kSection, Name(w, "Address Count"), int(hosts.size()));
    for (int i = 0; i < hosts.size(); ++i)
        Profile::WriteString(kSection, Name(w, "Address List %1").arg(i), hosts.at(i));
    Profile::WriteBinary(kSection, Name(w, "Start Time"), DateTimeRecord::Encode(startTime));
    Profile::WriteBinary(kSection, Name(w, "End Time"), DateTimeRecord::Encode(stopTime));
    Profile::WriteBinary(kSection, Name(w, "Next Time"), DateTimeRecord::Encode(nextTime));
    Profile::WriteInt(kSection, Name(w, "Loop"), repeat ? 1 : 0);
    Profile::WriteInt(kSection, Name(w, "Loop Inteval"), interval);
    Profile::WriteInt(kSection, Name(w, "Loop Inteval Type"), intervalUnit);
    Profile::WriteInt(kSection, Name(w, "Loop Has Stop Time"), hasStopTime ? 1 : 0);
}

QDateTime ToolSchedule::NextAfter(const QDateTime& now) const
{
    if (nextTime > now)
        return nextTime;
    const qint64 step = std::max(interval, kMinInterval);
    if (intervalUnit == kDays) {
        // At the start time's time of day: one moved on by a daylight-saving
        // gap does not stay moved.
        const QTime timeOfDay = startTime.isValid() ? startTime.toLocalTime().time() : nextTime.time();
        qint64 days = nextTime.date().daysTo(now.date()) / step * step;
        QDateTime next;
        do {
            next = DateTimeRecord::LocalTime(nextTime.date().addDays(days), timeOfDay);
            days += step;
        } while (!next.isValid() || next <= now);
        return next;
    }
    const qint64 seconds = step * UnitSeconds(intervalUnit);
    const qint64 late = nextTime.secsTo(now);
    return nextTime.addSecs((late / seconds + 1) * seconds);
}

std::pair<QVariant, QVariant> ToolSchedule::Range() const
{
    return {RangeEnd(rangeStart, rangeStartV6), RangeEnd(rangeEnd, rangeEndV6)};
}

void ToolSchedule::SetRange(const QVariant& first, const QVariant& last)
{
    SetRangeEnd(first, rangeStart, rangeStartV6);
    SetRangeEnd(last, rangeEnd, rangeEndV6);
}

namespace ScheduleTools {

int Index(int toolId)
{
    const auto* it = std::find(std::begin(kIds), std::end(kIds), toolId);
    return it == std::end(kIds) ? -1 : int(it - std::begin(kIds));
}

QString Word(int toolId)
{
    switch (toolId) {
    case kPageScan:
        return QStringLiteral("Scanner");
    case kPagePing:
        return QStringLiteral("Ping");
    default:
        return QStringLiteral("Trace");
    }
}

} // namespace ScheduleTools
